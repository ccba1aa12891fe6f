// The USB stick in use, the settings transfer with the scanner as far as the core runs it, and
// the two ends of a restart: the event the Updater waits on and the resumption afterwards.

#include "core/SystemFixture.h"

#include "core/ContentIds.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/FolderTree.h"
#include "platform/text/Encoding.h"
#include "platform/sync/CNamedEvent.h"
#include "support/GatedFileStep.h"

#include <chrono>
#include <thread>

using namespace systemtest;

namespace {

using Lines = std::vector<std::string>;

class StickTest : public SystemTest {
protected:
    void Arrive(std::uint32_t mask) { System().OnStickArrived(&mask); }
    // A stick folder ("\Festplatte", "\Festplatte2", ...) with some of its three files.
    void MakeStick(int bit, bool update, bool zip, bool configuration)
    {
        const WString root = bit == 0 ? WString(u"\\Festplatte") : u"\\Festplatte" + WString(1, u'1' + bit);
        ASSERT_TRUE(Root().MakeFolder(root + u"\\Updates"));
        ASSERT_TRUE(Root().MakeFolder(root + u"\\User"));
        if (update) {
            ASSERT_TRUE(Root().MakeFile(root + u"\\Updates\\update.txt", "x"));
        }
        if (zip) {
            ASSERT_TRUE(Root().MakeFile(root + u"\\Updates\\Setting.zip", "x"));
        }
        if (configuration) {
            ASSERT_TRUE(Root().MakeFile(root + u"\\User\\Configuration.txt", "Account.Name=Nobody\r\n"));
        }
    }
    struct Seen {
        std::int32_t index;
        bool update;
        bool zip;
        bool configuration;
        WString updatesFolder;
        bool operator==(const Seen&) const = default;
    };
    Seen Now()
    {
        const StickState& s = System().Stick();
        return {s.index, s.hasUpdate, s.hasSettingZip, s.hasConfiguration, BuildFolderPath(Folder::StickUpdates)};
    }
    void SetTransfer(std::int32_t state, std::int32_t openNumber = 0)
    {
        CSettingsTransferState t;
        t.state = state;
        t.openNumber = openNumber;
        System().Values().settingsTransfer.Set(t);
    }
    std::int32_t TransferState() { return System().Values().settingsTransfer.Read().state; }
    // Waits (bounded) for the worker's notification.
    bool WaitForPost(UINT id, LPARAM value)
    {
        for (int i = 0; i < 2000; ++i) {
            for (const auto& post : m_poster.Commands()) {
                if (post.Id() == id && post.lParam == value) {
                    return true;
                }
            }
            (void)m_poster.WaitForCount(m_poster.Commands().size() + 1, std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(StickTest, TheStickInUseFollowsArrivalsAndRemovals)
{
    Start();
    ASSERT_EQ(System().Users().LogOnService(), LOGON_OK);  // the stick functions are the service's
    CRecordingButton update(Cid::Update);
    update.m_enabled = false;
    System().RegisterButton(1, &update);
    EXPECT_EQ(Now(), (Seen{-1, false, false, false, u""}));
    System().OnStickArrived(nullptr);
    Arrive(0x10);  // no stick bit
    EXPECT_EQ(Now().index, -1);

    // "\Festplatte3" alone is stick 2; "\Festplatte" going away (it never came) keeps it.
    MakeStick(2, true, false, false);
    Arrive(0x4);
    EXPECT_EQ(Now(), (Seen{2, true, false, false, u"\\Festplatte3\\Updates\\"}));
    System().OnStickRemoved(0x1);
    EXPECT_EQ(Now().index, 2);
    EXPECT_TRUE(update.m_enabled);  // the buttons were refreshed

    // A newer stick becomes the one in use; when it goes, the older one still mounted takes
    // over with its own files.
    MakeStick(0, false, true, false);
    Arrive(0x1);
    EXPECT_EQ(Now(), (Seen{0, false, true, false, u"\\Festplatte\\Updates\\"}));
    System().OnStickRemoved(0x1);
    EXPECT_EQ(Now(), (Seen{2, true, false, false, u"\\Festplatte3\\Updates\\"}));
    System().OnStickRemoved(0x4);
    EXPECT_EQ(Now(), (Seen{-1, false, false, false, u""}));
    EXPECT_FALSE(update.m_enabled);
    System().UnregisterButton(1);
}

TEST_F(StickTest, TheThreeFlagsFollowTheFiles)
{
    Start();
    MakeStick(1, false, false, true);
    Arrive(0x2);
    EXPECT_EQ(Now(), (Seen{1, false, false, true, u"\\Festplatte2\\Updates\\"}));
    ASSERT_TRUE(Root().MakeFile(u"\\Festplatte2\\Updates\\Setting.zip", "exported"));
    EXPECT_TRUE(System().CheckSettingZipOnStick());
    ASSERT_TRUE(Root().MakeFile(u"\\Festplatte2\\Updates\\update.txt", "x"));
    EXPECT_TRUE(System().CheckUpdateOnStick());
    EXPECT_EQ(Now(), (Seen{1, true, true, true, u"\\Festplatte2\\Updates\\"}));
}

TEST_F(StickTest, ScannerExportRunsOnItsOwnWorkerAndOffersTheArchive)
{
    Start();
    SetTransfer(1);
    System().RunSettingsTransfer(true);
    EXPECT_EQ(TransferState(), 2);
    ASSERT_TRUE(WaitForPost(CmdId::SettingsExportDone, 5));
    // The link's worker query sees it, and the stick's transfers wait for it.
    const std::int64_t size = QueryFileSize(u"\\Temp\\SettingExport.zip");
    ASSERT_GT(size, 0);
    System().RunSettingsTransfer(true);
    const CSettingsTransferState offered = System().Values().settingsTransfer.Read();
    EXPECT_EQ(offered.state, 3);
    EXPECT_EQ(offered.size, size);
    EXPECT_EQ(offered.blocks, (size + 999) / 1000);

    // A failed or empty export ends the transfer.
    SetTransfer(2);
    System().RunSettingsTransfer(false);
    EXPECT_EQ(TransferState(), 0);
    SetTransfer(2);
    ASSERT_TRUE(Root().MakeFile(u"\\Temp\\SettingExport.zip", ""));
    System().RunSettingsTransfer(true);
    EXPECT_EQ(TransferState(), 0);
    // Other states stay as they are.
    for (std::int32_t state : {0, 3, 4}) {
        SetTransfer(state);
        System().RunSettingsTransfer(true);
        EXPECT_EQ(TransferState(), state);
    }
}

TEST_F(StickTest, ScannerImportHandsOverWithItsFlagsOrReportsTheFailure)
{
    Start();
    CRecordingHandOver handOver;
    System().SetUpdaterHandOver(&handOver);
    const struct {
        std::int32_t openNumber;
        bool unpacked;
        bool handOverStarts;
        std::vector<std::uint32_t> starts;
        Lines lines;
    } rows[] = {
        {0, true, true, {63}, {}},
        {0x21, true, true, {0x21}, {}},
        {0x21, false, true, {}, {"DSETWRST:1"}},
        {0x21, true, false, {0x21}, {"DSETWRST:1"}},  // the Updater did not take over
    };
    for (const auto& row : rows) {
        handOver.m_starts.clear();
        handOver.m_result = row.handOverStarts;
        ASSERT_TRUE(Root().MakeFile(u"\\Temp\\Settings\\DataUser.dat.1", "imported"));
        SetTransfer(6, row.openNumber);
        System().RunSettingsTransfer(row.unpacked);
        EXPECT_EQ(TransferState(), 0);
        EXPECT_EQ(handOver.m_starts, row.starts);
        EXPECT_EQ(TakeLines(), row.lines);
        // A failed hand-over leaves no half-used import behind.
        EXPECT_EQ(Root().Exists(u"\\Temp\\Settings"), row.handOverStarts || !row.unpacked);
    }
    // Without a hand-over nothing starts, and a restore leaves no import behind either.
    System().SetUpdaterHandOver(nullptr);
    EXPECT_FALSE(System().StartUpdater(0));
    ASSERT_TRUE(Root().MakeFile(u"\\Temp\\Settings\\DataUser.dat.1", "imported"));
    EXPECT_FALSE(System().StartUpdater(63));
    EXPECT_FALSE(Root().Exists(u"\\Temp\\Settings"));

    // State 5: the archive is unpacked by the scanner's own import worker (this one is damaged).
    ASSERT_TRUE(Root().MakeFile(u"\\Temp\\SettingImport.zip", "not an archive"));
    SetTransfer(5, 0x21);
    System().RunSettingsTransfer(true);
    EXPECT_EQ(System().Values().settingsTransfer.Read(), (CSettingsTransferState{6, 0, 0x21, 0, 0}));
    EXPECT_TRUE(WaitForPost(CmdId::SettingsImportDone, 4));
}

TEST_F(StickTest, WorkersThatCannotStartEndTheTransfer)
{
    m_mainWindow.m_handle = 0;  // no window to report to: the workers refuse to start
    Start();
    SetTransfer(1);
    System().RunSettingsTransfer(true);
    EXPECT_EQ(TransferState(), 0);
    EXPECT_EQ(TakeLines(), Lines{});
    SetTransfer(5, 0x21);
    System().RunSettingsTransfer(true);
    EXPECT_EQ(TransferState(), 0);
    EXPECT_EQ(TakeLines(), Lines{"DSETWRST:1"});
}

TEST_F(StickTest, StickTransfersWaitWhileTheScannersRuns)
{
    Start();
    ASSERT_EQ(System().Users().LogOnService(), LOGON_OK);  // the stick functions are the service's
    MakeStick(0, false, true, false);
    Arrive(0x1);
    {
        CGatedFileStep gate(u"Info.txt");
        SetTransfer(1);
        System().RunSettingsTransfer(true);
        ASSERT_TRUE(gate.WaitUntilReached());
        EXPECT_TRUE(System().IsSettingsWorkerRunning());
        System().OnCommand(Cid::SettingsExport, nullptr, CommandNotify::Click);
        System().OnCommand(Cid::SettingsImport, nullptr, CommandNotify::Click);
        EXPECT_EQ(m_ui.m_calls, Lines{});  // neither stick worker started
    }
    ASSERT_TRUE(WaitForPost(CmdId::SettingsExportDone, 5));
    // The worker ends right after its notification; nothing signals its end but its state.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (System().IsSettingsWorkerRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(System().IsSettingsWorkerRunning());
    System().OnCommand(Cid::SettingsExport, nullptr, CommandNotify::Click);
    EXPECT_EQ(m_ui.m_calls, Lines{"ShowUsbStickBox 15"});
}

// The other way round: a stick transfer that started between the scanner's request and its
// start keeps the scanner's workers from starting, as they would share the files in "\Temp\".
TEST_F(StickTest, TheScannersTransferDoesNotStartWhileAStickTransferRuns)
{
    Start();
    ASSERT_EQ(System().Users().LogOnService(), LOGON_OK);
    MakeStick(0, false, true, false);
    Arrive(0x1);
    {
        CGatedFileStep gate(u"Info.txt");
        System().OnCommand(Cid::SettingsExport, nullptr, CommandNotify::Click);
        ASSERT_TRUE(gate.WaitUntilReached());
        SetTransfer(1);
        System().RunSettingsTransfer(true);
        EXPECT_EQ(TransferState(), 0);
        SetTransfer(5, 0x21);
        System().RunSettingsTransfer(true);
        EXPECT_EQ(TransferState(), 0);
        EXPECT_EQ(TakeLines(), Lines{"DSETWRST:1"});
    }
    ASSERT_TRUE(WaitForPost(CmdId::SettingsExportDone, CSettingsWorker::kModeStick | 1));
}

TEST_F(StickTest, RebootFinishedIsSetOnlyWhenTheUpdaterMadeIt)
{
    Start();
    System().SignalRebootFinished();  // nobody holds it: nothing happens
    auto event = platform::CNamedEvent::Create(u"Updater_ReBootFinished");
    ASSERT_TRUE(event);
    EXPECT_FALSE(event.value.IsSet());
    System().SignalRebootFinished();
    EXPECT_TRUE(event.value.IsSet());
}

TEST_F(StickTest, ResumeAfterARestartTellsTheScannerFirstAndRemovesTheRestartFiles)
{
    for (const char16_t* reboot : {u"", u"-reboot:33"}) {
        SCOPED_TRACE(platform::WideToUtf8(reboot));
        FreshRoot();
        ASSERT_TRUE(Root().MakeFile(u"\\Temp\\Settings\\DataUser.dat.1", "imported"));
        ASSERT_TRUE(Root().MakeFile(u"\\Temp\\ReBoot.txt", "script"));
        Start();
        const std::vector<WString> arguments = {reboot};
        System().CommandLine().ParseArguments(arguments);
        m_poster.Clear();
        System().ResumeAfterReboot();
        const bool restarted = WString(reboot) != u"";
        EXPECT_EQ(TakeLines(), restarted ? Lines{"DSETWRST:0"} : Lines{});
        std::vector<UINT> posted;
        for (const auto& post : m_poster.Commands()) {
            posted.push_back(post.Id());
        }
        EXPECT_EQ(posted, restarted ? std::vector<UINT>{CmdId::SendAll} : std::vector<UINT>{});
        EXPECT_EQ(Root().Exists(u"\\Temp\\Settings"), !restarted);
        EXPECT_EQ(Root().Exists(u"\\Temp\\ReBoot.txt"), !restarted);
    }
}

}  // namespace
