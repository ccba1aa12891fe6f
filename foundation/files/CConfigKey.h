#pragma once

// Dotted key names built from a shared prefix, so that a reader of a group of keys names only
// the last part of each key:
//
//     CConfigKey root(file);
//     root.Set(u"Language");
//     const CConfigKey language = root.ChildFormat(u".%s", folderName);
//     language.GetText(u".Name", name);          // "Language.<folder>.Name"
//
// Each key holds its own copy of its prefix, so keys stay valid in any order of use. A key whose
// prefix and suffix together pass 127 characters, or whose format failed, finds nothing.

#include "foundation/files/CConfigFile.h"
#include "platform/text/Format.h"
#include "platform/text/WideString.h"

#include <cstdint>

class CConfigKey {
public:
    static constexpr std::size_t kMaxKeyLength = 127;

    // A root key with an empty prefix; the file must outlive the key.
    explicit CConfigKey(const CConfigFile& file) : m_file(&file) {}

    // Replaces the key's prefix.
    void Set(WStringView text);
    // A key whose prefix is this key's prefix followed by `text`.
    CConfigKey Child(WStringView text) const;
    // As Child, with the text formatted first.
    template <class... Args>
    CConfigKey ChildFormat(WStringView format, const Args&... args) const
    {
        const auto text = platform::Format(format, args...);
        if (!text) {
            CConfigKey broken(*this);
            broken.m_valid = false;
            return broken;
        }
        return Child(*text);
    }

    // The CConfigFile getter of the same name for the key prefix + suffix.
    bool GetText(WStringView suffix, WString& out) const;
    bool GetInt(WStringView suffix, std::int32_t& out) const;
    template <class Rect>
    bool GetRect(WStringView suffix, Rect& rect) const
    {
        WString key;
        return Compose(suffix, key) && m_file->GetRect(key, rect);
    }

    const WString& Prefix() const { return m_prefix; }
    // Whether keys below this one can be found at all: false after a failed format or when the
    // prefix alone passes the length limit.
    bool IsValid() const { return m_valid && m_prefix.size() <= kMaxKeyLength; }

private:
    // The full key in `key`; false when the key is unusable or too long.
    bool Compose(WStringView suffix, WString& key) const;

    const CConfigFile* m_file;
    WString m_prefix;
    bool m_valid = true;
};
