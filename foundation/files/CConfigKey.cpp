/*
 * Joins a stored prefix and a suffix into one full key, which the getters then look up in the
 * config file.
 */
#include "foundation/files/CConfigKey.h"

void CConfigKey::Set(WStringView text)
{
    m_prefix.assign(text);
    // A key that a failed format made unusable works again from here.
    m_valid = true;
}

CConfigKey CConfigKey::Child(WStringView text) const
{
    CConfigKey child(*this);
    child.m_prefix.append(text);
    return child;
}

bool CConfigKey::Compose(WStringView suffix, WString& key) const
{
    // With a prefix of 120 characters, a suffix of 7 passes and one of 8 fails.
    if (!m_valid || m_prefix.size() + suffix.size() > kMaxKeyLength)
        return false;
    key = m_prefix;
    key.append(suffix);
    return true;
}

bool CConfigKey::GetText(WStringView suffix, WString& out) const
{
    WString key;
    return Compose(suffix, key) && m_file->GetText(key, out);
}

bool CConfigKey::GetInt(WStringView suffix, std::int32_t& out) const
{
    WString key;
    return Compose(suffix, key) && m_file->GetInt(key, out);
}
