#pragma once

// An account's password as the panel keeps it: never in the clear. A password is stored as a
// salted Argon2id hash string ("$argon2id$...", libsodium's crypto_pwhash_str with the
// interactive limits), made only when a new password is entered; saving writes the stored hash
// unchanged. An empty password is stored as an empty text. A built-in account may be locked: it
// then has no password anyone can type and does not count as an account without a password.
//
// Older stores and log-on files kept passwords in a reversible scrambled form (a text beginning
// with "0") or in plain text; both are still read and turned into a hash at once, and the store
// that held them is written back with the hash.

#include <string>

#include "platform/text/WideString.h"

class CPassword {
public:
    enum class State {
        None,
        Hash,
        Locked
    };

    // No password (the empty password).
    CPassword() = default;
    static CPassword Locked();
    // A new password: hashed; the empty text gives no password. A hash that cannot be made
    // (out of memory) gives a locked password rather than a weaker one.
    static CPassword FromPlain(WStringView plain);
    // A stored text: a hash string is taken as it is (locked when it names a memory or time cost
    // beyond what the panel ever checks, so a crafted store cannot stall a log-on); the empty text
    // is no password; the older scrambled and plain forms are decoded and hashed. `wasLegacy` tells whether the text
    // was in an older form (the store should be written again).
    static CPassword FromStored(WStringView stored, bool* wasLegacy = nullptr);

    State GetState() const { return m_state; }
    // True for a hash or a locked account: such an account never counts as one without a password.
    bool HasPassword() const { return m_state != State::None; }
    bool IsLocked() const { return m_state == State::Locked; }
    // Whether a typed password is the account's (compared exactly). No password accepts only the
    // empty text; a locked account accepts nothing.
    bool Verify(WStringView typed) const;
    // Whether a stored text from a log-on file matches: a hash string in constant time, an older
    // form through its decoded password.
    bool MatchesStored(WStringView stored) const;
    // The text written to the store and to log-on files: the hash string (also one kept locked
    // for its cost), or empty.
    WString StoredText() const;

    bool operator==(const CPassword& other) const = default;

private:
    State m_state = State::None;
    std::string m_hash;
};

// Whether a stored text is a hash string.
bool IsPasswordHash(WStringView stored);
// The password of an older stored form: the scrambled form (beginning with "0") unscrambled,
// any other text as it is.
WString DecodeLegacyPassword(WStringView stored);
// The older scrambled form of a password ("0" and three characters per unit; empty for the
// empty password). Only for reading older files and for tests that make them.
WString EncodeLegacyPassword(WStringView plain);
