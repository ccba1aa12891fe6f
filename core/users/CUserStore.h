#pragma once

// The panel's user accounts and who is logged on, kept in "\NandFlash\Brindlewick\DataUser.dat"
// (a keyed record, version 201; version 200 is still read). Slot 0 is the default user (logged on
// when nobody else is), slot 1 the built-in Service account, slot 2 the built-in Administrator,
// slots 3 and up the accounts created on the panel.
//
// Passwords are salted hashes (CPassword). The Administrator's first password is the
// installation's hash setting; without it the Administrator is locked. The Service account is
// never logged on by password: only the scanner's service request logs it on (LogOnService).
// Account names must pass IsSafeAccountName and must not clash with another account's folder;
// names that do not, whether typed, read from the store or brought on a USB stick, are refused
// and reported to the log sink.

#include <cstdint>
#include <vector>

#include "core/CGrowArray.h"
#include "core/users/CUserAccount.h"
#include "core/users/IUserFolders.h"
#include "foundation/files/CSafeDataFile.h"
#include "platform/text/WideString.h"

// Where refused account names are reported (the system object writes them to the event log).
class IUserStoreLog {
public:
    virtual ~IUserStoreLog() = default;
    virtual void OnAccountNameRefused(WStringView name) = 0;
};

// Results of the log-ons.
inline constexpr int LOGON_OK = 0;
inline constexpr int LOGON_ALREADY = 1;  // the named account is the current one already
inline constexpr int LOGON_UNKNOWN_USER = 3;
inline constexpr int LOGON_WRONG_PASSWORD = 4;
inline constexpr int LOGON_REFUSED_TYPE = 5;  // a service account on a USB stick

// Results of LogOff.
inline constexpr int LOGOFF_OK = 0;
inline constexpr int LOGOFF_DEFAULT_USER = 2;

// Filter bits of NextAccountIndex.
inline constexpr std::uint32_t USER_FILTER_BUILT_IN = 0x1;
inline constexpr std::uint32_t USER_FILTER_DEFAULT = 0x2;
inline constexpr std::uint32_t USER_FILTER_CREATED = 0x4;
inline constexpr std::uint32_t USER_FILTER_TYPE_BASE = 0x100;
inline constexpr std::uint32_t USER_FILTER_TYPE_USER = 0x200;
inline constexpr std::uint32_t USER_FILTER_TYPE_ADMINISTRATOR = 0x400;
inline constexpr std::uint32_t USER_FILTER_TYPE_SERVICE = 0x800;
inline constexpr std::uint32_t USER_FILTER_NOT_ABOVE_CURRENT = 0x1000;
inline constexpr std::uint32_t USER_FILTER_NO_PASSWORD = 0x100000;

// What an account name typed for a new account is.
enum class AccountNameCheck {
    Ok,
    Unsafe,
    Taken
};

class CUserStore : public CSafeDataFile, public IUserFolders {
public:
    static constexpr std::int32_t kVersion = 201;
    static constexpr std::int32_t kFirstCreatedSlot = 3;

    // Empty record (version 201, user management off, no default user, no accounts), slot 0.
    explicit CUserStore(WString path);
    CUserStore(const CUserStore&) = delete;
    CUserStore& operator=(const CUserStore&) = delete;

    // The installation's "User.Administrator.Password": a hash string ("$argon2id$..."). Anything
    // else, or an empty text, leaves the Administrator locked. Set before InitAccounts.
    void SetAdministratorPasswordSetting(WStringView hash);
    void SetLog(IUserStoreLog* log) { m_log = log; }

    // At start: the built-in accounts, the stored ones, the built-in Administrator when missing,
    // no stored service accounts; then the stored default user is logged on. 1 when the store
    // loaded (and, with a default user, when that user was logged on), else 0.
    int InitAccounts();

    // LOGON_OK, LOGON_ALREADY (checked before the password; names compared without regard to
    // case), LOGON_UNKNOWN_USER or LOGON_WRONG_PASSWORD (compared exactly).
    int LogOn(WStringView name, WStringView password);
    // The USB-stick route: `storedPassword` is the log-on file's stored form, matched against the
    // account's stored hash in constant time. LOGON_REFUSED_TYPE for an account whose type in the
    // store is 400 or more, whatever the stick says; otherwise the results of LogOn.
    int LogOnWithStoredPassword(WStringView name, WStringView storedPassword);
    // The scanner's service request: the built-in Service account, no password. LOGON_OK or
    // LOGON_ALREADY.
    int LogOnService();
    int LogOff();

    // Appends a created account and saves the store. False when the name is unsafe, is taken
    // (without regard to case), maps to another account's folder, or the type is not 100, 200
    // or 300, and when no hash of the password could be made (out of memory).
    bool AddUser(WStringView name, WStringView password, std::int32_t type);
    // The same with a stored password form (an account created from a USB stick).
    bool AddUserWithStoredPassword(WStringView name, WStringView storedPassword, std::int32_t type);
    // Whether a typed name may become a new account.
    AccountNameCheck CheckNewAccountName(WStringView name) const;

    // Refuses slots below 3; else clears the default user name when it names the account,
    // deletes its folder (only inside the users folder), removes it and saves the store.
    bool RemoveUserAt(std::int32_t slot);
    bool RemoveUserByName(WStringView name);

    bool Exists(WStringView name) const { return FindSlot(name) >= 0; }
    // The slot of the named account (the empty name: the default user), or -1.
    std::int32_t FindSlot(WStringView name) const;
    // The named account, or the default user when unknown.
    CUserAccount& FindAccount(WStringView name);
    // A negative or too large slot is read as 0.
    CUserAccount& GetAccountAt(std::int32_t slot);
    CUserAccount& GetCurrentAccount() { return GetAccountAt(m_currentSlot); }
    std::int32_t GetCurrentSlot() const { return m_currentSlot; }
    std::int32_t GetAccountCount() const { return m_accounts.Count(); }
    WString GetUserFolder(WStringView name) const override;

    bool IsEnabled() const { return m_enabled != 0; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    // 1 for an empty name or an existing account without a password.
    bool IsValidDefaultUser(WStringView name) const;
    // The stored default user name; one that no longer qualifies is cleared and the store saved.
    WString GetDefaultUserName();
    // Stores (and saves) a qualifying name; false for one that does not qualify.
    bool SetDefaultUserName(WStringView name);

    // The next account from `iterator` on (negative: from 0) that passes `filter`; the iterator
    // moves behind it. -1 at the end.
    std::int32_t NextAccountIndex(std::int32_t& iterator, std::uint32_t filter) const;
    std::int32_t NextAccountName(std::int32_t& iterator, WString& name, std::uint32_t filter) const;

    // The language key of a type, or nullptr.
    static const WChar* GetUserTypeTextKey(std::int32_t type);
    // Advances the type in the cycle 0, 100, 200, 300, 400, 0; false when the new type is 0, or
    // when restricted and the new type is above the current account's.
    bool NextUserType(std::int32_t& type, bool unrestricted) const;

    // Whether the file loaded holds a store of another version that was kept on disk untouched.
    bool HasForeignFile() const { return m_foreignFile; }
    // Saves the store; false when it could not be written.
    [[nodiscard]] bool SaveStore() { return Save(); }

protected:
    bool Parse(const std::uint8_t* payload, std::size_t size) override;
    bool Serialize(std::vector<std::uint8_t>& buffer) override;

private:
    // Whether a created account of that name and type may be added (reports unsafe names).
    bool MayAdd(WStringView name, std::int32_t type);
    void AddCreated(WStringView name, const CPassword& password, std::int32_t type);
    void InsertAdministrator(std::int32_t slot);
    // Whether another account (not `except`) already has the folder the name maps to.
    bool FolderTaken(WStringView name, std::int32_t except) const;
    void Refuse(WStringView name);

    std::int32_t m_currentSlot = 0;
    std::int32_t m_version = kVersion;
    std::int32_t m_enabled = 0;
    WString m_defaultUser;
    CGrowArray<CUserAccount> m_accounts{5};
    CPassword m_administratorPassword = CPassword::Locked();
    IUserStoreLog* m_log = nullptr;
    bool m_foreignFile = false;
};
