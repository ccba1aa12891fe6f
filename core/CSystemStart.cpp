// Construction, the start sequence, the stop sequence and the small services of the central
// system object.

#include "core/CSystem.h"

#include "core/ContentIds.h"
#include "core/ICommandButton.h"
#include "core/IImageCache.h"
#include "core/IMainWindow.h"
#include "core/IScanSender.h"
#include "core/ISystemPage.h"
#include "core/ISystemUi.h"
#include "core/IThemeLayouts.h"
#include "foundation/runtime/EventNumbers.h"
#include "foundation/util/AlignRect.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/CVersionInfo.h"
#include "foundation/util/IMessagePoster.h"
#include "platform/sys/Clock.h"
#include "platform/text/Encoding.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"

#include <algorithm>
#include <cstdint>

namespace {

// A plain pointer that owns nothing. It is atomic, so a thread that calls Instance() gets either
// null or the pointer last stored, never a half-written one.
std::atomic<CSystem*> g_instance{nullptr};

constexpr std::size_t kPageBuckets = 101;
constexpr std::size_t kButtonBuckets = 1031;
// The image cache limits keep an order: the eviction target is half the arena and the warning
// level five eighths of it, so both stay below the arena size when one is changed.
constexpr std::uint32_t kImageArenaSize = 0x1000000;
constexpr std::uint32_t kImageEvictionTarget = 0x800000;
constexpr std::uint32_t kImageWarningLevel = 0xA00000;
constexpr std::uint32_t kImageEntries = 512;
// The filter of the accounts whose profile pairs are loaded at start.
constexpr std::uint32_t kStartPairFilter = 0xF07;

// A failed format gives an empty string, so a note built from it is still written, only without
// its number.
WString Decimal(std::int32_t value) { return platform::Format(u"%d", value).value_or(WString()); }

// The link keeps working with these objects through raw pointers, so they must outlive it. The
// constructor passes its own members and the system itself.
LinkOptions MakeLinkOptions(IBusyIndicator* busy, ILinkEventLog* log, const platform::IClock* clock, IScanHost* host)
{
    LinkOptions options;
    options.busy = busy;
    options.log = log;
    options.clock = clock;
    options.handlerHost = host;
    return options;
}

}  // namespace

// Returns 1 only when the text differed and was replaced. Equal text leaves the target untouched,
// which lets a caller skip work that depends on a change.
int SetTextIfChanged(WString& target, WStringView text)
{
    if (target == text) {
        return 0;
    }
    target = WString(text);
    return 1;
}

// The parameter is moved into m_setup first, and the later initialisers read m_setup, since the
// parameter is then empty of what was moved. Members are initialised in the order the class
// declares them, so m_setup must be declared before the members that use it.
CSystem::CSystem(CSystemSetup setup)
    : m_setup(std::move(setup)),
      m_clock(m_setup.clock),
      m_ui(m_setup.ui),
      m_systemData(u"\\NandFlash\\Brindlewick\\DataSystem.dat"),
      m_themeLayouts(std::move(m_setup.themeLayouts)),
      m_users(u"\\NandFlash\\Brindlewick\\DataUser.dat"),
      m_imageCache(std::move(m_setup.imageCache)),
      m_host(*this),
      m_link(ScanLinkSetup{MakeLinkOptions(&m_busyPoster, this, m_clock, &m_host), ThreadFlavor::Main, this}),
      m_storageMonitor(&m_eventLog),
      m_eventLog(m_setup.eventLogBusyWaitMs),
      m_imageBuffer(kImageBufferSize),
      m_peerAddress(kDefaultScannerAddress)
{
    m_pages.reserve(kPageBuckets);
    m_buttons.reserve(kButtonBuckets);
    m_profiles.SetMessenger(this);
    m_profiles.SetUserFolders(&m_users);
    m_profiles.SetCurrentListener(this);
    m_errorList.SetMessenger(this);
    m_users.SetLog(this);
    // The address is handed over, not the value: the record is loaded only in Start, and the unit
    // system read through this pointer is then the loaded one. The record must therefore stay at
    // the same address.
    m_texts.SetMeasurementSource(&m_systemData.Record().measurementSystem);
    if (m_themeLayouts != nullptr) {
        m_texts.SetKeypadLookReader(m_themeLayouts->KeypadLookReader());
    }
    CTextResources::SetCurrent(&m_texts);
    SetDecimalPointSource(&m_texts);
}

CSystem::~CSystem()
{
    // Threads end first, because the link and the storage monitor hold pointers to this object or
    // its members, which are destroyed right after this body.
    StopThreads();
    SetDecimalPointSource(nullptr);
    // The global pointer is cleared only while it still names this object; another system
    // published in the meantime stays. The local copy is needed because a failed exchange
    // overwrites its expected value.
    CSystem* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

CSystem* CSystem::Instance() { return g_instance.load(); }

void CSystem::SetInstance(CSystem* system) { g_instance.store(system); }

// A clock given in the setup replaces the platform's. The count has 32 bits and wraps to 0, so an
// elapsed time must be taken by unsigned subtraction, which stays right across the wrap.
std::uint32_t CSystem::Now() const { return m_clock != nullptr ? m_clock->TickCount() : platform::GetTickCount(); }

// The order matters: the log runs before notes are written, the settings and the system record are
// loaded before the model, theme and drop maxima that come from them, and the accounts before the
// profiles. Failures to open or load are passed over, so the result is 1 on every path. A null
// main window is allowed and counts as handle 0.
int CSystem::Start(IMainWindow* mainWindow)
{
    // Must run before the links open, because it can change the peer address. The log is not
    // running yet, so its notes are collected in m_pendingNotes.
    ReadDevelopmentConfig();
    ReadVersionText();
    m_mainWindow = mainWindow;
    const HWND window = mainWindow != nullptr ? mainWindow->Handle() : 0;
    // Stored before RegisterMainWindowValues, which subscribes nothing while the handle is 0.
    m_mainHandle.store(window);
    m_busyPoster.SetWindow(window);

    (void)m_eventLog.Start(window, BuildFolderPath(Folder::Logging));
    m_eventLog.AddText(LogEvent::ProgramStart,
                       m_versionText.empty() ? WStringView(u"Unknown Version") : WStringView(m_versionText));
    for (const WString& note : m_pendingNotes) {
        LogNote(note);
    }
    m_pendingNotes.clear();

    // Both links are opened whatever the mode, since the scanner model that decides between them
    // is loaded only further down.
    if (m_setup.openLinks) {
        (void)m_link.Serial().Open(kScannerSerialPort);
        (void)m_link.Udp().Open(m_peerAddress, kScannerUdpPort);
    }
    RegisterMainWindowValues();
    if (m_imageCache != nullptr) {
        m_imageCache->Start(kImageArenaSize, kImageEvictionTarget, kImageWarningLevel, kImageEntries);
    }

    (void)m_settings.Load(Folder::Program, u"Settings.txt");
    (void)m_dataBackup.Load(Folder::Program, u"DataBackup.txt");
    (void)m_systemData.LoadAtStart();
    // CurrentLinkMode takes its answer from this model, so from here on the record's flag decides
    // between serial and UDP.
    m_scannerModel.LoadModel(m_systemData.Record().modelFlag);
    // An empty name and -1 mean "keep": the language comes from the record just loaded and the
    // theme from the layouts or the settings.
    SelectThemeAndLanguage({}, -1);
    ReadDropCountMaxima();

    // The count carried over from the backup file. PowerOnScanCount adds the counter reports of
    // this run to it: a base of 1200 and 30 reports give 1230. The count at the last error starts
    // at the same base, so their distance begins at 0.
    m_powerOnScanBase = m_dataBackup.GetIntDefault(u"PowerOnScan", 0);
    m_scanCountAtLastError = m_powerOnScanBase;
    m_eventLog.AddValue(LogEvent::PowerOnScanCount, static_cast<std::uint32_t>(m_powerOnScanBase));

    // The setting is a hash string, which may hold "//": it is read as written.
    WString administratorHash;
    (void)CConfigFile::ReadValueAsWritten(BuildFolderPath(Folder::Program, u"Settings.txt"),
                                          u"User.Administrator.Password", administratorHash);
    // Handed over before InitAccounts, so that the setting is in place when the accounts are set
    // up.
    m_users.SetAdministratorPasswordSetting(administratorHash);
    (void)m_users.InitAccounts();
    m_profiles.SetNotifyWindowAndLoad(window);
    SelectStartProfile();

    (void)m_storageMonitor.Start(window);
    (void)m_tempIdTimer.Start(window, CmdId::TempScannerIdTimer);
    ArmPowerDownTimer();

    // Set last: StopThreads writes the program end entry only for a start that got this far.
    m_started = true;
    return 1;
}

void CSystem::ReadDevelopmentConfig()
{
    CConfigFile config;
    // Without this file nothing changes and the peer address keeps the default from the
    // constructor.
    if (!config.Load(Folder::Parent, u"Development.cfg")) {
        return;
    }
    ApplyScannerHostConfig(config, m_peerAddress, m_setup.resolveHost, m_pendingNotes);
}

void CSystem::ReadVersionText()
{
    // Cleared first, so that a missing file, a missing entry or an empty version leaves the text
    // empty, and Start then logs "Unknown Version".
    m_versionText.clear();
    CVersionInfo info;
    WString version;
    if (info.Load(BuildFolderPath(Folder::Program, u"Brindlewick.exe")) != 0 &&
        info.GetString(u"ProductVersion", version) != 0 && !version.empty()) {
        m_versionText = u"Software " + version;
    }
}

void CSystem::RegisterMainWindowValues()
{
    const HWND window = m_mainHandle.load();
    if (window == 0) {
        return;
    }
    AnswerValues& v = m_values;
    // The values have different types, so the list holds base pointers and one loop can subscribe
    // the main window to each.
    CSharedValueBase* values[] = {&v.settingsTransfer, &v.imageTransfer, &v.lifeCounters, &v.counters, &v.scannerError,
                                  &v.patchEvent, &v.endorserText1, &v.endorserText2, &v.scannerState, &v.speedReport,
                                  &v.motorVersionReport, &v.profileRequest, &v.startupState, &v.triggerToggle,
                                  &v.tablePosition,
                                  // The answer to a "CHECKID" that the command state sent, and the end
                                  // of the start-up exchange.
                                  &v.identifierCheck, &v.startupExchangeEnd};
    for (CSharedValueBase* value : values) {
        (void)value->Subscribe(window, true);
    }
    v.inkCounters.Subscribe(window, true);
}

void CSystem::ReadDropCountMaxima()
{
    static constexpr const WChar* kKeys[2] = {u"Imprinter.Drop.Count.Max", u"Endorser.Drop.Count.Max"};
    // Index 0 is the imprinter and 1 the endorser; DropCountMax takes the same index.
    for (std::size_t head = 0; head < 2; ++head) {
        std::int32_t maximum = m_settings.GetIntDefault(kKeys[head], kDefaultDropCountMax);
        if (maximum <= 0) {
            // No ink level can be worked out from it: as if the key were missing.
            LogNote(u"Settings.txt: " + WString(kKeys[head]) + u" " + Decimal(maximum) + u" is not valid; " +
                    Decimal(kDefaultDropCountMax) + u" is used");
            maximum = kDefaultDropCountMax;
        }
        m_dropCountMax[head] = maximum;
    }
}

void CSystem::SelectStartProfile()
{
    // The logged-on account's pair and start profile (its log-on profile when one is set, else
    // its last one), as a log-on chooses them.
    CUserAccount& account = m_users.GetCurrentAccount();
    const WString name = account.GetName();
    std::int32_t profile = account.GetStartProfile();
    // Accounts of a kind below USER_KIND_DEFAULT may start only with profiles 0 to 7: a stored 7
    // stays, a stored 9 becomes 0. Other kinds keep their number.
    if (account.GetKind() < USER_KIND_DEFAULT && profile > 7) {
        profile = 0;
    }
    (void)m_profiles.AddUserProfiles(name);
    // The pair was added just above so that the selection by name can find it. If it still fails,
    // the number alone is set.
    if (!m_profiles.Select(profile, name)) {
        (void)m_profiles.SetCurrentNumber(profile);
    }
    // Profile numbers count from 0 inside the program, while this shared value counts from 1. It
    // is read back from the profiles, so it shows what was really selected.
    m_values.currentProfile.Set(m_profiles.GetCurrentNumber() + 1);

    // The iterator starts at -1 and is advanced by the call itself; a negative result ends the
    // walk.
    std::int32_t iterator = -1;
    WString user;
    while (m_users.NextAccountName(iterator, user, kStartPairFilter) >= 0) {
        (void)m_profiles.AddUserProfiles(user);
    }
}

void CSystem::StopThreads()
{
    // Every thread is asked first, so that they wind down side by side, then waited for.
    m_link.RequestStop();
    (void)m_storageMonitor.RequestStop();
    (void)m_powerDownTimer.RequestStop();
    (void)m_imageGuardTimer.RequestStop();
    (void)m_tempIdTimer.RequestStop();
    m_link.Serial().Close();
    m_link.Udp().Close();
    (void)m_storageMonitor.Stop();
    (void)m_powerDownTimer.Stop();
    (void)m_imageGuardTimer.Stop();
    (void)m_tempIdTimer.Stop();
    // The settings workers read the data files and post to the main window: they end before the
    // system does.
    (void)m_stickExport.Stop();
    (void)m_stickImport.Stop();
    (void)m_scannerExport.Stop();
    (void)m_scannerImport.Stop();
    // The log stops last, because the link and the storage monitor can write to it until they have
    // ended.
    if (m_started) {
        m_eventLog.AddText(LogEvent::ProgramEnd, u"");
    }
    (void)m_eventLog.Stop();
}

void CSystem::SelectProfile(std::int32_t number)
{
    // A number out of range is ignored, leaving the profile, the account and the shared value as
    // they were.
    if (number < 0 || number >= CProfile::kProfileCount) {
        return;
    }
    // The main window hears of the change only when the profiles accepted the number.
    if (m_profiles.SetCurrentNumber(number) && m_mainWindow != nullptr) {
        (void)m_mainWindow->SendCommand(CmdId::ProfileCommitted, number);
    }
    (void)m_users.GetCurrentAccount().SetLastProfile(number);
    m_values.currentProfile.Set(m_profiles.GetCurrentNumber() + 1);
}

void CSystem::OnCurrentProfileChanged(std::int32_t number) { m_values.currentProfile.Set(number + 1); }

// A null exception means that no page is left out, since RegisterPage never stores a null page.
// The main window is switched in either case.
void CSystem::BroadcastToWindows(bool enable, ISystemPage* excepted)
{
    // Enabling sends messages to the pages, which may open or close pages: walk a copy.
    std::vector<HWND> windows;
    windows.reserve(m_pages.size());
    for (const auto& [window, page] : m_pages) {
        if (page != excepted) {
            windows.push_back(window);
        }
    }
    for (HWND window : windows) {
        (void)platform::EnableWindow(window, enable);
    }
    if (m_mainWindow != nullptr) {
        m_mainWindow->EnableMainWindow(enable);
    }
}

// The handle is read from an atomic, so threads other than the user interface's can post here
// without a lock.
void CSystem::PostToMainWindow(UINT id, LPARAM value) { (void)PostCommand(m_mainHandle.load(), id, value); }

void CSystem::PostToWindow(HWND window, UINT id, LPARAM value) { (void)PostCommand(window, id, value); }

// Unlike the two posts above, this waits until the window has handled the command and returns its
// result; a zero handle gives 0.
LRESULT CSystem::SendToWindow(HWND window, UINT id, LPARAM value)
{
    return window != 0 ? platform::SendMessage(window, WM_COMMAND, MakeCommandWParam(id, 0), value) : 0;
}

// Registering a window again replaces its page. The table stores a bare pointer, so a page must be
// unregistered before it is destroyed, or FindPage would return a dead one.
void CSystem::RegisterPage(HWND window, ISystemPage* page)
{
    if (window != 0 && page != nullptr) {
        m_pages[window] = page;
    }
}

void CSystem::UnregisterPage(HWND window) { m_pages.erase(window); }

ISystemPage* CSystem::FindPage(HWND window) const
{
    const auto found = m_pages.find(window);
    return found != m_pages.end() ? found->second : nullptr;
}

// The same rule as for pages: the table does not own the button, and a repeated serial replaces
// the earlier entry.
void CSystem::RegisterButton(std::uint32_t serial, ICommandButton* button)
{
    if (button != nullptr) {
        m_buttons[serial] = button;
    }
}

void CSystem::UnregisterButton(std::uint32_t serial) { m_buttons.erase(serial); }

ICommandButton* CSystem::FindButton(std::uint32_t serial) const
{
    const auto found = m_buttons.find(serial);
    return found != m_buttons.end() ? found->second : nullptr;
}

void CSystem::SelectThemeAndLanguage(WStringView themeName, int language)
{
    SystemRecord& record = m_systemData.Record();
    if (language < 0) {
        language = record.language;
    }
    record.language = language;
    // Two hexadecimal digits: language 10 reads the key "Language.0A.Theme.Cfg".
    const WString prefix = platform::Format(u"Language.%02X", language).value_or(WString());

    // The name given wins, then the theme already loaded, then the "Theme.Name" setting, and
    // "Metal" when that is missing too. A language change alone thus keeps the present theme.
    WString theme(themeName);
    if (theme.empty() && m_themeLayouts != nullptr) {
        theme = m_themeLayouts->LoadedThemeName();
    }
    if (theme.empty()) {
        theme = m_settings.GetTextDefault(u"Theme.Name", u"Metal");
    }
    const WString themeFile = m_settings.GetTextDefault(prefix + u".Theme.Cfg", u"Cfg.thm");

    // Pages are destroyed before the layouts and texts they draw with are replaced, and pending
    // messages are handled in between. They come back only if there were pages before, so the call
    // in Start does not create them early.
    bool hadPages = false;
    if (m_mainWindow != nullptr) {
        hadPages = m_mainWindow->DestroyPages();
        (void)platform::PumpMessages();
    }
    if (m_themeLayouts != nullptr && !m_themeLayouts->Load(theme, themeFile)) {
        // The panel has nothing to draw with: every position, colour and image is missing.
        LogNote(u"Theme \"" + theme + u"\": \"" + themeFile + u"\" cannot be loaded; every layout keeps its defaults");
    }
    (void)m_texts.SelectLanguage(language);
    if (hadPages) {
        m_mainWindow->CreatePages();
    }
}

POINT CSystem::GetLogoPosition(const RECT& rect) const
{
    const SIZE cell = m_themeLayouts != nullptr ? m_themeLayouts->LogoCellSize() : SIZE{};
    RECT logo{0, 0, cell.cx, cell.cy};
    AlignRect(rect, logo, AlignLeft | AlignVCenter);
    return POINT{logo.left, logo.top};
}

void CSystem::ArmPowerDownTimer()
{
    const SystemRecord& record = m_systemData.Record();
    // A delay of 0 minutes (only a damaged record holds one; the page takes 1 to 240) would bring
    // the turn-off box at once and again after every Cancel: it counts as off.
    if (record.powerDownOn == 0 || record.powerDownDelay == 0) {
        m_powerDownTimer.Arm(COneShotTimer::Disarmed);
        return;
    }
    // In 64 bits: a stored delay above 35791 minutes (a damaged record) does not fit 32-bit
    // milliseconds, and waits the longest a timer can instead of wrapping to a negative delay.
    constexpr std::int64_t kMinute = 60000;
    // For example, 10 minutes give 600000 ms. 35791 minutes are the last to fit, at 2147460000;
    // 35792 are cut to INT32_MAX.
    const std::int64_t delay = std::min<std::int64_t>(record.powerDownDelay * kMinute, INT32_MAX);
    m_powerDownTimer.Arm(static_cast<std::int32_t>(delay));
}

// The parts are joined without a separator, so the folder must end with one. An unknown folder
// gives an empty path, not a bare file name that would be taken as relative.
WString CSystem::GetUserFolderPath(WStringView userName, WStringView fileName) const
{
    const WString folder = m_users.GetUserFolder(userName);
    return folder.empty() ? WString() : folder + WString(fileName);
}

bool CSystem::IsLinkUsable() const
{
    // A sender from the setup takes the place of the link in Send, so the state of the ports does
    // not matter then.
    if (m_setup.sender != nullptr) {
        return true;
    }
    return CurrentLinkMode() == LinkMode::Udp ? m_link.Udp().IsOpen() : m_link.Serial().IsOpen();
}

// False means that the line was refused. The scanner identifier and the settings push change their
// state only after true, so this result must stay exact.
bool CSystem::Send(std::string_view text)
{
    return m_setup.sender != nullptr ? m_setup.sender->Send(text) : m_link.Send(text);
}

void CSystem::SendOrDrop(std::string_view text)
{
    // A line that the link refuses is dropped, as the link drops what it cannot queue.
    (void)Send(text);
}

std::int32_t CSystem::PowerOnScanCount() const
{
    return m_powerOnScanBase + static_cast<std::int32_t>(m_values.words.counterReports.load());
}

std::int32_t CSystem::InkLevel(std::int32_t head) const
{
    return head == 0 || head == 1 ? m_values.words.inkLevels[static_cast<std::size_t>(head)].load() : 0;
}

std::int32_t CSystem::DropCountMax(std::int32_t head) const
{
    return head == 0 || head == 1 ? m_dropCountMax[static_cast<std::size_t>(head)] : 0;
}

void CSystem::OpenInkLevelPage(HWND parent)
{
    if (m_ui != nullptr) {
        (void)m_ui->OpenCommandPage(Cid::PageInkLevel, parent);
    }
}

void CSystem::OnAccountNameRefused(WStringView name)
{
    // Goes through LogNote, because a refused name may hold control characters.
    LogNote(u"User store: the account name \"" + WString(name) + u"\" is not usable and was refused");
}

LinkMode CSystem::CurrentLinkMode() const
{
    return m_scannerModel.GetLinkMode() != 0 ? LinkMode::Udp : LinkMode::Serial;
}

void CSystem::AddRequestTimeout(std::string_view requestText)
{
    // The request is a byte string in code page 1252 and is widened for the log, which takes wide
    // text.
    m_eventLog.AddText(LogEvent::RequestTimeout, platform::Cp1252ToWide(requestText));
}

void CSystem::LogNote(WStringView text)
{
    // Notes quote installation files and account names: a control character in them must not
    // start a line of its own in the log.
    WString printable(text);
    // Replaced one for one, so the length stays: a line feed becomes "?", while letters such as
    // "ä", above 0x9F, are kept.
    for (WChar& c : printable) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            c = u'?';
        }
    }
    m_eventLog.AddText(LogEvent::SystemNote, printable);
}
