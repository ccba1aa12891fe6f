#include "PageTestBase.h"

#include "core/ContentIds.h"
#include "foundation/util/CVersionInfo.h"
#include "pages/info/CInfoLineRing.h"
#include "pages/info/CPageCfgDlgInfo.h"
#include "pages/info/InfoText.h"
#include "platform/fs/Files.h"
#include "support/ProgramInstall.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"

#include <algorithm>
#include <mutex>

namespace pagetest {
namespace {

constexpr WStringView kProgram = u"\\NandFlash\\Brindlewick\\Brindlewick.exe";
constexpr std::int32_t kGenerousMs = 20000;

// What the test's scanner answers.
struct Answers {
    bool lifeCounters = true;
    bool info = true;
    bool shutter = true;
    bool diagnosis = true;
    WString serial = u"SIM-0042";
};

class InfoPageTest : public ConfigPageTest {
protected:
    void SetUp() override
    {
        ConfigPageTest::SetUp();
        // A program with a version record stands for the panel's own.
        ASSERT_TRUE(InstallHostProgram(BW_UPDATER_PROGRAM, kProgram));
        CVersionInfo version;
        ASSERT_EQ(version.Load(kProgram), 1);
        ASSERT_EQ(version.GetString(u"ProductVersion", m_version), 1);
    }
    void TearDown() override
    {
        h.Sender().SetAnswerer(nullptr);
        // The collector filled the record under the lock; it is emptied under it too, so that
        // its end (before the page goes with the harness) is ordered before this fixture's.
        std::lock_guard lock(m_lock);
        m_sent.clear();
    }

    void Answer(const Answers& a)
    {
        h.Sender().SetAnswerer([this, a](std::string_view line) {
            if (line == "LIFECNT" || line == "RSINFO" || line == "RSHCNT" || line == "RDIAG:0") {
                std::lock_guard lock(m_lock);
                m_sent.emplace_back(line);
            }
            AnswerValues& v = h.System().Values();
            if (line == "LIFECNT" && a.lifeCounters) {
                v.lifeCounters.Set(CLifeCounters{{3725, 1234567}});
            } else if (line == "RSINFO" && a.info) {
                v.scannerInfo.Set(CScannerInfo{{u"SimCtl 1.00", a.serial, u"Simulated"}});
            } else if (line == "RSHCNT" && a.shutter) {
                v.headCount.Set(77);
            } else if (line == "RDIAG:0" && a.diagnosis) {
                v.diagnosticLines.Append(u"Self test passed");
                v.diagnosticLines.Append(u"");
                v.diagnosticLines.Append(u"\u00B6Finished");
            }
        });
    }
    std::vector<std::string> Sent()
    {
        std::lock_guard lock(m_lock);
        return m_sent;
    }

    // Opens the page and waits until the collector has ended.
    CPageCfgDlgInfo* OpenAndCollect()
    {
        auto* page = Open<CPageCfgDlgInfo>(Cid::PageInfo);
        if (page == nullptr) {
            return nullptr;
        }
        EXPECT_EQ(page->Collector().Done().Wait(kGenerousMs), platform::WaitStatus::Signalled);
        h.RunUntilIdle();
        return page;
    }
    static std::vector<WString> Listed(CPageCfgDlgInfo& page)
    {
        std::vector<WString> lines;
        for (int i = 0; i < page.List().Count(); ++i) {
            lines.push_back(page.List().EntryAt(i)->Text());
        }
        return lines;
    }
    static bool Has(const std::vector<WString>& lines, WStringView line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The stick "\Festplatte\" arrived and is in use.
    void InsertStick()
    {
        ASSERT_EQ(platform::CreateFolder(u"\\Festplatte"), platform::ERROR_SUCCESS);
        const std::uint32_t mask = 1;
        h.System().OnStickArrived(&mask);
        h.RunUntilIdle();
    }

    WString m_version;
    std::mutex m_lock;
    std::vector<std::string> m_sent;
};

TEST(InfoLineRing, HoldsSixtyThreeLinesAndDropsTheNext)
{
    CInfoLineRing ring;
    for (int i = 0; i < 63; ++i) {
        EXPECT_TRUE(ring.Push(u"line")) << i;
    }
    EXPECT_FALSE(ring.Push(u"the 64th"));
    WString line;
    ASSERT_TRUE(ring.Pop(line));
    EXPECT_TRUE(ring.Push(u"room again"));
    for (int i = 0; i < 62; ++i) {
        ASSERT_TRUE(ring.Pop(line));
    }
    ASSERT_TRUE(ring.Pop(line));
    EXPECT_EQ(line, u"room again");
    EXPECT_FALSE(ring.Pop(line));
}

TEST_F(InfoPageTest, ListsWhatTheScannerAnswersOnModelB)
{
    h.System().ScannerModel().LoadModel(1);
    Answer({});
    auto* page = OpenAndCollect();
    ASSERT_NE(page, nullptr);
    const std::vector<WString> lines = Listed(*page);
    ASSERT_GE(lines.size(), 12u);
    const std::vector<WString> head(lines.begin(), lines.begin() + 9);
    EXPECT_EQ(head, (std::vector<WString>{
                        u"Panel and scanner",
                        u"   Operating time\t1h 2m 5s",
                        u"   Documents scanned\t1,234,567",  // the English digit-group character
                        u"   Panel software\t" + m_version,
                        u"   Scanner software\tSimCtl 1.00",
                        u"   Serial number\tSIM-0042",
                        u"   Shutter movements\t77",
                        u"Panel",
                        u"   Software version\t" + m_version,
                    }));
    EXPECT_TRUE(Has(lines, u"   Deutsch\t1.0"));
    EXPECT_TRUE(Has(lines, u"   English\t1.0"));
    EXPECT_TRUE(Has(lines, u"   Metal\t1.0"));
    EXPECT_EQ(lines[lines.size() - 2], u"") << "the empty line before the diagnosis";
    EXPECT_EQ(lines.back(), u"Self test passed");
    EXPECT_TRUE(page->IsDiagnosisFinished());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"LIFECNT", "RSINFO", "RSHCNT", "RDIAG:0"}));
}

// A silent scanner: each request waits its full second and its lines are left out; model A never
// asks for the shutter count. Nothing finishes the diagnosis until the quiet time has passed.
TEST_F(InfoPageTest, ASilentScannerLeavesItsLinesOut)
{
    Answer({.lifeCounters = false, .info = false, .shutter = false, .diagnosis = false});
    auto* page = OpenAndCollect();
    ASSERT_NE(page, nullptr);
    const std::vector<WString> lines = Listed(*page);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], u"Panel and scanner");
    EXPECT_EQ(lines[1], u"   Panel software\t" + m_version);
    EXPECT_EQ(lines[2], u"Panel");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"LIFECNT", "RSINFO", "RDIAG:0"}));
    EXPECT_FALSE(page->IsDiagnosisFinished());
}

TEST_F(InfoPageTest, DatabasesThatDoNotLoadAreLeftOut)
{
    const WString languages = u"\\NandFlash\\Brindlewick\\Languages\\";
    ASSERT_EQ(platform::CreateFolder(languages + u"0A"), platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::WriteWholeFile(languages + u"0A\\Cfg.lng", platform::AsBytes("damaged")),
              platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::WriteWholeFile(languages + u"0B", platform::AsBytes("a file, no folder")),
              platform::ERROR_SUCCESS);
    Answer({.serial = u"SIM-\u00E9"});
    auto* page = OpenAndCollect();
    ASSERT_NE(page, nullptr);
    const std::vector<WString> lines = Listed(*page);
    EXPECT_TRUE(Has(lines, u"   Serial number\tSIM-\u00E9"));
    EXPECT_TRUE(Has(lines, u"   English\t1.0"));
    for (const WString& line : lines) {
        EXPECT_NE(line, u"   ") << "a database without name or version gives no line";
    }
}

TEST_F(InfoPageTest, ClosingThePageEndsACollectorThatWaits)
{
    platform::CEvent asked(platform::EventReset::Manual);
    h.Sender().SetAnswerer([&asked](std::string_view line) {
        if (line == "LIFECNT") {
            (void)asked.Set();
        }
    });
    auto* page = Open<CPageCfgDlgInfo>(Cid::PageInfo);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(asked.Wait(kGenerousMs), platform::WaitStatus::Signalled);
    ASSERT_TRUE(h.Tap(2004));  // OK while the collector waits for "lifecnt"
    h.RunUntilIdle();
    EXPECT_EQ(h.FindPage(CPageCfgDlgInfo::kDialogId), nullptr);
    const std::vector<std::string> sent = h.TakeLines();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "RSINFO"), 0) << "the stop ended the collector";
    h.Sender().SetAnswerer(nullptr);
}

// The main window took the diagnosis queue over (a scanner fault's lines go to the event log)
// while the page was open: closing the page leaves it the main window's.
TEST_F(InfoPageTest, ClosingThePageLeavesTheDiagnosisQueueOfAnotherReader)
{
    Answer({});
    auto* page = OpenAndCollect();
    ASSERT_NE(page, nullptr);
    CSharedQueue<WString>& queue = h.System().Values().diagnosticLines;
    queue.Subscribe(h.MainWindow().Handle(), false);
    ASSERT_TRUE(h.Tap(2004));
    h.RunUntilIdle();
    EXPECT_EQ(h.FindPage(CPageCfgDlgInfo::kDialogId), nullptr);
    EXPECT_TRUE(queue.Unsubscribe(h.MainWindow().Handle())) << "still the main window's";

    // Its own registration goes with the page.
    page = OpenAndCollect();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(h.Tap(2004));
    h.RunUntilIdle();
    EXPECT_FALSE(queue.HasSubscriber());
}

TEST_F(InfoPageTest, SaveWritesTheListToTheStick)
{
    Answer({});
    auto* page = OpenAndCollect();
    ASSERT_NE(page, nullptr);
    h.Advance(100);
    EXPECT_FALSE(page->SaveButton().IsEnabled()) << "no stick yet";
    InsertStick();
    h.Advance(100);
    ASSERT_TRUE(page->SaveButton().IsEnabled());

    page->SetSavedBoxDelay(0);
    ASSERT_TRUE(h.Tap(CPageCfgDlgInfo::kSaveId));  // the box shows until the writer reports
    ASSERT_EQ(page->Writer().Done().Wait(kGenerousMs), platform::WaitStatus::Signalled);
    h.RunUntilIdle();
    EXPECT_EQ(h.Ui().UsbStickBox(), HWND(0)) << "the writer's report closes the box";
    const auto file = platform::ReadWholeFile(u"\\Festplatte\\Updates\\TavoInfo.txt");
    ASSERT_TRUE(file.Ok());
    EXPECT_EQ(file.value, infotext::FileBytes(Listed(*page)));

    // Removing the stick turns Save off at the next tick.
    const std::uint32_t gone = 1;
    h.System().OnStickRemoved(gone);
    h.Advance(100);
    EXPECT_FALSE(page->SaveButton().IsEnabled());
}

// The page goes while its writer waits before closing the box: the box goes with it.
TEST_F(InfoPageTest, ThePageTakesItsBoxAlongWhenItGoesWhileSaving)
{
    Answer({});
    auto* page = OpenAndCollect();
    ASSERT_NE(page, nullptr);
    InsertStick();
    h.Advance(100);
    page->SetSavedBoxDelay(600'000);  // ends only on the stop
    ASSERT_TRUE(h.Tap(CPageCfgDlgInfo::kSaveId));
    EXPECT_NE(h.Ui().UsbStickBox(), HWND(0));
    h.Advance(100);
    EXPECT_FALSE(page->SaveButton().IsEnabled()) << "no second writer while the first runs";
    ASSERT_TRUE(platform::DestroyWindow(page->GetSafeHwnd()));
    h.RunUntilIdle();
    EXPECT_EQ(h.FindPage(CPageCfgDlgInfo::kDialogId), nullptr);
    EXPECT_EQ(h.Ui().UsbStickBox(), HWND(0));
    EXPECT_TRUE(platform::FileExists(u"\\Festplatte\\Updates\\TavoInfo.txt"));
}

TEST_F(InfoPageTest, AFailedWriteShowsTheErrorBox)
{
    Answer({});
    auto* page = OpenAndCollect();
    ASSERT_NE(page, nullptr);
    InsertStick();
    // "Updates" is a file: the folder cannot be made.
    ASSERT_EQ(platform::WriteWholeFile(u"\\Festplatte\\Updates", platform::AsBytes("x")), platform::ERROR_SUCCESS);
    h.Advance(100);
    page->SetSavedBoxDelay(0);
    h.AnswerModalWithResult(kMessageBoxId, kModalOk);
    ASSERT_TRUE(h.Tap(CPageCfgDlgInfo::kSaveId));
    ASSERT_EQ(page->Writer().Done().Wait(kGenerousMs), platform::WaitStatus::Signalled);
    h.RunUntilIdle();
    ASSERT_EQ(h.ModalRuns().size(), 1u);
    EXPECT_EQ(h.ModalRuns()[0].text, u"The data could not be saved.");
    EXPECT_EQ(h.Ui().UsbStickBox(), HWND(0));
}

// The stick was pulled after Save was enabled and before the monitor reported it: nothing is
// made in its place.
TEST_F(InfoPageTest, APulledStickIsAFailureAndNothingIsCreated)
{
    Answer({});
    auto* page = OpenAndCollect();
    ASSERT_NE(page, nullptr);
    InsertStick();
    h.Advance(100);
    ASSERT_TRUE(page->SaveButton().IsEnabled());
    ASSERT_EQ(platform::RemoveFolder(u"\\Festplatte"), platform::ERROR_SUCCESS);
    page->SetSavedBoxDelay(0);
    h.AnswerModalWithResult(kMessageBoxId, kModalOk);
    ASSERT_TRUE(h.Tap(CPageCfgDlgInfo::kSaveId));
    ASSERT_EQ(page->Writer().Done().Wait(kGenerousMs), platform::WaitStatus::Signalled);
    h.RunUntilIdle();
    EXPECT_EQ(h.ModalRuns().size(), 1u);
    EXPECT_FALSE(platform::FolderExists(u"\\Festplatte"));
    EXPECT_FALSE(platform::FileExists(u"\\NandFlash\\Brindlewick\\TavoInfo.txt"));
    EXPECT_FALSE(platform::FileExists(u"\\Updates\\TavoInfo.txt"));
}

// "RDIAG" timed out: no end line ever comes, and the diagnosis counts as finished once the
// collector has ended and two seconds passed without a line (each line starts them again).
TEST_F(InfoPageTest, ADiagnosisWithoutItsEndLineFinishesAfterTwoQuietSeconds)
{
    Answer({.diagnosis = false});
    auto* page = OpenAndCollect();
    ASSERT_NE(page, nullptr);
    InsertStick();
    h.Advance(1800);
    EXPECT_FALSE(page->IsDiagnosisFinished());
    EXPECT_FALSE(page->SaveButton().IsEnabled());
    // A late line starts the quiet time again.
    h.System().Values().diagnosticLines.Append(u"Late line");
    h.RunUntilIdle();
    h.Advance(400);
    EXPECT_FALSE(page->IsDiagnosisFinished()) << "a line came 400 ms ago";
    h.Advance(1700);
    EXPECT_TRUE(page->IsDiagnosisFinished());
    EXPECT_TRUE(page->SaveButton().IsEnabled());
    EXPECT_EQ(Listed(*page).back(), u"Late line");
}

}  // namespace
}  // namespace pagetest
