/*
 * Reduces a profile to its number and owner and finds it again by searching the list from the
 * start.
 */
#include "pages/common/CProfileRef.h"

#include "core/profiles/CProfileList.h"

CProfileRef CProfileRef::Current(const CProfileList& list)
{
    const CProfile* profile = list.GetCurrent();
    return profile != nullptr ? CProfileRef(profile->GetNumber(), profile->GetOwnerName()) : CProfileRef();
}

CProfile* CProfileRef::Resolve(CProfileList& list) const
{
    if (!IsSet()) {
        return nullptr;
    }
    // Both parts must match, as a number alone may fit another owner's profile. The first match
    // wins.
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        CProfile& profile = list.At(i);
        if (profile.GetNumber() == m_number && profile.GetOwnerName() == m_owner) {
            return &profile;
        }
    }
    return nullptr;
}
