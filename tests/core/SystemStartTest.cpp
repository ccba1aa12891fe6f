/*
 * Starts the central system under varied files and records, then checks what it selects, logs,
 * posts and answers. Each test prepares files or accounts first, because the start reads them, and
 * then acts through the system's own objects. Results come back through the recording window and
 * poster, the log file, or Ask, which passes a scanner request through a separate link engine to
 * the system's handlers. The theme tests build their own setup because the fixture's Start passes
 * no theme layouts.
 */
#include "core/SystemFixture.h"

#include "foundation/link/CLinkEngine.h"
#include "foundation/link/ILinkTransport.h"
#include "platform/sys/VersionNote.h"

#include <climits>
#include <cstdint>
#include <filesystem>

// This test program carries a version record, which the start reads from a copy of it.
BW_VERSION_NOTE(2, 5, 17, 0x0409, 0x04B0, "2.5.17");

using namespace systemtest;

namespace {

using Lines = std::vector<std::string>;

// Resolves one name without any network lookup. Every other name gives nullopt, which is how the
// "nowhere" row reaches its fallback to the configured address.
std::optional<platform::Ipv4Address> FakeResolve(std::string_view name)
{
    return name == "scanner" ? platform::ParseIpv4("127.0.0.77") : std::nullopt;
}

// Keeps the engine's outgoing frames in memory and reports each write as successful, so Ask can
// read the answer as soon as the bytes have been handled.
class CRecordingTransport final : public ILinkTransport {
public:
    bool WriteFrame(std::string_view frame) override
    {
        m_frames.emplace_back(frame);
        return true;
    }
    std::vector<std::string> m_frames;
};

class CRecordingThemes final : public IThemeLayouts {
public:
    explicit CRecordingThemes(std::vector<std::string>* loads) : m_loads(loads) {}
    bool Load(WStringView name, WStringView file) override
    {
        // The name is stored before the result is decided, so LoadedThemeName also reports a theme
        // whose load failed.
        m_name = WString(name);
        m_loads->push_back(std::string(name.begin(), name.end()) + " " + std::string(file.begin(), file.end()));
        // The size after the push is the number of this load. With m_failingLoad at 1 the first
        // call compares 1 with 1 and fails, and the second compares 2 with 1 and succeeds. The
        // value 0 never matches because the size is at least 1 here.
        return m_loads->size() != m_failingLoad;
    }
    WString LoadedThemeName() const override { return m_name; }
    SIZE LogoCellSize() const override { return SIZE{120, 40}; }

    std::size_t m_failingLoad = 0;  // the 1-based load that fails, 0 none

private:
    // Borrowed from the test, which goes on reading the list after this object has been moved into
    // the setup.
    std::vector<std::string>* m_loads;
    WString m_name;
};

class SystemStartTest : public SystemTest {
protected:
    bool LogHas(const std::string& text)
    {
        for (const std::string& line : LogLines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The answer that the scanner's request gets from the system's handlers.
    std::string Ask(std::string_view request)
    {
        // A new engine and transport are made for each request, so no frame from an earlier call
        // can be taken for the answer. Only the handlers belong to the running system, which must
        // therefore be started. The request is framed with a line feed and a carriage return, and
        // the last frame written is returned, or an empty string if there was none.
        LinkOptions options;
        options.clock = &m_clock;
        options.handlerHost = &System().ScanHost();
        CRecordingTransport transport;
        CLinkEngine engine(options, transport);
        const std::string frame = '\n' + std::string(request) + '\r';
        engine.HandleBytes(std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()));
        return transport.m_frames.empty() ? std::string() : transport.m_frames.back();
    }
};

TEST_F(SystemStartTest, ScannerAddressFromTheDevelopmentFile)
{
    const struct {
        const char* name;
        const char* file;  // null: none
        bool realResolver;
        const char* address;
        bool note;
    } rows[] = {
        {"no file", nullptr, false, "127.0.0.2", false},
        {"address only", "UdpHostIp=127.0.0.9\r\n", false, "127.0.0.9", false},
        {"address and a resolvable name", "UdpHostIp=127.0.0.9\r\nUdpHostName=localhost\r\n", true, "127.0.0.1", false},
        {"a name wins over the address", "UdpHostIp=127.0.0.9\r\nUdpHostName=scanner\r\n", false, "127.0.0.77", false},
        {"a name that does not resolve", "UdpHostIp=127.0.0.9\r\nUdpHostName=nowhere\r\n", false, "127.0.0.9", false},
        {"an over-long address", "UdpHostIp=127.000.000.0000000009\r\n", false, "127.0.0.2", true},
        {"a malformed address", "UdpHostIp=127.0.0\r\n", false, "127.0.0.2", true},
        {"an address out of range", "UdpHostIp=127.0.0.300\r\n", false, "127.0.0.2", true},
        {"an empty address", "UdpHostIp=\r\n", false, "127.0.0.2", false},
        {"an address with a control character",
         "UdpHostIp=127.0.0.9\x0B"
         "01.01.2024 00:00:00 03 \r\n",
         false, "127.0.0.2", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FreshRoot();
        if (row.file != nullptr) {
            WriteDevelopmentConfig(row.file);
        }
        // Set before Start, which copies it into the setup. FreshRoot does not reset it, so each
        // row assigns it again. A null resolver leaves the lookup of "localhost" to the system
        // itself.
        m_resolver = row.realResolver ? nullptr : &FakeResolve;
        Start();
        EXPECT_EQ(System().PeerAddress(), row.address);
        // Comparing with the flag catches an unwanted note as well as a missing one.
        EXPECT_EQ(LogHas(" 04 Development.cfg: UdpHostIp"), row.note);
        // Whatever the file holds, the note stays one line of its own.
        for (const std::string& line : LogLines()) {
            EXPECT_EQ(line.find('\x0B'), std::string::npos);
        }
    }
}

TEST_F(SystemStartTest, ProgramStartEventCarriesTheVersion)
{
    Start();
    EXPECT_TRUE(LogHas(" 01 Unknown Version"));
    EXPECT_TRUE(System().VersionText().empty());

    FreshRoot();
    // On Linux this path leads to the running executable, so the copy carries the version record
    // declared above. It goes to the module path set in the folder table and has to be there
    // before Start. The first half of the test has no such file and gets "Unknown Version".
    std::filesystem::copy_file("/proc/self/exe", Root().HostPathOf(kProgramFolder + u"Brindlewick.exe"));
    Start();
    EXPECT_EQ(System().VersionText(), u"Software 2.5.17");
    EXPECT_TRUE(LogHas(" 01 Software 2.5.17"));
    // The stop logs the program's end.
    m_system.reset();
    // Read straight from the root, because LogLines needs the system that has just been destroyed.
    const std::optional<std::string> log = Root().ReadFile(kProgramFolder + u"Logging\\Log.txt");
    ASSERT_TRUE(log.has_value());
    EXPECT_NE(log->find(" 03 \r\n"), std::string::npos);
}

TEST_F(SystemStartTest, RprofReportsTheCurrentProfileAfterEveryChange)
{
    Start();
    EXPECT_EQ(Ask("RPROF"), "\nrprof:0,1\r");
    // Profile numbers count from 0 and the reply counts from 1, so 9 is reported as 10. Profile 0
    // is current after the start, so counting down makes every step a real change.
    for (std::int32_t number = 9; number >= 0; --number) {
        System().SelectProfile(number);
        EXPECT_EQ(Ask("RPROF"), "\nrprof:0," + std::to_string(number + 1) + "\r");
    }
    // Whoever changes the current profile: a log-on selects the user's last profile.
    ASSERT_TRUE(System().Users().AddUser(u"Hans", u"pw", USER_TYPE_USER));
    ASSERT_EQ(System().Users().LogOn(u"Hans", u"pw"), LOGON_OK);
    ASSERT_TRUE(System().Profiles().AddUserProfiles(u"Hans"));
    ASSERT_TRUE(System().Profiles().Select(8, u"Hans"));
    EXPECT_EQ(Ask("RPROF"), "\nrprof:0,9\r");
    // This goes through the profile store and not through SelectProfile, and the reply still
    // follows: 6 is reported as 7.
    ASSERT_TRUE(System().Profiles().SetCurrentNumber(6));
    EXPECT_EQ(Ask("RPROF"), "\nrprof:0,7\r");
}

TEST_F(SystemStartTest, StartSelectsTheLoggedOnDefaultUsersOwnPair)
{
    {
        // A separate store prepares the accounts in the data file. Its block ends before Start, so
        // the system finds them in place when it chooses the default user.
        CUserStore store(u"\\NandFlash\\Brindlewick\\DataUser.dat");
        (void)store.InitAccounts();
        ASSERT_TRUE(store.AddUser(u"Hans", u"", USER_TYPE_USER));
        (void)store.FindAccount(u"Hans").SetLastProfile(9);
        ASSERT_TRUE(store.SetDefaultUserName(u"Hans"));
    }
    Start();
    ASSERT_EQ(System().Users().GetCurrentAccount().GetName(), u"Hans");
    EXPECT_EQ(System().Profiles().GetCurrentNumber(), 9);
    EXPECT_EQ(System().CurrentProfile()->GetOwnerName(), u"Hans");
    // The answer value counts from 1, so profile 9 is held as 10.
    EXPECT_EQ(System().Values().currentProfile.Read(), 10);
}

TEST_F(SystemStartTest, StartPrefersTheDefaultUsersLogOnProfile)
{
    {
        CUserStore store(u"\\NandFlash\\Brindlewick\\DataUser.dat");
        (void)store.InitAccounts();
        ASSERT_TRUE(store.AddUser(u"Hans", u"", USER_TYPE_USER));
        (void)store.FindAccount(u"Hans").SetLastProfile(9);
        (void)store.FindAccount(u"Hans").SetStartProfile(8);
        ASSERT_TRUE(store.SetDefaultUserName(u"Hans"));
    }
    Start();
    // The log-on profile 8 wins over the last used profile 9.
    EXPECT_EQ(System().Profiles().GetCurrentNumber(), 8);
    EXPECT_EQ(System().Values().currentProfile.Read(), 9);
}

TEST_F(SystemStartTest, TheMainWindowReceivesItsValues)
{
    Start();
    AnswerValues& v = System().Values();
    v.scannerState.Set(2);
    v.counters.Set(CCounterValues{});
    v.scannerError.Set(CScannerError{17, 0, u""});
    v.identifierCheck.Set(0);
    v.startupExchangeEnd.Set(1);
    v.tablePosition.Set(2);
    v.inkCounters.Append(CInkCounters{});
    v.headCount.Set(4);  // read by the information page only
    // Eight values are set but seven ids are expected, in the order of the calls, because the head
    // count posts nothing to the main window. The exact comparison also fails if the start itself
    // had posted a command there.
    std::vector<UINT> ids;
    for (const auto& post : m_poster.Commands()) {
        if (post.window == kMainWindow) {
            ids.push_back(post.Id());
        }
    }
    EXPECT_EQ(ids, (std::vector<UINT>{524, 503, 522, 510, 550, 542, 528}));
}

TEST_F(SystemStartTest, ScannerModelRequestSwitchesTheLinkModeOnce)
{
    Start();
    EXPECT_EQ(System().CurrentLinkMode(), LinkMode::Serial);
    System().ScanHost().SetScannerModel(2);
    System().ScanHost().SetScannerModel(2);
    EXPECT_EQ(System().CurrentLinkMode(), LinkMode::Udp);
    EXPECT_EQ(System().SystemData().Record().modelFlag, 2);
    int changes = 0;
    for (const auto& post : m_poster.Commands()) {
        changes += post.window == kMainWindow && post.Id() == CmdId::ScannerModelChanged ? 1 : 0;
    }
    // The second request names the model already selected, so it must not post another change.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(System().ScanHost().IsSettingsWorkerRunning());
}

TEST_F(SystemStartTest, ThemeAndLanguage)
{
    // Written before Start, which takes the theme name from it. The layout "Large.thm" is tied to
    // language 09, so the first load still uses "Cfg.thm".
    WriteProgramFile(u"Settings.txt", "Theme.Name=Night\r\nLanguage.09.Theme.Cfg=Large.thm\r\n");
    std::vector<std::string> loads;
    CSystemSetup setup;
    setup.clock = &m_clock;
    setup.sender = &m_sender;
    setup.openLinks = false;
    setup.themeLayouts = std::make_unique<CRecordingThemes>(&loads);
    m_system = std::make_unique<CSystem>(std::move(setup));
    ASSERT_EQ(System().Start(&m_mainWindow), 1);
    EXPECT_EQ(loads, Lines{"Night Cfg.thm"});
    EXPECT_EQ(m_mainWindow.m_created, 0);  // no main screens yet
    m_mainWindow.m_hasPages = true;
    // The empty name keeps the theme "Night", and the change to language 9 brings in its own
    // layout file. As the window now has pages, its screens are created once.
    System().SelectThemeAndLanguage(u"", 9);
    EXPECT_EQ(loads, (Lines{"Night Cfg.thm", "Night Large.thm"}));
    EXPECT_EQ(System().SystemData().Record().language, 9);
    EXPECT_EQ(m_mainWindow.m_created, 1);
}

TEST_F(SystemStartTest, AFailedThemeLoadIsNotedOnceAndTheLogoSitsLeftAndCentred)
{
    std::vector<std::string> loads;
    auto themes = std::make_unique<CRecordingThemes>(&loads);
    // Set while the test still holds the object, since the setup takes ownership below. The failed
    // first load does not stop the start, which still returns 1.
    themes->m_failingLoad = 1;
    CSystemSetup setup;
    setup.clock = &m_clock;
    setup.sender = &m_sender;
    setup.openLinks = false;
    setup.themeLayouts = std::move(themes);
    m_system = std::make_unique<CSystem>(std::move(setup));
    ASSERT_EQ(System().Start(&m_mainWindow), 1);
    System().SelectThemeAndLanguage(u"", -1);  // loads again, and succeeds

    int notes = 0;
    for (const std::string& line : LogLines()) {
        notes += line.find("\"Metal\": \"Cfg.thm\" cannot be loaded") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(notes, 1);
    // The 120 x 40 logo cell, left-aligned and centred vertically.
    EXPECT_EQ(System().GetLogoPosition(RECT{10, 100, 300, 200}), (POINT{10, 130}));
}

TEST_F(SystemStartTest, UserFolderPaths)
{
    Start();
    ASSERT_TRUE(System().Users().AddUser(u"Anna Lee", u"pw", USER_TYPE_USER));
    // The space in the user name becomes an underscore in the folder name. An empty name means the
    // "Default" folder, and a name without an account gives an empty path.
    EXPECT_EQ(System().GetUserFolderPath(u"Anna Lee", u"UserProfile_01.prf"),
              kProgramFolder + u"Users\\Anna_Lee\\UserProfile_01.prf");
    EXPECT_EQ(System().GetUserFolderPath(u"", u"UserSettings.dat"),
              kProgramFolder + u"Users\\Default\\UserSettings.dat");
    EXPECT_EQ(System().GetUserFolderPath(u"Nobody", u"UserSettings.dat"), u"");
}

TEST_F(SystemStartTest, PowerDownTimerFollowsTheRecord)
{
    Start();
    EXPECT_EQ(System().PowerDownTimer().Delay(), 15 * 60000);
    // The limit lies between 35791 and 35792 minutes: 35791 * 60000 is 2147460000 and fits below
    // INT32_MAX (2147483647), while 35792 * 60000 is 2147520000 and does not.
    const struct {
        std::uint16_t on;
        std::uint16_t minutes;
        std::int32_t delay;
    } rows[] = {
        {0, 15, COneShotTimer::Disarmed},
        {1, 1, 60000},
        {1, 240, 240 * 60000},
        // A damaged record's delay of 0 minutes counts as off.
        {1, 0, COneShotTimer::Disarmed},
        {1, 35791, 35791 * 60000},
        // A damaged record's delay beyond 32-bit milliseconds waits as long as a timer can.
        {1, 35792, INT32_MAX},
        {1, 65535, INT32_MAX},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.minutes);
        System().SystemData().Record().powerDownOn = row.on;
        System().SystemData().Record().powerDownDelay = row.minutes;
        // The timer takes its delay from the record only when armed, so this follows both
        // assignments. All rows share one system, so a row that expects Disarmed after an armed
        // one also shows that the earlier delay is dropped.
        System().ArmPowerDownTimer();
        EXPECT_EQ(System().PowerDownTimer().Delay(), row.delay);
    }
}

TEST_F(SystemStartTest, ModalPagesDisableTheMainWindowAndComeBack)
{
    Start();
    CTestPage page(0x77);
    System().RegisterPage(0x77, &page);
    EXPECT_EQ(System().FindPage(0x77), &page);
    System().BroadcastToWindows(false, nullptr);
    EXPECT_FALSE(m_mainWindow.m_enabled);
    System().BroadcastToWindows(true, &page);
    EXPECT_TRUE(m_mainWindow.m_enabled);
    // The registry holds a plain pointer to a local page, while the system lives until the fixture
    // is destroyed. The page is therefore taken out before the test ends.
    System().UnregisterPage(0x77);
    EXPECT_EQ(System().FindPage(0x77), nullptr);
}

}  // namespace
