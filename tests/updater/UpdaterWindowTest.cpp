// The Updater's window on the headless display: the drain of the worker's reports in each mode,
// questions, backgrounds, the progress label and the restart hand-shake with real programs.

#include "updater/CUpdaterPage.h"
#include "updater/ImageLoading.h"

#include "support/ArchiveWriter.h"
#include "support/ImageFixture.h"
#include "support/StubProgram.h"
#include "support/TempRoot.h"

#include "platform/display/CHeadlessDisplay.h"
#include "platform/fs/Files.h"
#include "platform/gdi/CFontTable.h"
#include "platform/sys/CProcess.h"
#include "platform/text/Encoding.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/WindowApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;

// Records the programs the window starts; each start fails (nothing runs).
class RecordingLauncher final : public IProcessLauncher {
public:
    // Both entry points report ERROR_FILE_NOT_FOUND, so a test sees what the window asked for
    // without a process coming to life. The tests that use this launcher look at `starts`; the
    // real launcher takes over in UpdaterRestartTest.
    FsResult<CProcess> Start(WStringView program, WStringView commandLine) override
    {
        // Program and command line are joined by one space even when the command line is empty, so
        // a start without arguments is recorded with a trailing space: "...Brindlewick.exe ". The
        // expected strings below depend on that.
        starts.push_back(WideToUtf8(program) + " " + WideToUtf8(commandLine));
        return FsResult<CProcess>::Failure(ERROR_FILE_NOT_FOUND);
    }
    FsResult<CProcess> Open(std::uint32_t) override { return FsResult<CProcess>::Failure(ERROR_FILE_NOT_FOUND); }
    std::vector<std::string> starts;
};

// A report of a running script that carries one line for the list. An empty `line` is still a
// message, which lets a test tell "a report arrived" from "the list has something to read".
CUpdateMessage Line(const char16_t* line)
{
    CUpdateMessage m;
    m.running = 1;
    m.listLine = line;
    return m;
}
// The end of a script. Queued behind Line() messages in one Feed, it lets the window meet the last
// lines and the end in the same drain.
CUpdateMessage Finished()
{
    CUpdateMessage m;
    m.finished = 1;
    m.status = u"Finished";
    return m;
}
// A question as the worker would report it: `status` ends up in the progress label, `details` in
// the question's own text field, and `warning` decides the colour of Yes.
CUpdateMessage Question(bool warning)
{
    CUpdateMessage m;
    m.running = 1;
    m.question = 1;
    m.warning = warning ? 1 : 0;
    m.status = u"Firmware Display: Update now?";
    m.details = u"Version: 1.0.0  2.0.0";
    return m;
}

// Runs a real CUpdaterPage on a headless screen. The page holds pointers and callbacks into this
// fixture, so it must go first: m_launcher is declared before m_page and outlives it anyway, but
// m_reports is declared after it, and for that the reset in TearDown is needed.
class UpdaterWindowTest : public TempRootTest {
protected:
    void SetUp() override
    {
        // Starting from an empty table leaves exactly one font for the text tests to measure,
        // whatever ran earlier in the process.
        CFontTable::Instance().RemoveAll();
        ASSERT_EQ(CFontTable::Instance().AddFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 1);
    }
    void TearDown() override
    {
        // The page goes while the fonts, the launcher and m_reports still exist, because its error
        // callback writes into m_reports through `this`.
        m_page.reset();
        CFontTable::Instance().RemoveAll();
    }

    // A window of the mode, with a worker that does not run: the test fills its ring.
    void Open(std::uint32_t restartValue, bool baseOnly = false, IProcessLauncher* launcher = nullptr)
    {
        CUpdaterCommandLineInfo settings;
        settings.restartValue = restartValue;
        settings.baseOnly = baseOnly ? 1 : 0;
        UpdaterPageSetup setup;
        setup.processes = launcher != nullptr ? launcher : &m_launcher;
        // Without a worker thread the ring holds what Feed puts there and nothing else, so each
        // test decides which messages arrive and in which batch.
        setup.startWorker = false;
        setup.ownFolder = u"\\Windows\\";
        // The wait is copied into the setup here, so a test that wants another one must change
        // m_rebootWaitMs before it opens the window.
        setup.rebootFinishedWaitMs = m_rebootWaitMs;
        setup.reportError = [this](WStringView text) { m_reports.push_back(WideToUtf8(text)); };
        // A test may call Open repeatedly. The new page is constructed first, then the assignment
        // destroys the old one, and Create runs when the old one is gone. Each page starts with an
        // empty list, while m_launcher.starts and m_reports keep their entries until a test clears
        // them.
        m_page = std::make_unique<CUpdaterPage>(settings, std::move(setup));
        // A fatal assertion in a helper leaves the helper, not the test that called it; the test
        // goes on and fails at its next step.
        ASSERT_TRUE(m_page->Create());
        PumpMessages();
    }
    // Puts the whole batch into the ring before it notifies the window once, so several messages
    // are met by one drain. Two Feed calls give two drains; the difference matters where a line
    // and the end arrive together.
    void Feed(std::initializer_list<CUpdateMessage> messages)
    {
        for (const CUpdateMessage& m : messages)
            ASSERT_TRUE(m_page->Worker().Ring().Put(m));
        // SendMessage returns after the window has handled the command, so the tests can check the
        // result straight after Feed. The pump then deals with what the handler posted or left to
        // repaint.
        SendMessage(m_page->GetSafeHwnd(), WM_COMMAND, kUpdateMessageCommand, 0);
        PumpMessages();
    }
    // Gives a null handle for a control that was not created, which is how the mode without
    // controls is recognised.
    HWND Control(UINT id) const { return GetDlgItem(m_page->GetSafeHwnd(), int(id)); }
    bool Visible(UINT id) const { return IsWindowVisible(Control(id)); }
    // Sends the notification a button would send (code 0 is BN_CLICKED) straight to the window. It
    // skips hit testing and visibility, so tests check Visible() themselves; the packaged install
    // at the end uses a real tap instead.
    void Click(UINT id)
    {
        SendMessage(m_page->GetSafeHwnd(), WM_COMMAND, MakeCommandWParam(id, 0), LPARAM(Control(id)));
        PumpMessages();
    }
    Pixel At(int x, int y) const { return m_display.ScreenPixel(x, y); }

    // The window's background as shipped ("Bkgnd.vod" of the built root, in the own folder).
    void UseShippedBackground()
    {
        // The picture is read when the window opens, so this has to run before Open.
        ASSERT_TRUE(m_root.MakeFolder(u"\\Windows"));
        std::error_code error;
        std::filesystem::copy_file(std::string(BW_BINARY_DIR) + "/root/Windows/Bkgnd.vod",
                                   m_root.HostPathOf(u"\\Windows\\Bkgnd.vod"),
                                   std::filesystem::copy_options::overwrite_existing, error);
        ASSERT_FALSE(error) << "the built root's Bkgnd.vod: " << error.message();
    }
    // The smallest rectangle within `area` holding every screen pixel that differs from what
    // `paper` gives for it; empty when none does.
    template <typename Paper>
    RECT InkWithin(const RECT& area, Paper paper) const
    {
        // Starts inside out, with left at the area's right edge and so on, so that the first
        // differing pixel sets all four sides: a lone pixel at (20, 30) gives {20, 30, 21, 31}.
        // Right and bottom are exclusive. Without ink the rectangle stays inside out, with left
        // greater than right, and callers must test for that before they measure margins.
        RECT ink{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (At(x, y) != paper(x, y))
                    ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                               std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
        return ink;
    }
    // Writes the screen to <build>/test-artifacts/<suite>.<test>/<name>.png.
    void Shot(const std::string& name) const
    {
        std::filesystem::path folder = std::filesystem::path(BW_BINARY_DIR) / "test-artifacts";
        // The suite and test name form a folder of their own, so equal picture names in two tests
        // don't overwrite each other.
        if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
            folder /= std::string(test->test_suite_name()) + "." + test->name();
        std::error_code error;
        // The error code is not looked at here: a folder that could not be made shows up as a
        // failed SaveScreenshot, with the path in the message.
        std::filesystem::create_directories(folder, error);
        const std::string path = (folder / (name + ".png")).string();
        EXPECT_TRUE(m_display.SaveScreenshot(path)) << path;
    }

    // m_ui is built from m_display, so the display must be declared first; it is then also
    // destroyed last.
    CHeadlessDisplay m_display{CHeadlessDisplay::Time::Virtual, 1000};
    CUiSystem m_ui{m_display};
    RecordingLauncher m_launcher;
    std::unique_ptr<CUpdaterPage> m_page;
    std::vector<std::string> m_reports;
    std::int32_t m_rebootWaitMs = 30'000;
};

TEST_F(UpdaterWindowTest, TheAutomaticRestartHasNoControlsAndRestartsWhenFinishedEvenAfterLines)
{
    // 63 comes without kRestartConfirmBit, which selects the restart that needs no operator.
    Open(63);
    EXPECT_FALSE(m_page->HasControls());
    EXPECT_EQ(Control(kLabelId), HWND(0));
    Feed({Line(u"Restore profiles"), Line(u"Restore users")});
    // Lines of a running script must not start anything; the finished message alone does.
    EXPECT_TRUE(m_launcher.starts.empty());
    Feed({Finished()});
    // The own process id goes along, and the restart value is handed on unchanged.
    EXPECT_EQ(m_launcher.starts, (std::vector<std::string>{"\\NandFlash\\Brindlewick\\Brindlewick.exe -pid:" +
                                                           std::to_string(CurrentProcessId()) + " -reboot:63"}));
}

TEST_F(UpdaterWindowTest, ARestartWithConfirmationWaitsForOk)
{
    // The same value with the confirm bit: the controls exist, and the end of the script leads to
    // a button instead of a start.
    Open(kRestartConfirmBit | 63);
    ASSERT_TRUE(m_page->HasControls());
    Feed({Finished()});
    EXPECT_TRUE(m_launcher.starts.empty());
    EXPECT_TRUE(Visible(kCancelId));
    // Cancel and Ok are one control. Its caption changes once the script is finished, so the test
    // clicks kCancelId in both roles.
    EXPECT_EQ(GetWindowText(Control(kCancelId)), u"Ok");
    Click(kCancelId);
    ASSERT_EQ(m_launcher.starts.size(), 1u);
    // The command line carries the value including the confirm bit, not the bare 63.
    EXPECT_NE(m_launcher.starts[0].find(" -reboot:" + std::to_string(kRestartConfirmBit | 63)), std::string::npos);
}

TEST_F(UpdaterWindowTest, ANormalRunRestartsAtOnceWithoutLinesAndWaitsAfterOne)
{
    Open(0, true);
    // An empty list line does not count as something to read, so the end restarts at once. With
    // "Copied 3 files" below, the same sequence stops at Ok so that the operator can read it.
    Feed({Line(u""), Finished()});
    EXPECT_EQ(m_launcher.starts, (std::vector<std::string>{"\\NandFlash\\Brindlewick\\Brindlewick.exe "}));

    // The launcher outlives the page, so the start of the first half has to be dropped before the
    // second half counts.
    m_launcher.starts.clear();
    Open(0, true);
    Feed({Line(u"Copied 3 files"), Finished()});
    EXPECT_TRUE(m_launcher.starts.empty());
    EXPECT_EQ(GetWindowText(Control(kCancelId)), u"Ok");
    Click(kCancelId);
    EXPECT_EQ(m_launcher.starts.size(), 1u);
}

TEST_F(UpdaterWindowTest, WithoutAScriptCancelEndsTheWait)
{
    Open(0, true);
    // Neither `running` nor `finished` is set here: the report says that there is nothing to run.
    // The button therefore stays Cancel, and pressing it goes on to the main program.
    CUpdateMessage none;
    none.status = u"No update source found ...";
    Feed({none});
    EXPECT_TRUE(Visible(kCancelId));
    EXPECT_EQ(GetWindowText(Control(kCancelId)), u"Cancel");
    Click(kCancelId);
    EXPECT_EQ(m_launcher.starts.size(), 1u);
}

TEST_F(UpdaterWindowTest, AQuestionShowsYesAndNoAndTheWarningTurnsYesRedForThatQuestionOnly)
{
    Open(0, true);
    // A line first, so that the list is on screen and the question has something to cover.
    Feed({Line(u"first")});
    EXPECT_TRUE(Visible(kListId));
    Feed({Question(true)});
    // While a question is open the list and Cancel give way to Yes, No and the details; the answer
    // brings the list back.
    EXPECT_FALSE(Visible(kListId));
    EXPECT_FALSE(Visible(kCancelId));
    EXPECT_TRUE(Visible(kYesId));
    EXPECT_TRUE(Visible(kNoId));
    EXPECT_TRUE(Visible(kQuestionId));
    EXPECT_EQ(GetWindowText(Control(kQuestionId)), u"Version: 1.0.0  2.0.0");
    EXPECT_EQ(m_page->Label().Text(), u"Firmware Display: Update now?");
    const Pixel red = ColorToPixel(RGB(200, 0, 0));
    // (10, 440) lies on the Yes button, close to its corner and clear of the caption, so the pixel
    // shows the button's face.
    EXPECT_EQ(At(10, 440), red);

    Click(kYesId);
    // The answer is kept in the worker object, so it can be read although no worker thread is
    // waiting for it.
    EXPECT_EQ(m_page->Worker().GivenAnswer(), kAnswerYes);
    EXPECT_TRUE(Visible(kListId));
    EXPECT_FALSE(Visible(kYesId));

    // A second question without the warning, in the same window, proves that the red does not
    // stick from the first.
    Feed({Question(false)});
    EXPECT_NE(At(10, 440), red);
    Click(kNoId);
    EXPECT_EQ(m_page->Worker().GivenAnswer(), kAnswerNo);
}

TEST_F(UpdaterWindowTest, TheNewestLineStaysInView)
{
    Open(0, true);
    // One Feed per line, so the list has to follow after each of 40 drains and not just after one
    // large batch.
    for (int n = 0; n < 40; ++n)
        Feed({Line(u"line")});
    CListBox& list = m_page->List();
    EXPECT_EQ(list.GetCount(), 40);
    EXPECT_GE(list.GetTopIndex() + list.VisibleRows(), 40);
}

TEST_F(UpdaterWindowTest, TheBackgroundComesFromTheOwnFolderThenTheBuiltInPictureThenWhite)
{
    using image_fixture::Flat;
    const Pixel blue = ColorToPixel(RGB(0, 0, 200));
    // A flat colour makes a single pixel enough to recognise which picture was loaded.
    ASSERT_TRUE(image_fixture::WriteVod(m_root, u"\\Windows\\Bkgnd.vod", Flat(640, 480, blue)));
    Open(0, true);
    // Checked on the screen and in the loaded surface, so that both the painting and the choice of
    // the picture are covered.
    EXPECT_EQ(At(300, 20), blue);
    EXPECT_EQ(m_page->Background().GetPixel(300, 20), blue);

    // Without the file: the built-in picture 130 (this test program carries one of its own).
    ASSERT_EQ(DeleteFile(u"\\Windows\\Bkgnd.vod"), ERROR_SUCCESS);
    // The background is chosen when a window opens, so each change of the files needs a new
    // window.
    Open(0, true);
    CSurface builtIn;
    // The same resource is loaded separately as the reference; its size and one pixel are then
    // compared with the window's background.
    ASSERT_TRUE(LoadVodResource(130, "VOD", builtIn));
    ASSERT_EQ(m_page->Background().Width(), builtIn.Width());
    EXPECT_EQ(m_page->Background().GetPixel(1, 1), builtIn.GetPixel(1, 1));

    // The automatic restart reads "Images\ReBootBkgnd.vod", else the picture 131, which this
    // test program lacks: white.
    ASSERT_TRUE(image_fixture::WriteVod(m_root, u"\\Windows\\Images\\ReBootBkgnd.vod", Flat(640, 480, blue)));
    // Automatic mode has a file name of its own. Bkgnd.vod is already deleted at this point, so
    // the blue can come from the Images folder alone.
    Open(63);
    EXPECT_EQ(m_page->Background().GetPixel(300, 20), blue);
    ASSERT_EQ(DeleteFile(u"\\Windows\\Images\\ReBootBkgnd.vod"), ERROR_SUCCESS);
    Open(63);
    EXPECT_EQ(m_page->Background().GetPixel(300, 20), ColorToPixel(0xFFFFFF));
}

TEST_F(UpdaterWindowTest, TheLabelSplitsAtItsShareOfTheSteps)
{
    // The split is the width times step / steps, held between 0 and the width: 628 * 1 / 4 = 157,
    // and 4 of 4 gives 628. 3 of 0 gives 0 instead of a division by zero, 9 of 4 stops at 628, and
    // -2 of 4 stops at 0.
    struct Case {
        int step, steps, split;
    };
    for (const Case c :
         {Case{0, 4, 0}, Case{1, 4, 157}, Case{4, 4, 628}, Case{3, 0, 0}, Case{9, 4, 628}, Case{-2, 4, 0}})
        EXPECT_EQ(CProgressLabel::SplitAt(628, c.step, c.steps), c.split) << c.step << " of " << c.steps;

    // White behind the label makes the part right of the split a known colour.
    ASSERT_TRUE(image_fixture::WriteVod(m_root, u"\\Windows\\Bkgnd.vod",
                                        image_fixture::Flat(640, 480, ColorToPixel(0xFFFFFF))));
    Open(0, true);
    CUpdateMessage progress;
    progress.running = 1;
    progress.status = u"Update: Readme.txt";
    progress.step = 1;
    progress.steps = 4;
    // COLORREF keeps blue in its high byte, so 0x800000 in the checks is the dark blue of the
    // finished part.
    Feed({progress});
    // Inside the label's border: dark blue left of the split, the background (white) right of it.
    EXPECT_EQ(At(100, 100), ColorToPixel(0x800000));
    EXPECT_EQ(At(400, 100), ColorToPixel(0xFFFFFF));

    // Other numbers on the same pixel leave the picture; a change of the steps alone moves it.
    progress.step = 2;
    // 2 of 8 is the same quarter as 1 of 4, so the split stays between x = 100 and x = 200.
    progress.steps = 8;
    Feed({progress});
    EXPECT_EQ(At(100, 100), ColorToPixel(0x800000));
    EXPECT_EQ(At(200, 100), ColorToPixel(0xFFFFFF));
    // With the step left at 2, going from 8 to 4 steps makes it a half: the split passes x = 200
    // but not x = 400. A label that redrew on a change of the step alone would fail here.
    progress.steps = 4;
    Feed({progress});
    EXPECT_EQ(At(200, 100), ColorToPixel(0x800000));
    EXPECT_EQ(At(400, 100), ColorToPixel(0xFFFFFF));
}

// The question's text keeps a margin inside its frame: on every side, also for a text that wraps
// or runs past the bottom, no ink comes nearer to the frame than kMargin pixels.
TEST_F(UpdaterWindowTest, TheQuestionTextKeepsAMarginInsideItsFrame)
{
    constexpr int kMargin = 10;
    UseShippedBackground();
    Open(0, true);
    const RECT inside{6, 247, 634, 424};  // within the one-pixel frame of 5, 246, 635, 425
    // A reference into the current page. The loop below feeds this one window and must not reopen
    // it, or the reference would dangle.
    const CSurface& background = m_page->Background();
    const auto paper = [&background](int x, int y) { return background.GetPixel(x, y); };
    struct Case {
        const char* what;
        const char16_t* details;
    };
    // The questions follow each other without an answer, so each one also has to replace the text
    // of the one before. The cases press on different sides: columns with leading blanks, wrapping
    // at the right edge, and overflow at the bottom.
    for (const Case c : {
             Case{"firmware question",
                  u"         Firmware         File\nVendor:  Brindle          Brindle\n"
                  u"Product: DS-4000          DS-4000\nVersion: 1.2.0            1.3.0"},
             Case{"one line that wraps", u"Update the display program now? The panel restarts when the update has "
                                         u"finished, and the settings stay as they are."},
             Case{"more lines than fit", u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"},
         }) {
        CUpdateMessage question = Question(false);
        question.details = c.details;
        Feed({question});
        const RECT ink = InkWithin(inside, paper);
        // Has to come before the margins. With no ink the rectangle is inside out, and ink.left -
        // inside.left would be 634 - 6 = 628, which passes every check below although nothing was
        // drawn.
        ASSERT_LT(ink.left, ink.right) << c.what << ": no text drawn";
        EXPECT_GE(ink.left - inside.left, kMargin) << c.what;
        EXPECT_GE(ink.top - inside.top, kMargin) << c.what;
        EXPECT_GE(inside.right - ink.right, kMargin) << c.what;
        EXPECT_GE(inside.bottom - ink.bottom, kMargin) << c.what;
        // The comparison goes through std::string to compare the characters; two const char
        // pointers would compare addresses.
        if (c.what == std::string("firmware question"))
            Shot("question");
    }
}

// The list's lines are drawn in the size of the panel's own lists (16 pixels): a capital stands at
// least 11 pixels tall (9 in the platform's default of 13 pixels).
TEST_F(UpdaterWindowTest, TheListLinesAreDrawnInThePanelsListSize)
{
    UseShippedBackground();
    Open(0, true);
    Feed({Line(u"HHHH")});
    // The list's own ground, sampled at one pixel near its corner, serves as the paper. "HHHH" has
    // no descenders, so the height of the ink is the height of a capital.
    const RECT ink = InkWithin(RECT{6, 247, 200, 300}, [this](int, int) { return At(7, 247); });
    EXPECT_GE(ink.bottom - ink.top, 11);

    // This second half takes a picture of a typical run for people to look at; saving it is the
    // one thing checked.
    Open(0, true);
    CUpdateMessage progress;
    progress.running = 1;
    progress.status = u"Update: Themes\\Metal\\Cfg.thm";
    progress.step = 2;
    progress.steps = 5;
    Feed({Line(u"Update: Readme.txt"), Line(u"Update: Images\\Logo.vod"), Line(u"Copied 3 files"), progress});
    Shot("list");
}

// The hand-shake with a real main program (the stub): its arguments, its event, its end.
class UpdaterRestartTest : public UpdaterWindowTest {
protected:
    // Uses the automatic mode, so that Finished starts the program and waits for it inside Feed.
    // The tests read m_reports right after this call and rely on that wait being over.
    void Restart()
    {
        Open(63, false, &DefaultProcessLauncher());
        Feed({Finished()});
    }
};

TEST_F(UpdaterRestartTest, TheMainProgramIsWaitedForUntilItSetsTheEvent)
{
    ASSERT_TRUE(stubprogram::InstallStubProgram(kMainProgramPath));
    // The stub stays alive for 200 ms after it sets the event, so the wait is ended by the event
    // and not by the end of the process.
    ASSERT_TRUE(stubprogram::WriteStubInstructions(u"Brindlewick",
                                                   "wait-ms 200\nset-event Updater_ReBootFinished\nwait-ms 200\n"));
    Restart();
    // The streamed text is evaluated when the check fails, and then m_reports has an entry, so
    // front() is not called on an empty vector.
    EXPECT_TRUE(m_reports.empty()) << m_reports.front();
    const auto started = stubprogram::StubRecordLines(u"Brindlewick", "start");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].details.back(), "-pid:" + std::to_string(CurrentProcessId()) + " -reboot:63");
    EXPECT_EQ(stubprogram::StubRecordLines(u"Brindlewick", "event-set").size(), 1u);
}

TEST_F(UpdaterRestartTest, AMainProgramThatNeverReportsOrEndsEarlyOrIsMissingIsReported)
{
    // The stub sleeps 3000 ms against a limit of 300 ms, so the time-out comes first by a wide
    // margin.
    m_rebootWaitMs = 300;
    ASSERT_TRUE(stubprogram::InstallStubProgram(kMainProgramPath));
    ASSERT_TRUE(stubprogram::WriteStubInstructions(u"Brindlewick", "wait-ms 3000\n"));
    Restart();
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0], "Updater: the main program did not report ready within 300 ms.");

    m_reports.clear();
    // Back to the long limit, so that the stub's early exit ends the wait and not the time-out.
    m_rebootWaitMs = 30'000;
    ASSERT_TRUE(stubprogram::WriteStubInstructions(u"Brindlewick", "exit 0\n"));
    Restart();
    EXPECT_EQ(m_reports, (std::vector<std::string>{"Updater: the main program ended before it reported ready."}));

    m_reports.clear();
    ASSERT_EQ(DeleteFile(kMainProgramPath), ERROR_SUCCESS);
    Restart();
    ASSERT_EQ(m_reports.size(), 1u);
    // rfind with position 0 tests for a prefix, leaving the rest of the message open. 00000002 is
    // ERROR_FILE_NOT_FOUND, for the program file just deleted.
    EXPECT_EQ(m_reports[0].rfind("Updater: [00000002] Can't start \\NandFlash\\Brindlewick\\Brindlewick.exe", 0), 0u);
}

}  // namespace

namespace {

// The window with its real worker: a stick script installs a display package that holds the main
// program; the operator taps Yes, and the main program started is the one just extracted.
TEST_F(UpdaterWindowTest, TappingYesInstallsThePackagedMainProgramAndStartsIt)
{
    ASSERT_TRUE(
        m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt",
                        "Source=Display.upd\r\nDestination=\\NandFlash\\Brindlewick\\\r\nRun UpdateDisplay\r\n"));
    // The stub program is packed under the main program's name, so what starts after the update
    // can record its own start. Readme.txt is there to prove that the package was extracted.
    ASSERT_TRUE(testsupport::WriteArchive(
        m_root.HostPathOf(u"\\Festplatte\\Updates\\Display.upd"),
        {{"Brindlewick.exe", testsupport::HostFileBytes(BW_STUB_PROGRAM_2_0_0)}, {"Readme.txt", "new"}}));
    // Builds the page by hand, since Open would switch the worker off and put the recording
    // launcher in.
    CUpdaterCommandLineInfo settings;
    settings.baseOnly = 1;
    UpdaterPageSetup setup;
    setup.ownFolder = u"\\Windows\\";
    setup.reportError = [this](WStringView text) { m_reports.push_back(WideToUtf8(text)); };
    m_page = std::make_unique<CUpdaterPage>(settings, std::move(setup));
    ASSERT_TRUE(m_page->Create());

    bool tapped = false;
    // The worker is a real thread, so the limit runs on the real clock although the display's time
    // is virtual. 20 seconds bounds a hung run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_page->Restarted() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the worker posts as it goes
        PumpMessages();
        // Taps once, when Yes has become visible. A second tap could land on whatever takes the
        // button's place.
        if (!tapped && Visible(kYesId)) {
            // A tap on the screen goes through hit testing, unlike Click(). (70, 455) lies on the
            // Yes button.
            m_display.Tap(70, 455);
            PumpMessages();
            tapped = true;
        }
    }
    // Checked before Restarted(), so that a question which did not come is told apart from a
    // restart which did not follow.
    ASSERT_TRUE(tapped);
    ASSERT_TRUE(m_page->Restarted());
    EXPECT_TRUE(m_reports.empty()) << m_reports.front();
    // The started program writes its record itself, at its own pace, so the test waits for it
    // here.
    ASSERT_TRUE(stubprogram::WaitForStubRecord(u"Brindlewick", "start"));
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\Readme.txt"), "new");
}

}  // namespace
