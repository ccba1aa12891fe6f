#pragma once

// Which profile a page edits, by its number and owner, found again in the profile list each time
// the page reads or writes it. A page never keeps a CProfile* across messages: the list's array
// moves when a user's pair is appended, and a log-on or a profile selection may happen while
// the page is open.

#include "platform/text/WideString.h"

#include <cstdint>

class CProfile;
class CProfileList;

class CProfileRef {
public:
    // Refers to no profile.
    CProfileRef() = default;
    // The profile that is current in the list now (none when the list has no current profile).
    static CProfileRef Current(const CProfileList& list);

    bool IsSet() const { return m_number >= 0; }
    std::int32_t Number() const { return m_number; }
    const WString& Owner() const { return m_owner; }

    // The profile with this number and owner, or nullptr when the list no longer holds it.
    CProfile* Resolve(CProfileList& list) const;

private:
    CProfileRef(std::int32_t number, WString owner) : m_number(number), m_owner(std::move(owner)) {}

    std::int32_t m_number = -1;
    WString m_owner;
};
