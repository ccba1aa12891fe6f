#pragma once

// Typed passwords live only in page members and locals; they are overwritten before their
// memory is given back.

#include "platform/text/WideString.h"

// Overwrites every character of `text` with zeros, then empties it.
inline void ClearSecret(WString& text)
{
    volatile WChar* unit = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        unit[i] = 0;
    }
    text.clear();
}

// A typed password that is cleared when it goes out of scope.
class CSecretText {
public:
    CSecretText() = default;
    explicit CSecretText(WStringView text) : m_text(text) {}
    ~CSecretText() { ClearSecret(m_text); }
    CSecretText(const CSecretText&) = delete;
    CSecretText& operator=(const CSecretText&) = delete;

    void Assign(WStringView text)
    {
        ClearSecret(m_text);
        m_text.assign(text);
    }
    void Clear() { ClearSecret(m_text); }
    const WString& Text() const { return m_text; }
    bool Empty() const { return m_text.empty(); }

private:
    WString m_text;
};
