/*
 * Keeps the profiles of all users in one flat list and maps a profile number to a place in it.
 * Numbers below 8 are shared and equal their index; 8 and 9 are personal, and m_pairOffset shifts
 * them to the selected user's pair. Users are added as pairs at the end, found by name and removed
 * again, with the offset kept in step. Set the folders and the notify window before adding users,
 * because new pairs take over the stored values.
 */
#include "core/profiles/CProfileList.h"

#include "platform/text/CaseFold.h"

CProfileList::CProfileList()
{
    m_profiles.Append(CProfile::kProfileCount);
    for (std::int32_t i = 0; i < CProfile::kProfileCount; ++i) {
        m_profiles[i].SetSlot(i, u"");
    }
}

void CProfileList::SetUserFolders(const IUserFolders* folders)
{
    // Kept as a pointer for pairs appended later, so the object must outlive its use by this list.
    m_userFolders = folders;
    for (CProfile& profile : m_profiles) {
        profile.SetUserFolders(folders);
    }
}

void CProfileList::SetNotifyWindowAndLoad(HWND window)
{
    m_notifyWindow = window;
    // Loads the fixed slots only; user pairs are loaded when AppendPair creates them.
    for (std::int32_t i = 0; i < CProfile::kProfileCount && i < m_profiles.Count(); ++i) {
        m_profiles[i].SetNotifyWindow(window, m_messenger);
        m_profiles[i].Load();
    }
}

bool CProfileList::SetCurrentNumber(std::int32_t number)
{
    // False means either an invalid number or no change.
    if (number < 0 || number >= CProfile::kProfileCount || number == m_current) {
        return false;
    }
    ChangeCurrent(number);
    return true;
}

void CProfileList::ChangeCurrent(std::int32_t number)
{
    const bool changed = number != m_current;
    // Stored before the call, so a listener that asks for the current profile gets the new one.
    m_current = number;
    if (changed && m_listener != nullptr) {
        m_listener->OnCurrentProfileChanged(number);
    }
}

std::int32_t CProfileList::FindPair(WStringView userName) const
{
    for (std::int32_t i = 0; i < m_profiles.Count(); ++i) {
        // Number 8 marks the first of a pair, so the result is the pair's start and number 9
        // follows at the next index.
        if (m_profiles[i].GetNumber() == 8 && platform::EqualsNoCase(m_profiles[i].GetOwnerName(), userName)) {
            return i;
        }
    }
    return -1;
}

std::int32_t CProfileList::IndexOf(std::int32_t number) const
{
    if (number < 0 || number >= CProfile::kProfileCount) {
        return -1;
    }
    // With an offset of 2, number 9 lies at index 11.
    const std::int32_t index = number < 8 ? number : m_pairOffset + number;
    return index < m_profiles.Count() ? index : -1;
}

bool CProfileList::Select(std::int32_t number, WStringView userName)
{
    const std::int32_t pair = FindPair(userName);
    if (pair < 0 || number < 0 || number >= CProfile::kProfileCount) {
        return false;
    }
    // Taken before the offset moves, to tell whether the same number now means another profile.
    const std::int32_t before = IndexOf(m_current);
    m_pairOffset = pair - 8;
    // The offset has changed even when this returns false: with number 3 kept, 8 and 9 already
    // belong to the new user.
    if (IndexOf(number) == before) {
        return false;
    }
    // If only the user changes, the number stays equal and the listener is not called; the return
    // value alone reports it.
    ChangeCurrent(number);
    return true;
}

CProfile* CProfileList::GetProfile(std::int32_t number)
{
    const std::int32_t index = IndexOf(number);
    // Points into the list, so do not keep it across adding or removing pairs.
    return index < 0 ? nullptr : &m_profiles[index];
}

const CProfile* CProfileList::GetProfile(std::int32_t number) const
{
    const std::int32_t index = IndexOf(number);
    return index < 0 ? nullptr : &m_profiles[index];
}

WString CProfileList::GetDisplayName(std::int32_t number, int style) const
{
    const CProfile* profile = GetProfile(number < 0 ? m_current : number);
    return profile != nullptr ? profile->GetDisplayName(style) : WString();
}

WString CProfileList::GetUserProfileDisplayName(std::int32_t number, WStringView userName, int style) const
{
    if (number < 0) {
        number = m_current;
    }
    if (number < 8) {
        return m_profiles[number].GetDisplayName(style);
    }
    if (number > 9) {
        return {};
    }
    // Looks the user up directly, so the selected pair plays no part: pair 12 and number 9 give
    // index 13.
    const std::int32_t pair = FindPair(userName);
    return pair < 0 ? WString() : m_profiles[pair + number - 8].GetDisplayName(style);
}

std::int32_t CProfileList::AppendPair(WStringView userName)
{
    // Callers check FindPair first; nothing here prevents a second pair for the same name.
    const std::int32_t index = m_profiles.Count();
    m_profiles.Append(2);
    for (std::int32_t n = 0; n < 2; ++n) {
        CProfile& profile = m_profiles[index + n];
        profile.SetSlot(8 + n, userName);
        profile.SetUserFolders(m_userFolders);
        profile.Load();
        profile.SetNotifyWindow(m_notifyWindow, m_messenger);
    }
    return index;
}

bool CProfileList::AddUserProfiles(WStringView userName)
{
    const std::int32_t pair = FindPair(userName);
    if (pair < 0) {
        AppendPair(userName);
        return true;
    }
    // Two separate calls, since joining them with || would skip the second reload whenever the
    // first succeeded.
    const bool first = m_profiles[pair].ReloadIfPending();
    const bool second = m_profiles[pair + 1].ReloadIfPending();
    return first || second;
}

bool CProfileList::AddUserProfilesFrom(WStringView userName, int folder, bool save)
{
    std::int32_t pair = FindPair(userName);
    bool changed = false;
    if (pair < 0) {
        pair = AppendPair(userName);
        changed = true;
    }
    if (folder < 0) {
        return changed;
    }
    for (std::int32_t n = 0; n < 2; ++n) {
        CProfile& profile = m_profiles[pair + n];
        // A full copy, because LoadFrom may overwrite the current data even when it fails.
        const CProfileData own = profile.Current();
        if (!profile.LoadFrom(folder)) {
            // The folder does not hold this profile: the user's own stays, in memory and on disk,
            // rather than being replaced by the defaults.
            profile.Current().CopyFrom(own);
            continue;
        }
        changed = true;
        profile.Commit();
        if (save) {
            (void)profile.Save();
        } else {
            // Marks the profile for the next AddUserProfiles, which calls ReloadIfPending.
            profile.SetReloadPending(true);
        }
    }
    return changed;
}

bool CProfileList::RemoveUserProfiles(WStringView userName)
{
    const std::int32_t pair = FindPair(userName);
    if (pair < 0) {
        return false;
    }
    // Removing an earlier pair shifts the selected one down by two: at offset 4, removing index 10
    // moves it from 12 to 10. A later pair needs no change.
    if (pair < m_pairOffset + 8) {
        m_pairOffset -= 2;
    } else if (pair == m_pairOffset + 8) {
        // The current user's own pair went: the default user's pair serves again.
        m_pairOffset = 0;
    }
    m_profiles.RemoveAt(pair, 2);
    return true;
}
