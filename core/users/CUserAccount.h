#pragma once

// One user account: name, password, type (its rights) and kind (where it comes from), with its
// own small settings file "UserSettings.dat" (the profile used last and the one to select at
// log-on) in the account's folder.

#include <cstdint>
#include <vector>

#include "core/users/CPassword.h"
#include "foundation/files/CSafeDataFile.h"
#include "platform/text/WideString.h"

// Account types: higher numbers carry more rights.
inline constexpr std::int32_t USER_TYPE_NONE = 0;
inline constexpr std::int32_t USER_TYPE_BASE = 100;
inline constexpr std::int32_t USER_TYPE_USER = 200;
inline constexpr std::int32_t USER_TYPE_ADMINISTRATOR = 300;
inline constexpr std::int32_t USER_TYPE_SERVICE = 400;

// Account kinds.
inline constexpr std::int32_t USER_KIND_BUILT_IN = 100;
inline constexpr std::int32_t USER_KIND_DEFAULT = 200;
inline constexpr std::int32_t USER_KIND_CREATED = 309;

class CUserAccount : public CSafeDataFile {
public:
    static constexpr std::int32_t kSettingsVersion = 200;

    CUserAccount() = default;

    // Sets the four fields, works out the folder ("Default\" for the default user, the name with
    // blanks as "_" for a created account, none for built-in ones), creates it and loads
    // "UserSettings.dat" from it.
    void Set(WStringView name, const CPassword& password, std::int32_t kind, std::int32_t type);

    // A new password typed by an operator: hashed. The empty text removes the password, except
    // on an account that may not be without one (the built-in Administrator), which then falls
    // back to its installation password or is locked. False, and the old password kept, when no
    // hash could be made (out of memory).
    [[nodiscard]] bool SetPassword(WStringView plain);
    void SetStoredPassword(const CPassword& password) { m_password = password; }
    // What the account falls back to instead of the empty password (none: the empty password).
    void SetEmptyPasswordFallback(const CPassword* fallback);
    const CPassword& GetPassword() const { return m_password; }
    bool HasPassword() const { return m_password.HasPassword(); }
    bool VerifyPassword(WStringView typed) const { return m_password.Verify(typed); }
    // The text written to the store and to a log-on file: the hash string, or empty.
    WString GetStoredPassword() const { return m_password.StoredText(); }

    // The log-on profile when it is 0 or more, else the last profile.
    std::int32_t GetStartProfile() const { return m_logOnProfile >= 0 ? m_logOnProfile : m_lastProfile; }
    // Stores a changed last profile; saves the settings file when no log-on profile is set.
    bool SetLastProfile(std::int32_t number);
    // Stores a changed log-on profile and saves the settings file.
    bool SetStartProfile(std::int32_t number);
    std::int32_t GetLastProfile() const { return m_lastProfile; }
    std::int32_t GetLogOnProfile() const { return m_logOnProfile; }

    // The display text when set, else the name.
    const WString& GetDisplayName() const { return m_displayText.empty() ? m_name : m_displayText; }
    void SetDisplayText(WStringView text) { m_displayText = WString(text); }
    const WString& GetName() const { return m_name; }
    const WString& GetFolder() const { return m_folder; }
    std::int32_t GetType() const { return m_type; }
    void SetType(std::int32_t type) { m_type = type; }
    std::int32_t GetKind() const { return m_kind; }
    bool IsBuiltIn() const { return m_kind == USER_KIND_BUILT_IN; }
    bool IsBuiltInAdministrator() const { return m_kind == USER_KIND_BUILT_IN && m_type == USER_TYPE_ADMINISTRATOR; }

    // Rights of the logged-on account over another: an administrator may edit created accounts
    // and the built-in Administrator; the service type the built-in Administrator only.
    static bool MayEdit(const CUserAccount& current, const CUserAccount& other);
    // An administrator may delete a created account other than itself.
    static bool MayDelete(const CUserAccount& current, const CUserAccount& other);
    // An administrator may write a created account's log-on file to a USB stick.
    static bool MayEditStick(const CUserAccount& current, const CUserAccount& other);

protected:
    bool Parse(const std::uint8_t* payload, std::size_t size) override;
    bool Serialize(std::vector<std::uint8_t>& buffer) override;

private:
    void SaveSettings();

    std::int32_t m_settingsVersion = kSettingsVersion;
    std::int32_t m_lastProfile = 0;
    std::int32_t m_logOnProfile = -1;
    WString m_name;
    WString m_displayText;
    CPassword m_password;
    const CPassword* m_emptyFallback = nullptr;
    WString m_folder;
    std::int32_t m_type = USER_TYPE_ADMINISTRATOR;
    std::int32_t m_kind = USER_KIND_CREATED;
};
