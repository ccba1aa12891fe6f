#pragma once

// The one central object of the main program. It owns every shared service (the scanner link,
// the event log, the settings workers), every data store (system record, profiles, users,
// language texts, error list, the two installation files, and, through their interfaces, the
// theme layouts and the image cache), the answer values through which the link threads hand
// scanner data to the user interface, and the scanner-facing state that the dispatcher, the
// command state and the settings push share. Its implementation is split by concern:
//   CSystemStart.cpp          construction, start sequence, stop sequence, small services
//   CSystemDispatch.cpp       the command dispatcher (operator functions, function keys)
//   CSystemCommandState.cpp   the command state word and the button refresh
//   CSystemSettingsPush.cpp   the settings push
//   CSystemScannerEvents.cpp  scanner errors, patch events, images, ink levels, life counters
//   CSystemScannerId.cpp      the scanner identifier and the synchronous reads
//   CSystemLogOn.cpp          log-on and log-off, by button, user choice, scanner and USB stick
//   CSystemStick.cpp          the USB stick in use, the settings transfer with the scanner and
//                             the hand-over to the Updater
// CSystemScanHost is what the link handlers see of it.
//
// The program constructs it explicitly in its entry point, installs it as the instance that every
// page reaches (Instance), calls Start from the main window's creation and destroys it after the
// message loop. Tests construct their own with a temporary storage root, a fake clock, a
// recording sender and a recording main window. Every method runs on the user-interface thread
// unless its comment says otherwise.

#include "core/CErrorList.h"
#include "core/CMainCommandLineInfo.h"
#include "core/CScannerModel.h"
#include "core/CSystemData.h"
#include "core/CSystemScanHost.h"
#include "core/CommandFlags.h"
#include "core/IImageCache.h"
#include "core/IThemeLayouts.h"
#include "core/IWindowMessenger.h"
#include "core/profiles/CProfileList.h"
#include "core/texts/CTextResources.h"
#include "core/users/CUserStore.h"
#include "foundation/files/CConfigFile.h"
#include "foundation/link/AnswerValues.h"
#include "foundation/link/CBusyPoster.h"
#include "foundation/link/CCommandText.h"
#include "foundation/link/CScanLink.h"
#include "foundation/link/ILinkEventLog.h"
#include "foundation/link/ILinkMode.h"
#include "foundation/link/ScannerAddress.h"
#include "foundation/runtime/COneShotTimer.h"
#include "foundation/runtime/CEventLog.h"
#include "foundation/runtime/CSettingsExportThread.h"
#include "foundation/runtime/CSettingsImportThread.h"
#include "foundation/runtime/CStorageMonitor.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ICommandButton;
class IMainWindow;
class IScanSender;
class ISystemPage;
class ISystemUi;
class IUpdaterHandOver;

namespace platform {
class IClock;
}  // namespace platform

inline constexpr std::uint16_t kScannerUdpPort = 5100;
inline constexpr std::uint32_t kScannerSerialPort = 1;

inline constexpr std::int32_t kDefaultDropCountMax = 80000000;
inline constexpr std::uint32_t kLifeCountPollInterval = 1800000;
inline constexpr std::uint32_t kLifeCountFirstPollDelay = 300000;
inline constexpr std::uint32_t kTempScannerIdTime = 900000;
inline constexpr std::uint32_t kSyncReadTimeout = 1000;
inline constexpr std::size_t kImageBufferSize = 32768;

// Bits of the state word (the situation that the content-identifier table's allowed states are
// tested against).
inline constexpr std::uint32_t kStatePaused = 0x01;
inline constexpr std::uint32_t kStateScanning = 0x02;
inline constexpr std::uint32_t kStateIdle = 0x04;
inline constexpr std::uint32_t kStateError = 0x20;
inline constexpr std::uint32_t kStateDoublePaper = 0x40;
inline constexpr std::uint32_t kStateStopEnd = 0x80;

// Words of the command state (bit 31 present, 30 check given, 29 check and cell offset given,
// 28 enabled; bits 8 to 15 the cell offset, 0 to 7 the check).
inline constexpr std::uint32_t kCommandPresent = 0x80000000u;
inline constexpr std::uint32_t kCommandCheckGiven = 0x40000000u;
inline constexpr std::uint32_t kCommandOffsetGiven = 0x20000000u;
inline constexpr std::uint32_t kCommandEnabledBit = 0x10000000u;
inline constexpr std::uint32_t kCommandEnabled = 0x90000000u;
inline constexpr std::uint32_t kCommandDisabled = 0x80000000u;
inline constexpr std::uint32_t kCommandCheckOn = 0xD000FF01u;
inline constexpr std::uint32_t kCommandCheckOff = 0xD000FF00u;
inline constexpr std::uint32_t kCommandDisabledLook = 0xC000FF02u;

// Kinds of CountModalPage.
inline constexpr int kModalMenu = 1;
inline constexpr int kModalDialog = 2;

// Assigns `text` to `target` and returns 1 when they differ; else 0 and the target is left.
int SetTextIfChanged(WString& target, WStringView text);

struct CSystemSetup {
    const platform::IClock* clock = nullptr;  // null: the process clock
    IScanSender* sender = nullptr;            // null: the system's own scanner link
    bool openLinks = true;                    // Start opens COM1 and the UDP link
    ISystemUi* ui = nullptr;                  // pages, error page and boxes; null: none
    std::unique_ptr<IThemeLayouts> themeLayouts;
    std::unique_ptr<IImageCache> imageCache;
    HostResolver resolveHost = nullptr;  // null: the host's resolver
    std::int32_t eventLogBusyWaitMs = 60'000;
};

// The scanner's values that the settings push last sent (all zero at start).
struct SettingsSentCache {
    std::int32_t feederMode = 0;
    std::int32_t doublePaperSwitch = 0;
    std::array<std::int32_t, 12> doublePaper{};
    std::int32_t lengthMode = 0;
    std::int32_t lengthValue = 0;
    std::int32_t separation = 0;
    std::int32_t separationForce = 0;
    std::int32_t paperFeed = 0;
    std::int32_t exitFeed = 0;
    std::int32_t lift = 0;
    std::int32_t doublePaperDown = 0;
    std::int32_t extendedLift = 0;
    std::int32_t softFeed = 0;
    std::int32_t reloadTime = 0;
    std::int32_t reloadTimePlus = 0;
    std::int32_t paperClipSwitch = 0;
    std::array<std::int32_t, 5> paperClip{};
    std::int32_t scanningLock = 0;
    std::int32_t speed = 0;
    std::array<std::int32_t, 13> shutter{};
    std::array<std::int32_t, 13> sortRun{};
    std::array<std::int32_t, 6> patch{};  // in the order of "WPATCH"
    WString userName;
    WString scannerName;
};

// The USB stick in use, kept by the stick handling.
struct StickState {
    std::uint32_t presentMask = 0;  // bits 0 to 3: "\Festplatte" ... "\Festplatte4"
    std::int32_t index = -1;        // the stick in use, -1 none
    bool hasUpdate = false;         // "update.txt" in its "Updates\" folder
    bool hasSettingZip = false;     // "Setting.zip" in the same folder
    bool hasConfiguration = false;  // "Configuration.txt" in its "User\" folder
};

// Where the profiles of a log-on from a USB stick come from.
enum class StickProfileSource : int {
    Own = 0,            // the user's own profiles
    StickForLogOn = 1,  // the two profiles on the stick, for this log-on only
    StickStored = 2,    // the two profiles on the stick, stored as the user's own
};

// The display text of the service technician's log-on requested by the scanner.
inline constexpr std::u16string_view kServiceDisplayText = u"Entwickler";

class CSystem final : public IWindowMessenger,
                      public IInkStatus,
                      public IUserStoreLog,
                      public ILinkMode,
                      public ILinkEventLog,
                      public ICurrentProfileListener {
public:
    explicit CSystem(CSystemSetup setup = {});
    ~CSystem() override;
    CSystem(const CSystem&) = delete;
    CSystem& operator=(const CSystem&) = delete;

    // The instance that pages reach; null while none is installed.
    static CSystem* Instance();
    static void SetInstance(CSystem* system);

    // ---- Start and small services ----

    // The start-up sequence, once, from the main window's creation. Returns 1.
    int Start(IMainWindow* mainWindow);

    // Makes profile 0 to 9 current; when that changed it and the main window exists, sends it
    // WM_COMMAND 504 with the number; stores the number as the logged-on account's last profile.
    void SelectProfile(std::int32_t number);
    // Enables or disables every registered page except `excepted`, then the main window.
    void BroadcastToWindows(bool enable, ISystemPage* excepted);
    // Any thread: WM_COMMAND `id` with `value` to the main window; dropped while there is none.
    void PostToMainWindow(UINT id, LPARAM value) override;
    void PostToWindow(HWND window, UINT id, LPARAM value) override;
    LRESULT SendToWindow(HWND window, UINT id, LPARAM value) override;

    // The page map (the page framework enters every page while its window exists).
    void RegisterPage(HWND window, ISystemPage* page);
    void UnregisterPage(HWND window);
    ISystemPage* FindPage(HWND window) const;
    // The button map (every command button while its window exists).
    void RegisterButton(std::uint32_t serial, ICommandButton* button);
    void UnregisterButton(std::uint32_t serial);
    ICommandButton* FindButton(std::uint32_t serial) const;

    // Chooses and loads the theme (empty: the loaded one, else "Theme.Name") and the language
    // (negative: the system record's), rebuilding the main screens around it.
    void SelectThemeAndLanguage(WStringView themeName, int language);
    // The top-left point at which the theme's logo (one cell of its strip) is drawn inside
    // `rect`: left-aligned and centred vertically.
    POINT GetLogoPosition(const RECT& rect) const;
    // Arms the power-down timer with the record's delay when power-down is on and the delay is not
    // 0, else disarms it.
    void ArmPowerDownTimer();
    // The account's folder followed by the file name; empty for a name that no account has.
    WString GetUserFolderPath(WStringView userName, WStringView fileName) const;

    // ---- Command dispatcher ----

    // Runs the operator function `id`; `how` says how it reached here. A press or a release sends
    // a pending "STOPEND" and runs nothing.
    void OnCommand(std::uint32_t id, ISystemPage* page, CommandNotify how);
    // The function keys: `id` is the stored (model-A) identifier of "PD.1" to "PD.3".
    void ExecuteKeyCommand(std::uint32_t id, ISystemPage* page, CommandNotify how);
    // Double-paper detection of the current profile: 1 on, 0 off, other values toggle; the push
    // that follows gets `refresh` and `hold`.
    void SetDoubleFeedMode(int mode, ButtonRefresh refresh, PaintHold hold);
    // The one-document double-paper override: 1 on, 0 off, other values toggle; `refresh`
    // Always refreshes the buttons after a change.
    void ToggleDoubleFeedOnce(int mode, ButtonRefresh refresh);

    // ---- Command state ----

    std::uint32_t GetCommandState(std::uint32_t id);
    void RefreshCommandButton(ICommandButton& button);
    void RefreshCommandButtons(PaintHold hold);
    void RefreshCommandButtonsById(PaintHold hold, std::uint32_t id);
    void RefreshCommandButtonHeld(ICommandButton& button, PaintHold hold);
    // While the paint-hold counter is above 0 the buttons ignore the platform's draw requests.
    int PaintHoldCount() const { return m_paintHold; }
    void RaisePaintHold() { ++m_paintHold; }
    void LowerPaintHold() { --m_paintHold; }

    // ---- Settings push ----

    // Sends the settings of `scope`; `refresh` Always asks for a button refresh at the end even
    // when nothing that affects buttons was sent; `hold` is passed to that refresh.
    void SendSettings(PushScope scope, ButtonRefresh refresh = ButtonRefresh::WhenChanged,
                      PaintHold hold = PaintHold::Off);
    // Kind 1 menu, 2 configuration dialog: `opened` 1 raises, 0 lowers (not below 0) the
    // counter; a push follows its change from 0 to 1 and from 1 to 0.
    void CountModalPage(int kind, int opened);

    // ---- Scanner events and errors ----

    void OnScannerEvent(std::int32_t code, std::int32_t subCode, WStringView text);
    void UpdateStateMask();
    void PollLifeCount();
    void OnPatchEvent();
    void QueueImageRequest(std::uint32_t buttonSerial, std::int32_t imageNumber, std::int32_t side);
    // A button that goes takes its queued image requests with it, so that rebuilds against a
    // silent scanner never pile up requests for buttons that are gone.
    void DropImageRequests(std::uint32_t buttonSerial);
    // 1 on WM_COMMAND 517 and from painted picture cells, 0 when the image guard ran out.
    void OnImageAvailable(int fromValue);
    // Head 0 imprinter, 1 endorser; `used` the drops used.
    void UpdateInkLevels(std::int32_t head, std::int32_t used);

    // ---- Scanner identifier and synchronous reads ----

    // The chosen identifier, read from the scanner ("RSINFO", waiting at most 1000 ms) while it
    // is still unknown; -1 when no answer came.
    std::int32_t ReadScannerInfo();
    // The scanner's check "CHECKID" of the chosen identifier, waiting at most 1000 ms.
    void CheckScannerId();
    // 1 when the chosen identifier may be confirmed (checks first while unchecked).
    int IsScannerIdFree();
    void SetScannerIdValue(std::int32_t identifier);
    // On non-zero: sets the chosen identifier as the scanner's temporary one ("TEMPID:" with 0)
    // and arms the 15-minute timer, once per run; true when the line was queued. On 0 (the timer
    // ran out): drops it ("KILLID"); false.
    [[nodiscard]] bool SetTempScannerId(int on);
    // Confirms the chosen identifier ("TEMPID:" with 1) when the scanner's check allows it; true
    // when the line was queued.
    [[nodiscard]] bool ApplyScannerId(int on);
    // WM_COMMAND 510 at the main window: the answer of a "CHECKID" that the command state sent.
    void OnScannerIdChecked();

    // ---- Log-on and log-off ----

    // Logs the named account on with a typed password, shown as `displayText` (empty: its name).
    // 1 when it is logged on (also when it was already: then nothing else happens); 0 when
    // refused, after a message box that says why.
    int LogOn(WStringView name, WStringView password, WStringView displayText);
    // The scanner's service request: the built-in Service account, no password, shown as
    // "Entwickler". 1 (0 only when the store refuses).
    int LogOnService();
    // The log-on from a USB stick: `storedPassword` is the log-on file's stored form, compared
    // with the account's hash; `profile` 0 to 9 is made current (else the account's start
    // profile). 1 when logged on (also when it was already), 0 when refused after a box.
    int LogOnFromStick(WStringView name, WStringView storedPassword, WStringView displayText, std::int32_t profile,
                       StickProfileSource source);
    // Asks, then logs the named account off: 1 when the default user is logged on again; 0 for
    // the default user, on Cancel or when the store refused.
    int LogOff();
    // The log-in button: the user choice page for the default user (1 when it ended with OK),
    // else the log-off question.
    int LogOnOrOff(HWND parent);
    // With user management on and the default user logged on, shows the log-in page (0); else
    // closes it (1).
    int EnsureLogOn();
    // The automatic log-on from "Configuration.txt" on the stick in use, when nothing is
    // scanning and no menu or dialog other than the log-in page is open.
    void AutoLogOnFromStick();

    // ---- USB stick, settings transfer, hand-over to the Updater ----

    // WM_COMMAND 592: the storage monitor's word (its low four bits: the partitions that
    // arrived); null does nothing. The lowest arrived partition becomes the stick in use.
    void OnStickArrived(const std::uint32_t* description);
    // WM_COMMAND 593: the partitions in the low four bits went away. When the stick in use went,
    // the lowest one still present takes its place (its files checked again), else none.
    void OnStickRemoved(std::uint32_t description);
    // Each sets its flag to whether its file is on the stick in use, and returns it.
    bool CheckUpdateOnStick();
    bool CheckSettingZipOnStick();
    bool CheckConfigurationOnStick();
    // WM_COMMAND 512, and the scanner-mode results of the settings workers (581, 582): the
    // next step of the settings transfer with the scanner.
    void RunSettingsTransfer(bool success);
    // Hands over to the Updater: 0 a plain update, other flags a restore. True when the
    // Updater took over (the message loop then ends); false when there is no hand-over or it
    // failed (the program goes on running; a failed restore leaves no restart files behind).
    [[nodiscard]] bool StartUpdater(std::uint32_t restoreFlags);
    // Sets the Updater's "Updater_ReBootFinished" when it exists (the main screens exist now).
    void SignalRebootFinished();
    // After the start-up exchange: after a restart with restart flags, tells the scanner
    // ("DSETWRST:"), asks the main window for every setting (539) and removes the restart files.
    void ResumeAfterReboot();
    // Whether one of the four settings workers (stick or scanner, export or import) runs. Any
    // thread.
    bool IsSettingsWorkerRunning() const;

    // ---- State that the main window and the pages keep here ----

    // The main screen's scanner state that shows (-1 none, 0 to 3).
    std::int32_t StateShown() const { return m_stateShown; }
    void SetStateShown(std::int32_t state) { m_stateShown = state; }
    std::uint32_t StateWord() const { return m_stateWord; }
    std::int32_t MotorVersion() const { return m_motorVersion; }
    void SetMotorVersion(std::int32_t version) { m_motorVersion = version; }
    // The upper speed limit of "RDPM" (none until reported).
    std::optional<std::int32_t> SpeedLimit() const { return m_speedLimit; }
    void SetSpeedLimit(std::int32_t limit) { m_speedLimit = limit; }
    // The scanner's feature bits ("RSTYP"), stored by the link's handler.
    std::int32_t FeatureBits() const { return m_values.words.featureBits.load(); }
    // The next life-counter poll: `delay` ms from now ("SENDALL" sets it 300,000 ms ahead).
    void ScheduleLifeCountPoll(std::uint32_t delay);
    bool IsLifeCountPollScheduled() const { return m_lifeCountPollSet; }
    // The one-document overrides.
    bool DoubleFeedOnce() const { return m_doubleFeedOnce != 0; }
    bool SeparationOnce() const { return m_separationOnce != 0; }
    bool PaperClipOnce() const { return m_paperClipOnce != 0; }
    // "WDFEED0" ends the double-paper and separation overrides, "WSTAP0" the paper-clip one.
    void ClearDoubleFeedOverrides();
    void ClearPaperClipOverride();
    bool IsStopEndPending() const { return m_stopEndPending != 0; }
    // The last shown endorser texts and counters (the main window's refresh keeps them).
    std::array<WString, 2>& ShownEndorserTexts() { return m_shownTexts; }
    std::array<std::int32_t, 5>& ShownCounters() { return m_shownCounters; }
    // The time stamp of the message last seen by the application object.
    std::uint32_t LastMessageTime() const { return m_lastMessageTime; }
    void SetLastMessageTime(std::uint32_t time) { m_lastMessageTime = time; }
    // The touch-down time of the last press that a button accepted, one for all buttons (their
    // debounce); none before the first.
    std::optional<std::uint32_t> LastAcceptedPress() const { return m_lastAcceptedPress; }
    void SetLastAcceptedPress(std::uint32_t time) { m_lastAcceptedPress = time; }
    // The power-on scan count (the count of "DataBackup.txt" plus the scanner's reports since).
    std::int32_t PowerOnScanCount() const;
    std::int32_t InkLevel(std::int32_t head) const;
    std::int32_t DropCountMax(std::int32_t head) const;
    std::int32_t ScannerId() const { return m_scannerId; }
    std::int32_t ScannerIdCheck() const { return m_scannerIdCheck; }
    std::int32_t TempScannerIdState() const { return m_tempIdState; }
    std::int32_t OpenMenus() const { return m_openMenus; }
    std::int32_t OpenDialogs() const { return m_openDialogs; }
    // The log-in page that is shown (its window, 0 for none) and whether one is up: the user
    // interface sets both when it shows the page, the page clears both when it goes.
    struct LogInPageRecord {
        HWND window = 0;
        bool shown = false;
    };
    const LogInPageRecord& LogInPage() const { return m_logInPage; }
    void SetLogInPage(HWND window) { m_logInPage = {window, window != 0}; }
    // Forgets the page when the record names `window`.
    void ForgetLogInPage(HWND window)
    {
        if (m_logInPage.window == window) {
            m_logInPage = {};
        }
    }
    std::int32_t FeederModeUndo() const { return m_feederModeUndo; }
    std::int32_t SpeedUndo() const { return m_speedUndo; }
    std::size_t PendingImageRequests() const { return m_imageRequests.size(); }
    const StickState& Stick() const { return m_stick; }
    const SettingsSentCache& LastSent() const { return m_sent; }
    // The scanner address of the UDP link (dotted IPv4).
    const std::string& PeerAddress() const { return m_peerAddress; }
    // "Software <version>", or empty when the program file carries no version.
    const WString& VersionText() const { return m_versionText; }
    // The sort process page: at most one is open at a time. Its Cancel notes when it sent the
    // stopping "SORT", because the scanner's answer to that request reports a sort start like
    // any other.
    bool IsSortPageOpen() const { return m_sortPageOpen; }
    void SetSortPageOpen(bool open) { m_sortPageOpen = open; }
    void NoteSortStopSent();
    // Whether a sort start reported now is the answer to the noted stop: it came within the
    // "SORT" request's time-out and 500 ms more. The note is used up by that answer.
    bool TakeSortStopAnswer();

    // ---- Members ----

    IMainWindow* MainWindow() const { return m_mainWindow; }
    HWND MainWindowHandle() const { return m_mainHandle.load(); }
    CSystemData& SystemData() { return m_systemData; }
    CProfileList& Profiles() { return m_profiles; }
    CProfile* CurrentProfile() { return m_profiles.GetCurrent(); }
    IThemeLayouts* ThemeLayouts() { return m_themeLayouts.get(); }
    CTextResources& Texts() { return m_texts; }
    CUserStore& Users() { return m_users; }
    IImageCache* ImageCache() { return m_imageCache.get(); }
    CErrorList& ErrorList() { return m_errorList; }
    CMainCommandLineInfo& CommandLine() { return m_commandLine; }
    CScannerModel& ScannerModel() { return m_scannerModel; }
    const CScannerModel& ScannerModel() const { return m_scannerModel; }
    CConfigFile& Settings() { return m_settings; }
    CConfigFile& DataBackup() { return m_dataBackup; }
    CScanLink& Link() { return m_link; }
    CStorageMonitor& StorageMonitor() { return m_storageMonitor; }
    CEventLog& EventLog() { return m_eventLog; }
    // The power-down timer (its arm event is also the activity signal), the image-transfer guard
    // and the temporary-identifier timer. The main window starts the first two when the scanner
    // first reports ready.
    COneShotTimer& PowerDownTimer() { return m_powerDownTimer; }
    COneShotTimer& ImageGuardTimer() { return m_imageGuardTimer; }
    COneShotTimer& TempIdTimer() { return m_tempIdTimer; }
    AnswerValues& Values() { return m_values; }
    // What the link handlers reach of the system (both links' handler context).
    IScanHost& ScanHost() { return m_host; }
    ISystemUi* Ui() const { return m_ui; }
    void SetUi(ISystemUi* ui) { m_ui = ui; }
    void SetUpdaterHandOver(IUpdaterHandOver* handOver) { m_handOver = handOver; }

    // Queues one command text for the scanner; false when the link refused it.
    [[nodiscard]] bool Send(std::string_view text);
    // Whether what Send queues can reach the scanner: the link of the current model is open (or
    // a sender of the caller's stands in for the links).
    bool IsLinkUsable() const;

    // ---- Interfaces the data model and the link call ----

    std::int32_t GetInkLevel(std::int32_t kind) const override { return InkLevel(kind); }
    void OpenInkLevelPage(HWND parent) override;
    void OnAccountNameRefused(WStringView name) override;
    LinkMode CurrentLinkMode() const override;
    void AddRequestTimeout(std::string_view requestText) override;
    void OnCurrentProfileChanged(std::int32_t number) override;

private:
    friend class CSystemScanHost;

    std::uint32_t Now() const;
    void LogNote(WStringView text);

    // Start.
    void ReadDevelopmentConfig();
    void ReadVersionText();
    void RegisterMainWindowValues();
    void ReadDropCountMaxima();
    void SelectStartProfile();
    void StopThreads();

    // Dispatcher.
    bool RunScannerCommand(std::uint32_t id);
    bool RunToggle(std::uint32_t id);
    bool RunPreset(std::uint32_t id);
    bool RunProfileSelect(std::uint32_t id);
    bool RunPage(std::uint32_t id, ISystemPage* page);
    bool RunService(std::uint32_t id);
    void ApplyPreset(std::int32_t& field, std::int32_t& undo, std::int32_t preset);
    void SendOrDrop(std::string_view text);
    void ExportSettingsToStick();
    void ImportSettingsFromStick();
    void ExportEventLogToStick();
    void CalibrateTouch();

    // Log-on.
    // The user choice page in log-on mode; 1 when it ended with OK.
    int RunLogOnChoice(HWND parent);
    // The box of a refused log-on (result of the user store); returns 0.
    int RefuseLogOn(int result);
    void RunLogOnBox(WStringView textKey);
    // What follows a log-on: profile `profile` (negative: the account's start profile) of the
    // profiles from `source` becomes current, the settings follow, the subtitle shows the name.
    void CompleteLogOn(WStringView displayText, std::int32_t profile, StickProfileSource source, bool storeProfile);

    // Stick.
    // The stick in use (-1 none): the state and the folder table together.
    void SetStickIndex(std::int32_t index);
    // Whether the scanner's export or import worker runs (the stick's then wait).
    bool IsScannerTransferRunning() const;
    void CheckStickFiles();
    void StartScannerExport();
    void StartScannerImport();
    void RemoveRestartFiles();

    // Command state.
    std::uint32_t AccountState(std::uint32_t id);
    std::uint32_t ProfileState(std::uint32_t id, const CProfileData& profile);
    std::uint32_t ComposedState(std::uint32_t id, const CProfileData& profile);
    std::uint32_t CheckIdState();
    void ApplyTexts(ICommandButton& button, std::uint32_t state);
    // Every registered button, or those of one content identifier.
    void RefreshButtons(PaintHold hold, std::optional<std::uint32_t> onlyId);

    // Settings push (CSystemSettingsPush.cpp).
    class SettingsPush;
    friend class SettingsPush;

    // Synchronous reads: registers an event with the value (clearing it), sends the request and
    // waits at most 1000 ms; true when the answer arrived (the caller then reads the value).
    bool WaitForAnswer(CSharedValueBase& value, std::string_view request);
    void SendCheckIdWithoutWaiting();
    // Scanner identifiers run from 1 to 9999.
    static bool IsScannerIdInRange(std::int32_t id) { return id >= 1 && id <= 9999; }
    void ArmTempIdTimer(std::int32_t milliseconds) { m_tempIdTimer.Arm(milliseconds); }

    // Members, in the order of construction.
    CSystemSetup m_setup;
    const platform::IClock* m_clock;
    IMainWindow* m_mainWindow = nullptr;
    std::atomic<HWND> m_mainHandle{0};
    ISystemUi* m_ui = nullptr;
    IUpdaterHandOver* m_handOver = nullptr;
    CSystemData m_systemData;
    CProfileList m_profiles;
    std::unique_ptr<IThemeLayouts> m_themeLayouts;
    CTextResources m_texts;
    CUserStore m_users;
    std::unique_ptr<IImageCache> m_imageCache;
    CErrorList m_errorList;
    CMainCommandLineInfo m_commandLine;
    CScannerModel m_scannerModel;
    CConfigFile m_settings;
    CConfigFile m_dataBackup;
    AnswerValues m_values;
    CSystemScanHost m_host;
    CBusyPoster m_busyPoster;
    CScanLink m_link;
    CStorageMonitor m_storageMonitor;
    CEventLog m_eventLog;
    COneShotTimer m_powerDownTimer;
    COneShotTimer m_imageGuardTimer;
    COneShotTimer m_tempIdTimer;
    CSettingsExportThread m_stickExport;
    CSettingsImportThread m_stickImport;
    CSettingsExportThread m_scannerExport;
    CSettingsImportThread m_scannerImport;
    std::unordered_map<HWND, ISystemPage*> m_pages;
    std::unordered_map<std::uint32_t, ICommandButton*> m_buttons;

    // Scanner-facing state.
    std::int32_t m_motorVersion = 1;
    std::optional<std::int32_t> m_speedLimit;
    std::int32_t m_stateShown = -1;
    std::uint32_t m_stateWord = 0;
    std::int32_t m_doubleFeedOnce = 0;
    std::int32_t m_separationOnce = 0;
    std::int32_t m_paperClipOnce = 0;
    std::int32_t m_stopEndPending = 0;
    bool m_lifeCountPollSet = false;
    std::uint32_t m_lifeCountPollTick = 0;
    std::array<std::int32_t, 2> m_dropCountMax{kDefaultDropCountMax, kDefaultDropCountMax};
    std::uint32_t m_lastMessageTime = 0;
    std::optional<std::uint32_t> m_lastAcceptedPress;
    std::array<WString, 2> m_shownTexts;
    std::array<std::int32_t, 5> m_shownCounters{};
    std::int32_t m_powerOnScanBase = 0;
    std::int32_t m_scanCountAtLastError = 0;
    StickState m_stick;
    std::int32_t m_openMenus = 0;
    std::int32_t m_openDialogs = 0;
    LogInPageRecord m_logInPage;
    std::int32_t m_feederModeUndo = -1;
    std::int32_t m_speedUndo = -1;
    std::int32_t m_scannerId = -1;
    std::int32_t m_scannerIdCheck = -1;
    std::int32_t m_tempIdState = 0;
    bool m_tempIdConfirmed = false;
    bool m_checkIdInFlight = false;
    std::uint32_t m_checkIdSentTick = 0;
    std::vector<CImageTransferState> m_imageRequests;
    std::vector<std::uint8_t> m_imageBuffer;
    SettingsSentCache m_sent;
    std::vector<std::string_view> m_unsent;  // commands (their prefixes) that the link refused
    CCommandText m_commandText;
    std::string m_peerAddress;
    std::vector<WString> m_pendingNotes;  // notes of the start before the event log runs
    WString m_versionText;
    int m_paintHold = 0;
    bool m_started = false;
    bool m_sortPageOpen = false;
    std::optional<std::uint32_t> m_sortStopTick;
};
