/*
 * Loads a file's version record and answers string lookups from it, which succeed only after a
 * successful Load.
 */
#include "foundation/util/CVersionInfo.h"

#include "platform/text/Format.h"

int CVersionInfo::Load(WStringView path)
{
    *this = CVersionInfo{};
    auto record = platform::ReadVersionRecord(path);
    if (!record.Ok())
        return 0;
    const platform::VersionTranslation t = record.value.translation;
    if (t.language == 0 && t.codePage == 0)
        return 0;
    // Language 0x0407 with code page 0x04B0 gives "\StringFileInfo\040704b0\".
    const auto prefix = platform::Format(u"\\StringFileInfo\\%04x%04x\\", t.language, t.codePage);
    if (!prefix)
        return 0;
    // The members are set only after every check has passed, so a failed Load leaves the object
    // empty.
    m_record = std::move(record.value);
    m_prefix = *prefix;
    m_loaded = true;
    return 1;
}

int CVersionInfo::GetString(WStringView name, WString& text) const
{
    text.clear();
    if (!m_loaded)
        return 0;
    // The strings of the record are those of its one translation, the one the prefix names.
    const auto value = m_record.String(name);
    if (!value)
        return 0;
    text = *value;
    return 1;
}
