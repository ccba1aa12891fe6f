#pragma once

// The ten profiles of the panel: the eight shared data profiles 0 to 7 and the pair 8 and 9 of
// whoever is logged on. The list keeps one pair per user who has logged on since start (the
// first pair, elements 8 and 9, is the default user's), the current profile number and the
// offset at which the current user's pair lies.

#include <cstdint>

#include "core/CGrowArray.h"
#include "core/profiles/CProfile.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

class IUserFolders;
class IWindowMessenger;

// Told whenever the current profile number changes, whoever changes it (the system object keeps
// the number that the scanner's "RPROF" reads).
class ICurrentProfileListener {
public:
    virtual ~ICurrentProfileListener() = default;
    virtual void OnCurrentProfileChanged(std::int32_t number) = 0;
};

class CProfileList {
public:
    // Ten profiles numbered 0 to 9, no owner, defaults; current number 0, pair offset 0.
    CProfileList();

    void SetMessenger(IWindowMessenger* messenger) { m_messenger = messenger; }
    void SetCurrentListener(ICurrentProfileListener* listener) { m_listener = listener; }
    void SetUserFolders(const IUserFolders* folders);

    // Gives the window to the first ten profiles and loads each of them (once, at start).
    void SetNotifyWindowAndLoad(HWND window);

    // Refuses (false) a number above 9 or equal to the current one; else sets it.
    bool SetCurrentNumber(std::int32_t number);
    // Makes the named user's pair current and profile `number` of it the current profile.
    // False when the user has no pair or the number is above 9; true when the profile that is
    // now current is another one than before.
    bool Select(std::int32_t number, WStringView userName);

    // Profile `number` of the current user (8 and 9 from the current pair); nullptr outside 0..9.
    CProfile* GetProfile(std::int32_t number);
    const CProfile* GetProfile(std::int32_t number) const;
    CProfile* GetCurrent() { return GetProfile(m_current); }
    const CProfile* GetCurrent() const { return GetProfile(m_current); }
    std::int32_t GetCurrentNumber() const { return m_current; }
    std::int32_t GetPairOffset() const { return m_pairOffset; }
    std::int32_t Count() const { return m_profiles.Count(); }
    CProfile& At(std::int32_t index) { return m_profiles[index]; }

    // The display name of profile `number` of the current user (negative: the current profile;
    // 10 and above: empty).
    WString GetDisplayName(std::int32_t number, int style) const;
    // The same for a named user: 0 to 7 the data profiles, 8 and 9 the user's pair (empty when
    // the user has none); negative: the current number.
    WString GetUserProfileDisplayName(std::int32_t number, WStringView userName, int style) const;

    // Adds the user's pair (loaded from the user's folder) when it is missing: true. Otherwise
    // reloads both profiles when their files were replaced: true when either reloaded.
    bool AddUserProfiles(WStringView userName);
    // Makes the pair when missing; then, for a folder of 0 or more, loads both profiles from that
    // folder, commits them and saves them to their own files when `save` is set, else marks them
    // to be read back from their own files at the user's next log-on. A profile that the folder
    // does not hold (CProfile::LoadFrom false) keeps its own settings and file. True when the pair
    // was made or a profile loaded.
    bool AddUserProfilesFrom(WStringView userName, int folder, bool save);
    // Removes the user's pair; false when there is none.
    bool RemoveUserProfiles(WStringView userName);

    // The element index of the user's pair (its profile 8), or -1.
    std::int32_t FindPair(WStringView userName) const;

private:
    std::int32_t IndexOf(std::int32_t number) const;
    std::int32_t AppendPair(WStringView userName);
    void ChangeCurrent(std::int32_t number);

    std::int32_t m_current = 0;
    std::int32_t m_pairOffset = 0;
    HWND m_notifyWindow = 0;
    IWindowMessenger* m_messenger = nullptr;
    ICurrentProfileListener* m_listener = nullptr;
    const IUserFolders* m_userFolders = nullptr;
    CGrowArray<CProfile> m_profiles{0};
};
