#pragma once

// One scanning profile as a file object: its current settings (what pages edit and the scanner
// receives), the settings last committed and last loaded or saved, its number and owner.
// Data profiles 0 to 7 are "DataProfile_%02d.prf" (number + 1) in the program folder; the user
// profiles 8 and 9 are "UserProfile_01.prf" and "UserProfile_02.prf" in the owner's folder.

#include <cstdint>
#include <vector>

#include "core/profiles/CProfileData.h"
#include "foundation/files/CSafeDataFile.h"
#include "foundation/util/CommandIds.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

class IUserFolders;
class IWindowMessenger;

class CProfile : public CSafeDataFile {
public:
    static constexpr std::int32_t kProfileCount = 10;

    CProfile() = default;
    CProfile(std::int32_t number, WString owner);
    CProfile(const CProfile& other) = default;
    CProfile& operator=(const CProfile& other) = default;

    // Refuses (false) a number above 9; else sets number and owner.
    bool SetSlot(std::int32_t number, WStringView owner);
    // The same, then copies the other's current and committed settings.
    bool SetSlotFrom(std::int32_t number, WStringView owner, const CProfile& other);
    void SetNotifyWindow(HWND window, IWindowMessenger* messenger);
    void SetUserFolders(const IUserFolders* folders) { m_userFolders = folders; }

    // The defaults, then the profile's own file; the loaded settings follow. True when a valid
    // copy was found.
    bool Load();
    // The defaults, then the profile from folder `folder` (a user profile's own file name there;
    // a data profile always its own file). The loaded settings and the stored path are not
    // touched, nor the alternation of the profile's own two copies. True only when the folder
    // held a record that was read (of this program's version or an older layout); false for a
    // negative folder, a missing or damaged file, or a record of another version.
    bool LoadFrom(int folder);
    // Writes the current settings to the profile's file; on success they become the loaded ones.
    [[nodiscard]] bool Save();
    // When the current settings differ from the committed ones: commits them, sends the notify
    // window WM_COMMAND 504 with the number (synchronously) and returns true.
    bool Commit();
    // Loads again when the files were replaced behind the profile's back; the current settings
    // become the committed ones in any case. True when it reloaded.
    bool ReloadIfPending();
    void SetReloadPending(bool pending) { m_reloadPending = pending; }
    bool IsReloadPending() const { return m_reloadPending; }

    std::int32_t GetNumber() const { return m_number; }
    const WString& GetOwnerName() const { return m_owner; }
    // 4030 + number for 0 to 7, 4062 + number for 8 and 9; 0 otherwise.
    static std::uint32_t GetProfileContentId(std::int32_t number);
    std::uint32_t GetContentId() const { return GetProfileContentId(m_number); }
    // 1 the own name; 2 the own name or the label of the content id; 3 "label (name)" or the
    // label; any other style the label.
    WString GetDisplayName(int style) const;
    void SetName(WStringView name) { m_current.SetName(name); }
    CFunctionKey* FindFunctionKey(std::uint32_t contentId) { return m_current.FindFunctionKey(contentId); }

    // Copies the content pages of the other's screen layout `otherIndex` into screen layout
    // `index` and filters them for this layout's kind. False when an index is out of range.
    bool CopyScreenCells(std::int32_t index, const CProfile& other, std::int32_t otherIndex);
    void CopySettingsFrom(const CProfile& other) { m_current.CopyFrom(other.m_current); }

    CProfileData& Current() { return m_current; }
    const CProfileData& Current() const { return m_current; }
    const CProfileData& Committed() const { return m_committed; }
    const CProfileData& Loaded() const { return m_loaded; }

    // The file's base path for this number and owner; empty when the owner has no folder.
    WString FilePath() const;
    // The file name in its folder.
    WString FileName() const;

protected:
    bool Parse(const std::uint8_t* payload, std::size_t size) override;
    bool Serialize(std::vector<std::uint8_t>& buffer) override;

private:
    CProfileData m_current;
    WString m_owner;
    std::int32_t m_number = 0;
    HWND m_notifyWindow = 0;
    IWindowMessenger* m_messenger = nullptr;
    const IUserFolders* m_userFolders = nullptr;
    bool m_reloadPending = false;
    ProfileReadResult m_lastRead = ProfileReadResult::Defaults;  // what the last Parse found
    CProfileData m_committed;
    CProfileData m_loaded;
};
