/*
 * Holds the accounts in one ordered list, saved to a file from slot 2 on. InitAccounts builds the
 * default user at slot 0 and the service account at slot 1 before loading, because Parse replaces
 * just what follows them; the built-in Administrator belongs at slot 2. Logging on and off moves
 * m_currentSlot, an index into that list, so a removal has to correct it. Adding or removing an
 * account and choosing the default user save the store at once.
 */
#include "core/users/CUserStore.h"

#include <string>

#include "core/users/AccountName.h"
#include "foundation/files/CKeyBlob.h"
#include "foundation/files/CKeyBlobBuilder.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/FolderTree.h"
#include "platform/text/CaseFold.h"

namespace {

constexpr WStringView kAdministrator = u"Administrator";
constexpr WStringView kService = u"Service";

std::string AccountKey(std::int32_t index, const char* field) { return "User." + std::to_string(index) + field; }

// An unknown kind gives no bit, so NextAccountIndex passes over such an account whatever the
// filter.
std::uint32_t KindBit(std::int32_t kind)
{
    switch (kind) {
    case USER_KIND_BUILT_IN:
        return USER_FILTER_BUILT_IN;
    case USER_KIND_DEFAULT:
        return USER_FILTER_DEFAULT;
    case USER_KIND_CREATED:
        return USER_FILTER_CREATED;
    default:
        return 0;
    }
}

// As with KindBit, a type without a bit, USER_TYPE_NONE included, matches no filter.
std::uint32_t TypeBit(std::int32_t type)
{
    switch (type) {
    case USER_TYPE_BASE:
        return USER_FILTER_TYPE_BASE;
    case USER_TYPE_USER:
        return USER_FILTER_TYPE_USER;
    case USER_TYPE_ADMINISTRATOR:
        return USER_FILTER_TYPE_ADMINISTRATOR;
    case USER_TYPE_SERVICE:
        return USER_FILTER_TYPE_SERVICE;
    default:
        return 0;
    }
}

// Leaves out the service type, so that neither way of adding a user can make a second service
// account.
bool IsCreatableType(std::int32_t type)
{
    return type == USER_TYPE_BASE || type == USER_TYPE_USER || type == USER_TYPE_ADMINISTRATOR;
}

// The folder an account has, as a name inside the users folder ("" for none).
WString FolderNameOf(const CUserAccount& account)
{
    // The default user's name is empty, so its folder name is given here; it must agree with the
    // one CUserAccount::Set builds.
    if (account.GetKind() == USER_KIND_DEFAULT) {
        return u"Default";
    }
    return account.GetKind() == USER_KIND_CREATED ? AccountFolderName(account.GetName()) : WString();
}

}  // namespace

CUserStore::CUserStore(WString path) : CSafeDataFile(std::move(path)) {}

void CUserStore::SetAdministratorPasswordSetting(WStringView hash)
{
    // Anything but a hash string, the empty text included, locks the password. InsertAdministrator
    // copies this value, so it has to be set before InitAccounts to take effect there; the
    // Administrator's fallback points to this member and sees later changes too.
    m_administratorPassword = IsPasswordHash(hash) ? CPassword::FromStored(hash) : CPassword::Locked();
}

void CUserStore::Refuse(WStringView name)
{
    if (m_log != nullptr) {
        m_log->OnAccountNameRefused(name);
    }
}

// Gives 1 when the store was loaded and the default user it names, if there is one, could be
// logged on; otherwise 0.
int CUserStore::InitAccounts()
{
    m_accounts.RemoveAll();
    m_currentSlot = 0;
    m_enabled = 0;
    m_defaultUser.clear();
    m_foreignFile = false;
    m_accounts.Append()->Set(u"", CPassword(), USER_KIND_DEFAULT, USER_TYPE_ADMINISTRATOR);
    m_accounts.Append()->Set(kService, CPassword::Locked(), USER_KIND_BUILT_IN, USER_TYPE_SERVICE);

    const bool loaded = Load();

    const CUserAccount* slot2 = m_accounts.At(2);
    if (slot2 == nullptr || !slot2->IsBuiltInAdministrator()) {
        // A stored account of the same name must go before the insertion: FindSlot takes the first
        // match, so the later one could no longer be reached by name. One removal is enough
        // because Parse drops repeated names.
        for (std::int32_t slot = kFirstCreatedSlot; slot < m_accounts.Count(); ++slot) {
            if (platform::EqualsNoCase(m_accounts[slot].GetName(), kAdministrator)) {
                RemoveUserAt(slot);
                break;
            }
        }
        InsertAdministrator(2);
        // A store of another version stays on disk as it is until the operator saves a change.
        if (!m_foreignFile) {
            (void)Save();
        }
    }
    // Counts down because RemoveAt moves the later accounts up, which would make an upward loop
    // skip one. The list then holds no stored account with service rights from kFirstCreatedSlot
    // on.
    for (std::int32_t slot = m_accounts.Count() - 1; slot >= kFirstCreatedSlot; --slot) {
        if (m_accounts[slot].GetType() == USER_TYPE_SERVICE) {
            m_accounts.RemoveAt(slot);
        }
    }
    if (loaded && !m_defaultUser.empty()) {
        // Just an account without a password accepts the empty text. If the named user has since
        // been given one, this fails and slot 0 stays current.
        return LogOn(m_defaultUser, u"") == LOGON_OK ? 1 : 0;
    }
    return loaded ? 1 : 0;
}

void CUserStore::InsertAdministrator(std::int32_t slot)
{
    CUserAccount* administrator = m_accounts.InsertAt(slot);
    administrator->Set(kAdministrator, m_administratorPassword, USER_KIND_BUILT_IN, USER_TYPE_ADMINISTRATOR);
    // The account keeps the address of this member, so the store must stay at the same place in
    // memory while its accounts are in use.
    administrator->SetEmptyPasswordFallback(&m_administratorPassword);
}

// Takes the first match without regard to case. The empty name finds slot 0, the default user, so
// callers that mean a named account have to rule it out first.
std::int32_t CUserStore::FindSlot(WStringView name) const
{
    for (std::int32_t slot = 0; slot < m_accounts.Count(); ++slot) {
        if (platform::EqualsNoCase(m_accounts[slot].GetName(), name)) {
            return slot;
        }
    }
    return -1;
}

CUserAccount& CUserStore::FindAccount(WStringView name) { return GetAccountAt(FindSlot(name)); }

// A slot out of range, such as the -1 FindSlot gives for an unknown name, yields slot 0, so there
// is always an account to refer to. To tell an unknown name apart, use FindSlot.
CUserAccount& CUserStore::GetAccountAt(std::int32_t slot)
{
    if (m_accounts.IsEmpty()) {
        m_accounts.Append()->Set(u"", CPassword(), USER_KIND_DEFAULT, USER_TYPE_ADMINISTRATOR);
    }
    return slot >= 0 && slot < m_accounts.Count() ? m_accounts[slot] : m_accounts[0];
}

WString CUserStore::GetUserFolder(WStringView name) const
{
    const std::int32_t slot = FindSlot(name);
    return slot < 0 ? WString() : m_accounts[slot].GetFolder();
}

int CUserStore::LogOn(WStringView name, WStringView password)
{
    // Naming the current account ends here without a look at the password.
    if (platform::EqualsNoCase(name, GetCurrentAccount().GetName())) {
        return LOGON_ALREADY;
    }
    // Without this test the empty name would find the default user; LogOff is the way back to that
    // one.
    const std::int32_t slot = name.empty() ? -1 : FindSlot(name);
    if (slot < 0) {
        return LOGON_UNKNOWN_USER;
    }
    if (!m_accounts[slot].VerifyPassword(password)) {
        return LOGON_WRONG_PASSWORD;
    }
    m_currentSlot = slot;
    return LOGON_OK;
}

int CUserStore::LogOnWithStoredPassword(WStringView name, WStringView storedPassword)
{
    if (!IsSafeAccountName(name)) {
        Refuse(name);
        return LOGON_UNKNOWN_USER;
    }
    const std::int32_t slot = FindSlot(name);
    if (slot < 0) {
        return LOGON_UNKNOWN_USER;
    }
    // Tested before the current slot, so the service account gives LOGON_REFUSED_TYPE even while
    // it is logged on.
    if (m_accounts[slot].GetType() >= USER_TYPE_SERVICE) {
        return LOGON_REFUSED_TYPE;
    }
    if (slot == m_currentSlot) {
        return LOGON_ALREADY;
    }
    if (!m_accounts[slot].GetPassword().MatchesStored(storedPassword)) {
        return LOGON_WRONG_PASSWORD;
    }
    m_currentSlot = slot;
    return LOGON_OK;
}

// The service account's password is locked and matches nothing typed or stored, so this switch
// asks for none; whether it is allowed must be settled by the caller.
int CUserStore::LogOnService()
{
    const std::int32_t slot = FindSlot(kService);
    if (slot < 0) {
        return LOGON_UNKNOWN_USER;
    }
    if (slot == m_currentSlot) {
        return LOGON_ALREADY;
    }
    m_currentSlot = slot;
    return LOGON_OK;
}

int CUserStore::LogOff()
{
    if (m_currentSlot == 0) {
        return LOGOFF_DEFAULT_USER;
    }
    m_currentSlot = 0;
    return LOGOFF_OK;
}

bool CUserStore::FolderTaken(WStringView name, std::int32_t except) const
{
    const WString folder = AccountFolderName(name);
    for (std::int32_t slot = 0; slot < m_accounts.Count(); ++slot) {
        if (slot == except) {
            continue;
        }
        const WString other = FolderNameOf(m_accounts[slot]);
        if (!other.empty() && platform::EqualsNoCase(other, folder)) {
            return true;
        }
    }
    return false;
}

AccountNameCheck CUserStore::CheckNewAccountName(WStringView name) const
{
    if (!IsSafeAccountName(name)) {
        return AccountNameCheck::Unsafe;
    }
    // Built-in accounts have no folder, so a name such as "service" is caught by the name test,
    // and names that differ but share a folder by the second one.
    if (Exists(name) || FolderTaken(name, -1)) {
        return AccountNameCheck::Taken;
    }
    return AccountNameCheck::Ok;
}

bool CUserStore::MayAdd(WStringView name, std::int32_t type)
{
    const AccountNameCheck check = CheckNewAccountName(name);
    // Just an unsafe name is reported to the log; a taken name or a type that cannot be created
    // simply gives false.
    if (check == AccountNameCheck::Unsafe) {
        Refuse(name);
    }
    return check == AccountNameCheck::Ok && IsCreatableType(type);
}

void CUserStore::AddCreated(WStringView name, const CPassword& password, std::int32_t type)
{
    // Set also creates the folder and loads a settings file already in it. The account stays in
    // the list even if the save fails.
    m_accounts.Append()->Set(name, password, USER_KIND_CREATED, type);
    (void)Save();
}

bool CUserStore::AddUser(WStringView name, WStringView password, std::int32_t type)
{
    if (!MayAdd(name, type)) {
        return false;
    }
    CPassword hashed = CPassword::FromPlain(password);
    if (!password.empty() && hashed.IsLocked()) {
        return false;  // no hash could be made: no account without its password
    }
    AddCreated(name, hashed, type);
    return true;
}

bool CUserStore::AddUserWithStoredPassword(WStringView name, WStringView storedPassword, std::int32_t type)
{
    if (!MayAdd(name, type)) {
        return false;
    }
    // Unlike in AddUser, a locked result is accepted here: FromStored keeps the stored text inside
    // it, and saving writes that text back.
    AddCreated(name, CPassword::FromStored(storedPassword), type);
    return true;
}

bool CUserStore::RemoveUserAt(std::int32_t slot)
{
    if (slot < kFirstCreatedSlot || slot >= m_accounts.Count()) {
        return false;
    }
    // This reference and the folder below point into the list, so the default user check and the
    // folder's deletion must come before RemoveAt.
    CUserAccount& account = m_accounts[slot];
    if (!m_defaultUser.empty() && platform::EqualsNoCase(m_defaultUser, account.GetName())) {
        m_defaultUser.clear();
    }
    // Only a folder strictly inside the users folder is ever deleted.
    const WString users = BuildFolderPath(Folder::Users);
    // The part after the users folder, without its closing backslash, must be a valid account
    // name, which rules out deeper paths. With a users path of 9 characters and a folder of 14
    // ending in "Anna\", substr(9, 4) gives "Anna". A built-in account's folder is empty, so
    // nothing is deleted for it.
    const WString& folder = account.GetFolder();
    if (!users.empty() && folder.size() > users.size() && platform::StartsWithNoCase(folder, users) &&
        IsSafeAccountName(WStringView(folder).substr(users.size(), folder.size() - users.size() - 1))) {
        (void)DeleteFolderTree(folder);
    }
    m_accounts.RemoveAt(slot);
    // Keeps the same account logged on after the shift: with slot 5 current, removing slot 3 makes
    // it 4. Removing the current account itself returns to the default user.
    if (m_currentSlot == slot) {
        m_currentSlot = 0;
    } else if (m_currentSlot > slot) {
        --m_currentSlot;
    }
    (void)Save();
    return true;
}

bool CUserStore::RemoveUserByName(WStringView name)
{
    const std::int32_t slot = name.empty() ? -1 : FindSlot(name);
    return slot >= 0 && RemoveUserAt(slot);
}

// The default user is logged on at start without a password, so the account must have none; a
// locked one counts as having one. The empty name means that no user is chosen.
bool CUserStore::IsValidDefaultUser(WStringView name) const
{
    if (name.empty()) {
        return true;
    }
    const std::int32_t slot = FindSlot(name);
    return slot >= 0 && !m_accounts[slot].HasPassword();
}

WString CUserStore::GetDefaultUserName()
{
    // Checked again on reading, because the account may have been given a password since it was
    // chosen. This getter can therefore write the store.
    if (!IsValidDefaultUser(m_defaultUser)) {
        m_defaultUser.clear();
        (void)Save();
    }
    return m_defaultUser;
}

bool CUserStore::SetDefaultUserName(WStringView name)
{
    if (!IsValidDefaultUser(name)) {
        return false;
    }
    m_defaultUser = WString(name);
    (void)Save();
    return true;
}

// `iterator` is the next slot to look at: start with 0 and hand it back unchanged until the result
// is -1. A match at slot 3 leaves it at 4. The filter needs at least one kind bit and one type
// bit, or nothing matches.
std::int32_t CUserStore::NextAccountIndex(std::int32_t& iterator, std::uint32_t filter) const
{
    const std::int32_t currentType = m_accounts.At(m_currentSlot) != nullptr ? m_accounts[m_currentSlot].GetType() : 0;
    for (std::int32_t slot = iterator < 0 ? 0 : iterator; slot < m_accounts.Count(); ++slot) {
        const CUserAccount& account = m_accounts[slot];
        if ((filter & KindBit(account.GetKind())) == 0 || (filter & TypeBit(account.GetType())) == 0) {
            continue;
        }
        if ((filter & USER_FILTER_NOT_ABOVE_CURRENT) != 0 && account.GetType() > currentType) {
            continue;
        }
        if ((filter & USER_FILTER_NO_PASSWORD) != 0 && account.HasPassword()) {
            continue;
        }
        iterator = slot + 1;
        return slot;
    }
    // Left at the end, so that a further call gives -1 again instead of starting over.
    iterator = m_accounts.Count();
    return -1;
}

std::int32_t CUserStore::NextAccountName(std::int32_t& iterator, WString& name, std::uint32_t filter) const
{
    const std::int32_t slot = NextAccountIndex(iterator, filter);
    // When no account is left, `name` keeps its previous value.
    if (slot >= 0) {
        name = m_accounts[slot].GetName();
    }
    return slot;
}

const WChar* CUserStore::GetUserTypeTextKey(std::int32_t type)
{
    switch (type) {
    case USER_TYPE_BASE:
        return u"@Text.User.Base";
    case USER_TYPE_USER:
        return u"@Text.User.User";
    case USER_TYPE_ADMINISTRATOR:
        return u"@Text.User.Administrator";
    case USER_TYPE_SERVICE:
        return u"@Text.User.Service";
    default:
        return nullptr;
    }
}

// Start with 0 and call until false: `type` runs through 100, 200, 300 and 400, then returns to 0.
// Unless unrestricted, the first type above the current account's also gives false, with `type`
// left there: for an administrator the fourth call sets 400 and ends the loop.
bool CUserStore::NextUserType(std::int32_t& type, bool unrestricted) const
{
    if (type < USER_TYPE_BASE) {
        type = USER_TYPE_BASE;
    } else if (type < USER_TYPE_USER) {
        type = USER_TYPE_USER;
    } else if (type < USER_TYPE_ADMINISTRATOR) {
        type = USER_TYPE_ADMINISTRATOR;
    } else if (type < USER_TYPE_SERVICE) {
        type = USER_TYPE_SERVICE;
    } else {
        type = USER_TYPE_NONE;
    }
    if (type == USER_TYPE_NONE) {
        return false;
    }
    const CUserAccount* current = m_accounts.At(m_currentSlot);
    return unrestricted || current == nullptr || type <= current->GetType();
}

// True asks for the store to be written back, after reading the previous version or turning an
// older password into a hash.
bool CUserStore::Parse(const std::uint8_t* payload, std::size_t size)
{
    m_foreignFile = false;
    CKeyBlob blob;
    std::int32_t version = 0;
    if (!blob.Attach(payload, size) || !blob.GetInt("Version", version) || (version != kVersion && version != 200)) {
        // Another version (a newer program's, or damage): kept on disk as it is.
        m_foreignFile = true;
        return false;
    }
    blob.GetInt("Enable", m_enabled);
    blob.GetTextDefault("Default", m_defaultUser, u"");
    std::int32_t count = 0;
    const bool hasCount = blob.GetInt("User.C", count);
    // Slots 0 and 1 stay in both branches. For version 200 the Administrator is inserted first, so
    // the stored accounts follow from slot 3; in the current version it is itself among the stored
    // accounts, which start at slot 2.
    if (version == 200) {
        // The previous version did not store the Administrator.
        m_accounts.RemoveAt(2, -1);
        InsertAdministrator(2);
    } else if (hasCount) {
        m_accounts.RemoveAt(2, -1);
    }
    if (!hasCount) {
        return version == 200;
    }
    if (count < 0) {
        count = 0;
    }
    // An account takes up several entries, so a count above the number of entries cannot be right.
    // The cap bounds the loop: a count of 1000000 with 40 entries becomes 40. Negative counts are
    // cleared first, as the cast would make them huge.
    if (static_cast<std::uint32_t>(count) > blob.Count()) {
        count = static_cast<std::int32_t>(blob.Count());
    }
    // A password of an older form gets a hash with a fresh salt: the store is written back at
    // once, so that every later start reads this same hash (log-on files written from it go on
    // matching) and the reversible form leaves the disk. A hash that could not be made leaves
    // the file as it is, for a later start.
    bool olderPasswordForm = false;
    for (std::int32_t i = 0; i < count; ++i) {
        WString name;
        WString stored;
        std::int32_t type = 0;
        std::int32_t kind = 0;
        // An index without a name entry leaves the name empty, and the name check below then drops
        // it.
        blob.GetTextDefault(AccountKey(i, ".Name"), name, u"");
        blob.GetTextDefault(AccountKey(i, ".Pswd"), stored, u"");
        blob.GetInt(AccountKey(i, ".Type"), type);
        blob.GetInt(AccountKey(i, ".Acct"), kind);
        // A name that could lead out of the users folder, or clashes with an account already
        // read, is dropped: the store's next save leaves it out.
        if (!IsSafeAccountName(name) || Exists(name) ||
            ((kind == USER_KIND_CREATED || kind == USER_KIND_DEFAULT) &&
             FolderTaken(kind == USER_KIND_DEFAULT ? u"Default" : WStringView(name), -1))) {
            Refuse(name);
            continue;
        }
        bool olderForm = false;
        const CPassword password = CPassword::FromStored(stored, &olderForm);
        olderPasswordForm = olderPasswordForm || (olderForm && !password.IsLocked());
        CUserAccount* account = m_accounts.Append();
        account->Set(name, password, kind, type);
        // Needed after Set, which has just stored the password read: if that was empty, it is
        // replaced at once by the installation password or the locked state.
        if (account->IsBuiltInAdministrator()) {
            account->SetEmptyPasswordFallback(&m_administratorPassword);
        }
    }
    return version == 200 || olderPasswordForm;
}

bool CUserStore::Serialize(std::vector<std::uint8_t>& buffer)
{
    CKeyBlobBuilder builder(64);
    builder.AddInt("Version", m_version);
    builder.AddInt("Enable", m_enabled);
    builder.AddText("Default", m_defaultUser);
    // Slots 0 and 1 are not written, since InitAccounts builds them afresh. Index i in the file is
    // slot 2 + i: with five accounts, three are stored and "User.2" is slot 4.
    const std::int32_t stored = m_accounts.Count() > 2 ? m_accounts.Count() - 2 : 0;
    builder.AddInt("User.C", stored);
    for (std::int32_t i = 0; i < stored; ++i) {
        const CUserAccount& account = m_accounts[2 + i];
        builder.AddText(AccountKey(i, ".Name"), account.GetName());
        // An Administrator locked without a hash is written as the empty text; Parse brings back
        // the fallback when it reads that.
        builder.AddText(AccountKey(i, ".Pswd"), account.GetStoredPassword());
        builder.AddInt(AccountKey(i, ".Type"), account.GetType());
        builder.AddInt(AccountKey(i, ".Acct"), account.GetKind());
    }
    return builder.Serialize(buffer);
}
