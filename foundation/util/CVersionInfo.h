#pragma once

// The version information of a program file: the fixed part (product and file version, each as
// two 32-bit words, most significant first), the string values such as "ProductVersion", and the
// translation entry whose language and code page make the string prefix
// "\StringFileInfo\<language><code page>\" (four lower-case hexadecimal digits each). Read from
// the version record that the build writes into every program (platform/sys/VersionRecord.h).

#include "platform/sys/VersionRecord.h"
#include "platform/text/WideString.h"

#include <cstdint>

class CVersionInfo {
public:
    // Reads the version information of the file at a panel path. 1 when it has a translation
    // entry; 0, with the object emptied, when the file is missing, has no version information or
    // no translation entry.
    [[nodiscard]] int Load(WStringView path);

    // 1 and the string value of `name` ("ProductVersion") under the string prefix; 0 (and `text`
    // emptied) when there is none.
    [[nodiscard]] int GetString(WStringView name, WString& text) const;

    // The high and the low 16 bits of the product version's most significant word, and the high
    // 16 bits of its least significant word.
    std::uint16_t GetMajor() const { return static_cast<std::uint16_t>(m_record.productVersionMs >> 16); }
    std::uint16_t GetMinor() const { return static_cast<std::uint16_t>(m_record.productVersionMs & 0xFFFF); }
    std::uint16_t GetBuild() const { return static_cast<std::uint16_t>(m_record.productVersionLs >> 16); }

    bool IsLoaded() const { return m_loaded; }
    const WString& StringPrefix() const { return m_prefix; }
    const platform::VersionRecord& Record() const { return m_record; }

private:
    platform::VersionRecord m_record;
    WString m_prefix;
    bool m_loaded = false;
};
