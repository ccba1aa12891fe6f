/*
 * Keeps one account's identity in memory and its two profile numbers in a settings file in the
 * account's folder. Set fills the fields and, where the account has a folder, loads that file; the
 * profile setters write it back through SaveSettings, which does nothing without a folder. The
 * static functions judge what one account may do to another from type and kind, and for deletion
 * also from identity.
 */
#include "core/users/CUserAccount.h"

#include "core/users/AccountName.h"
#include "foundation/files/CKeyBlob.h"
#include "foundation/files/CKeyBlobBuilder.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/FolderTree.h"
#include "platform/text/CaseFold.h"

void CUserAccount::Set(WStringView name, const CPassword& password, std::int32_t kind, std::int32_t type)
{
    m_name = WString(name);
    m_password = password;
    m_kind = kind;
    m_type = type;
    // Reset here so that an object set again for an account without a folder does not keep the
    // earlier account's profiles.
    m_lastProfile = 0;
    m_logOnProfile = -1;
    m_folder.clear();
    if (kind == USER_KIND_DEFAULT) {
        m_folder = BuildFolderPath(Folder::Users, u"Default\\");
    } else if (kind == USER_KIND_CREATED) {
        m_folder = BuildFolderPath(Folder::Users, AccountFolderName(name) + u"\\");
    }
    if (!m_folder.empty()) {
        (void)CreateFolderTree(m_folder);
        (void)Load(m_folder + u"UserSettings.dat", true);
    }
}

bool CUserAccount::SetPassword(WStringView plain)
{
    // The fallback may itself be locked; that still counts as success.
    if (plain.empty() && m_emptyFallback != nullptr) {
        m_password = *m_emptyFallback;
        return true;
    }
    CPassword password = CPassword::FromPlain(plain);
    if (!plain.empty() && password.IsLocked()) {
        return false;  // no hash could be made: the old password stays
    }
    m_password = std::move(password);
    return true;
}

void CUserAccount::SetEmptyPasswordFallback(const CPassword* fallback)
{
    // The pointer is kept, not a copy, so the password it points to must outlive this account. An
    // account that has the empty password now changes over at once; a hash or a locked state
    // stays.
    m_emptyFallback = fallback;
    if (fallback != nullptr && !m_password.HasPassword()) {
        m_password = *fallback;
    }
}

bool CUserAccount::SetLastProfile(std::int32_t number)
{
    if (number == m_lastProfile) {
        return false;
    }
    m_lastProfile = number;
    // While a log-on profile is set, GetStartProfile ignores the last profile, so no write is
    // needed now; the number goes into the file with the next save.
    if (m_logOnProfile < 0) {
        SaveSettings();
    }
    return true;
}

bool CUserAccount::SetStartProfile(std::int32_t number)
{
    if (number == m_logOnProfile) {
        return false;
    }
    m_logOnProfile = number;
    SaveSettings();
    return true;
}

void CUserAccount::SaveSettings()
{
    if (!m_folder.empty()) {
        (void)Save(m_folder + u"UserSettings.dat");
    }
}

bool CUserAccount::MayEdit(const CUserAccount& current, const CUserAccount& other)
{
    if (current.m_type == USER_TYPE_ADMINISTRATOR) {
        return other.m_kind == USER_KIND_CREATED || other.IsBuiltInAdministrator();
    }
    if (current.m_type == USER_TYPE_SERVICE) {
        return other.IsBuiltInAdministrator();
    }
    return false;
}

bool CUserAccount::MayDelete(const CUserAccount& current, const CUserAccount& other)
{
    // The names are compared as well as the addresses, so that a copy of the logged-on account is
    // refused too.
    return current.m_type == USER_TYPE_ADMINISTRATOR && other.m_kind == USER_KIND_CREATED && &current != &other &&
           !platform::EqualsNoCase(current.m_name, other.m_name);
}

bool CUserAccount::MayEditStick(const CUserAccount& current, const CUserAccount& other)
{
    return current.m_type == USER_TYPE_ADMINISTRATOR && other.m_kind == USER_KIND_CREATED;
}

bool CUserAccount::Parse(const std::uint8_t* payload, std::size_t size)
{
    CKeyBlob blob;
    // A file that is not a keyed record is left as it is; the defaults serve until the next save.
    if (!blob.Attach(payload, size)) {
        return false;
    }
    blob.GetInt("Prf", m_lastProfile);
    blob.GetInt("Prf.LI", m_logOnProfile);
    return false;
}

bool CUserAccount::Serialize(std::vector<std::uint8_t>& buffer)
{
    // The two profile keys must stay the same as those Parse reads.
    CKeyBlobBuilder builder(4);
    builder.AddInt("Version", m_settingsVersion);
    builder.AddInt("Prf", m_lastProfile);
    builder.AddInt("Prf.LI", m_logOnProfile);
    return builder.Serialize(buffer);
}
