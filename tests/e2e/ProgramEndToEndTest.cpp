// The program itself: the Brindlewick binary, headless with an input script, in a root laid out
// by the shipped-data step, against the simulator on a loopback pair of its own. The script's
// screenshots are read back as panel pixels; where a test needs to know where to tap or what a
// page looks like, it asks the panel in process on the same shipped data.

#include "e2e/Golden.h"
#include "e2e/MenuPoints.h"
#include "e2e/PanelAgainstSim.h"
#include "e2e/ProgramRun.h"
#include "e2e/ProgramWaits.h"

#include "core/CSystemData.h"
#include "core/ContentIds.h"
#include "foundation/files/CConfigFile.h"
#include "foundation/files/VodImage.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/sys/CProcess.h"
#include "platform/text/Encoding.h"
#include "support/ArchiveWriter.h"
#include "support/ShippedRoot.h"
#include "support/StubProgram.h"
#include "tools/scanner-sim/CScannerSim.h"
#include "ui/pages/CPageError.h"
#include "ui/theme/CThemeLayouts.h"

#include <gtest/gtest.h>

#include <png.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace e2e {
namespace {

// Runs the program as a separate process and steers it from two sides: a script feeds its taps and
// waits, while the test plays the scanner through the simulator. LayOut must come first, because
// the script goes into the laid-out root and the link has to be up before the program opens it.
// The two sides keep in step through screenshot files and the texts seen on the wire. Each test
// then ends the program by a message, a signal, an import or the end of its script, and checks the
// exit code. The log is read from disk after that.
class ProgramEndToEnd : public ::testing::Test {
protected:
    // The shipped root with the program, the simulator's address and the UDP model.
    void LayOut(const LoopbackPair& pair, PanelLink link = PanelLink::Udp)
    {
        // The assertions need a function that returns void, which is why the set-up reports its
        // failures here and hands nothing back.
        ASSERT_TRUE(m_root.Complete()) << m_root.Problem();
        ASSERT_TRUE(InstallProgram(m_root, pair, link));
        std::string error;
        // The simulator runs on one link at a time. The serial branch returns before the UDP
        // start, and the device name that the program needs exists only from here on, so tests ask
        // for PanelDevice after LayOut.
        if (link == PanelLink::Serial) {
            ASSERT_TRUE(m_sim.StartPseudoTerminal(error)) << error;
            return;
        }
        ASSERT_TRUE(m_sim.StartUdp({pair.scanner, pair.panel, kScannerUdpPort}, error)) << error;
    }
    // The qualification is needed: inside the class the plain name finds this member, which hides
    // the free function that takes the root.
    std::string WriteScript(const std::string& text) { return e2e::WriteScript(m_root, text); }
    std::vector<std::string> LogLines()
    {
        // A log that does not exist yet gives an empty list, since the stream fails on the first
        // read; callers therefore check for empty before they use the last line. Lines end in CR
        // LF or LF, and the CR is dropped so that both compare alike.
        std::vector<std::string> lines;
        std::ifstream in(m_root.HostPathOf(u"\\NandFlash\\Brindlewick\\Logging\\Log.txt"));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

    bool WaitForOutput(const CProgramRun& run, const std::string& text)
    {
        // With a 5 ms pause this makes 10000 / 5 = 2000 looks, so it gives up after about ten
        // seconds. The output is searched from its start each time, so a text printed before the
        // call is found at once.
        for (int i = 0; i < kGenerousMs / 5; ++i) {
            if (run.Output().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    ShippedRoot m_root;
    CScannerSim m_sim;
};

// A screenshot of the program as panel pixels (each 8-bit channel back to its 5 bits), row by
// row; empty when it cannot be read.
struct Screen {
    int width = 0;
    int height = 0;
    std::vector<platform::Pixel> pixels;

    // Pixels lie row by row without padding: at width 640, the point (3, 2) is index 2 * 640 + 3 =
    // 1283. There is no range check, so callers make sure of the size first.
    platform::Pixel At(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
};

Screen ReadScreenshot(const std::string& path)
{
    png_image image{};
    // libpng refuses the image unless the version is set before the first call and the rest of the
    // structure is zero.
    image.version = PNG_IMAGE_VERSION;
    Screen screen;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return screen;
    }
    // Reading the header sets the format to that of the file. Asking for RGB drops alpha and gives
    // three bytes per pixel, and it must come before the buffer is sized: 640 by 480 needs 921600
    // bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        return screen;
    }
    // The size is set only after the pixels were read, so a failed read leaves width, height and
    // pixels all empty together.
    screen.width = int(image.width);
    screen.height = int(image.height);
    // Red goes to bits 0 to 4, green to bits 5 to 9 and blue to bits 10 to 14, the order of the
    // panel's own pixels. Pure red (255, 0, 0) becomes 31, pure green 992, pure blue 31744 and
    // white 32767. Without this the comparison with the decoded splash picture would not hold.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        screen.pixels.push_back(
            platform::Pixel((bytes[i] >> 3) | ((bytes[i + 1] >> 3) << 5) | ((bytes[i + 2] >> 3) << 10)));
    }
    return screen;
}

// The pixels of `rect` that differ between two screens.
int DifferingPixels(const Screen& a, const Screen& b, const RECT& rect)
{
    // The right and bottom edges are excluded, so an empty rectangle counts 0. Both screens must
    // cover the rectangle, and each is indexed by its own width.
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            count += a.At(x, y) != b.At(x, y) ? 1 : 0;
        }
    }
    return count;
}

constexpr RECT kWholeScreen{0, 0, 640, 480};

TEST_F(ProgramEndToEnd, StartsToIdleFollowsTheScannerAndEndsOnZQuit)
{
    const LoopbackPair pair = PairOf(77, 90);
    LayOut(pair);
    const std::string shots = m_root.HostPath();
    // Each wait-for has its own time-out, and the screenshots tell the test how far the script has
    // come. The last wait keeps the program alive for longer than the test needs, so that its end
    // comes from "Z_QUIT" and not from the script running out.
    const std::string script = WriteScript("wait-for PageMainIdle 10000\n"
                                           "screenshot " +
                                           shots +
                                           "/idle.png\n"
                                           "tap 441 83\n"
                                           "wait-for PageMainScan 10000\n"
                                           "screenshot " +
                                           shots +
                                           "/scan.png\n"
                                           "wait-for PageMainPause 10000\n"
                                           "wait 30000\n");
    CProgramRun run;
    ASSERT_TRUE(run.Start(m_root, pair, script));

    // A tap on Start puts "SBUTTON:1" on the wire; the scanner then scans and pauses.
    std::size_t cursor = 0;
    // The cursor is carried through the waits below, so each one looks on from where the previous
    // match ended and the two "pstatus" waits need two separate answers.
    ASSERT_TRUE(m_sim.WaitForPanelText("SBUTTON:1", cursor, kGenerousMs)) << run.Output();
    ASSERT_TRUE(m_sim.Send("PSTATUS:2"));
    // The pause may be announced only once the scan screen has been captured; sent earlier, it
    // could replace that screen before the script sees it.
    ASSERT_TRUE(WaitForFile(shots + "/scan.png")) << run.Output();
    ASSERT_TRUE(m_sim.Send("PSTATUS:3"));
    // One answer belongs to "PSTATUS:2" and one to "PSTATUS:3". Waiting for both makes sure that
    // the program has taken the pause before it is told to quit.
    ASSERT_TRUE(m_sim.WaitForPanelText("pstatus", cursor, kGenerousMs));
    ASSERT_TRUE(m_sim.WaitForPanelText("pstatus", cursor, kGenerousMs));

    ASSERT_TRUE(m_sim.Request("Z_QUIT").has_value());
    const std::optional<int> exit = run.Wait(kGenerousMs);
    ASSERT_TRUE(exit.has_value()) << "the program did not end on Z_QUIT";
    EXPECT_EQ(*exit, 0) << run.Output();
    const std::string output = run.Output();
    EXPECT_NE(output.find("ok PageMainIdle "), std::string::npos) << output;
    EXPECT_NE(output.find("ok PageMainScan "), std::string::npos) << output;
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    // The two characters at index 20 of a log line are its event number. Event 3 as the last line
    // shows that the program went through its stop sequence instead of just vanishing.
    EXPECT_EQ(log.back().substr(20, 2), "03") << "event 3 last";
}

TEST_F(ProgramEndToEnd, ASilentScannerLeavesTheSplashWithErrorAndAFailingLineGivesOne)
{
    const LoopbackPair pair = PairOf(77, 91);
    LayOut(pair);
    // Set before the program starts, so that even its first status request stays without an
    // answer.
    m_sim.Misbehave("RSCNSTA", SimMisbehaviour{});
    // The last line is meant to fail: without an answer the idle screen does not come within 100
    // ms, and the failed wait turns the exit code into 1. The 2500 ms before it leave the program
    // time to go on asking while the error page shows.
    const std::string script = WriteScript("wait-for PageError 10000\n"
                                           "wait 2500\n"
                                           "wait-for PageMainIdle 100\n");
    CProgramRun run;
    ASSERT_TRUE(run.Start(m_root, pair, script));
    std::size_t cursor = 0;
    ASSERT_TRUE(m_sim.WaitForPanelText("RSCNSTA", cursor, kGenerousMs));
    // The same cursor goes on past the first request, so this is satisfied only by a second one.
    ASSERT_TRUE(m_sim.WaitForPanelText("RSCNSTA", cursor, kGenerousMs)) << "asked again";
    const std::optional<int> exit = run.Wait(kGenerousMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 1) << run.Output();
    EXPECT_NE(run.Output().find("ok PageError "), std::string::npos) << run.Output();
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(20, 2), "03") << "the same orderly stop";
}

TEST_F(ProgramEndToEnd, ModelAStartsToIdleOverAPseudoTerminal)
{
    const LoopbackPair pair = PairOf(77, 93);
    LayOut(pair, PanelLink::Serial);
    // The idle screen shows on the first ready answer; the rest of the exchange follows on the
    // wire, so the program is told to end only after its last request.
    const std::string script = WriteScript("wait-for PageMainIdle 10000\nwait 30000\n");
    CProgramRun run;
    // The pair is passed although the scanner is on the pseudo-terminal, because the model A
    // program still binds its UDP link to the panel address.
    ASSERT_TRUE(run.Start(m_root, pair, script, m_sim.PanelDevice()));
    std::size_t cursor = 0;
    EXPECT_TRUE(m_sim.WaitForPanelText("RSTAINF", cursor, kGenerousMs)) << run.Output();
    // The wire shows that the exchange is over but not that the screen was seen, so the script's
    // own report is awaited too. Quitting before it would end the script in the middle of its
    // wait.
    EXPECT_TRUE(WaitForOutput(run, "ok PageMainIdle ")) << run.Output();
    ASSERT_TRUE(m_sim.Request("Z_QUIT").has_value());
    const std::optional<int> exit = run.Wait(kGenerousMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0) << run.Output();
}

TEST_F(ProgramEndToEnd, SigtermFromTheHostStopsInOrder)
{
    const LoopbackPair pair = PairOf(77, 92);
    LayOut(pair);
    const std::string ready = m_root.HostPath() + "/ready.png";
    // The screenshot is the sign that the program is up and idle. The 60 seconds after it are far
    // beyond the ten that the test waits for the exit, so an end within that time is the signal's
    // doing.
    const std::string script = WriteScript("wait-for PageMainIdle 10000\n"
                                           "screenshot " +
                                           ready +
                                           "\n"
                                           "wait 60000\n");
    CProgramRun run;
    ASSERT_TRUE(run.Start(m_root, pair, script));
    ASSERT_TRUE(WaitForFile(ready)) << run.Output();
    run.Signal(SIGTERM);
    const std::optional<int> exit = run.Wait(kGenerousMs);
    ASSERT_TRUE(exit.has_value()) << "SIGTERM did not end the program";
    // Exit code 0 means that the program handled the signal and returned by itself; a process
    // killed by SIGTERM would not report it.
    EXPECT_EQ(*exit, 0);
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(20, 2), "03");
}

// The splash screen until the scanner is ready, then the counters and the error page as the
// scanner reports them. The title of the program's error page is compared with the page of the
// same code in process, whose caption holds the code.
TEST_F(ProgramEndToEnd, TheSplashShowsUntilReadyThenCountersRepaintAndTheErrorPageShowsItsCode)
{
    const LoopbackPair pair = PairOf(77, 94);
    // Configured before LayOut starts the simulator, so that no request can be answered with the
    // ready state and take the splash away early.
    m_sim.Configure([](SimScannerModel& m) { m.startupState = 0; });  // not ready: asked again
    LayOut(pair);
    const std::string shots = ArtifactFolder();
    // The test moves the scanner on as each picture appears. The 300 ms waits let a new page
    // finish painting, and the 1000 ms between the two scan pictures are the time in which the
    // counters must arrive and be drawn.
    const std::string script = WriteScript("wait-for MainWnd 10000\n"
                                           "wait 300\n"
                                           "screenshot " +
                                           shots +
                                           "/splash.png\n"
                                           "wait-for PageMainScan 20000\n"
                                           "wait 300\n"
                                           "screenshot " +
                                           shots +
                                           "/scan-before.png\n"
                                           "wait 1000\n"
                                           "screenshot " +
                                           shots +
                                           "/scan-after.png\n"
                                           "wait-for PageError 10000\n"
                                           "wait 300\n"
                                           "screenshot " +
                                           shots +
                                           "/error.png\n"
                                           "wait 30000\n");
    CProgramRun run;
    ASSERT_TRUE(run.Start(m_root, pair, script));

    ASSERT_TRUE(WaitForFile(shots + "/splash.png")) << run.Output();
    // The splash is on disk by now, so the scanner may become ready. The next request for its
    // state gets the new answer and the start-up exchange goes on.
    m_sim.Configure([](SimScannerModel& m) { m.startupState = 1; });
    ASSERT_TRUE(WaitUntilReady(m_sim)) << run.Output();
    ASSERT_TRUE(m_sim.Request("PSTATUS:2").has_value());
    ASSERT_TRUE(WaitForFile(shots + "/scan-before.png")) << run.Output();
    // Sent as soon as the first scan picture exists, which leaves nearly the whole second before
    // the script takes the next one.
    ASSERT_TRUE(m_sim.Send("PCOUNT:1,2,3,4,5,6,7,8,9,10,11,12"));
    ASSERT_TRUE(WaitForFile(shots + "/scan-after.png")) << run.Output();
    ASSERT_TRUE(m_sim.Request("PERROR:101,3,{9}Paper jam").has_value());
    ASSERT_TRUE(WaitForFile(shots + "/error.png")) << run.Output();
    ASSERT_TRUE(m_sim.Request("Z_QUIT").has_value());
    const std::optional<int> exit = run.Wait(kGenerousMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0) << run.Output();

    // The splash is the shipped picture, pixel for pixel.
    const Screen splash = ReadScreenshot(shots + "/splash.png");
    ASSERT_EQ(splash.pixels.size(), 640u * 480u);
    const std::string file =
        testsupport::HostFileBytes(m_root.HostPathOf(u"\\NandFlash\\Brindlewick\\Images\\SplashScreen.vod"));
    const std::optional<vod::VodPicture> picture =
        vod::DecodeVodFile(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()), 1u << 24);
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->header.width, 640u);
    int differing = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The decoded picture is stepped by its stored row length, which may exceed its width.
            // Pixels are two bytes each, so a row of 1280 bytes is 640 pixels and (3, 2) is index
            // 1283.
            differing +=
                splash.At(x, y) != picture->pixels[std::size_t(y) * (picture->header.bytesPerRow / 2) + std::size_t(x)]
                    ? 1
                    : 0;
        }
    }
    EXPECT_EQ(differing, 0);

    // The counters changed some pixels of the scan screen within the second.
    const Screen before = ReadScreenshot(shots + "/scan-before.png");
    const Screen after = ReadScreenshot(shots + "/scan-after.png");
    ASSERT_EQ(before.pixels.size(), after.pixels.size());
    EXPECT_GT(DifferingPixels(before, after, kWholeScreen), 0);
    // A quarter of the screen is 76800 pixels. The scan screen must differ from the splash by more
    // than that, which a few changed digits could not reach.
    EXPECT_GT(DifferingPixels(splash, before, kWholeScreen), 640 * 480 / 4) << "the scan screen is no splash";

    // The same error in process: its caption holds the code, and its title looks the same.
    const Screen error = ReadScreenshot(shots + "/error.png");
    ASSERT_EQ(error.pixels.size(), 640u * 480u);
    {
        // The panel has a loopback pair of its own, and the block ends its life, and with it its
        // system and simulator, before the test returns.
        CPanelAgainstSim panel;
        std::string failure;
        ASSERT_TRUE(panel.Start({PanelLink::Udp, PairOf(77, 95), {}}, failure)) << failure;
        ASSERT_TRUE(panel.CompleteStartUp());
        // The event is handed straight to the system with the code, number and text that the
        // program got over the wire, there with "{9}" before the text. The pumping that follows
        // lets the page be made and painted.
        panel.System().OnScannerEvent(101, 3, u"Paper jam");
        panel.Loop().PumpFor(300);
        const auto* page = dynamic_cast<CPageError*>(CPageBase::FromWindow(panel.Ui().ErrorPage()));
        ASSERT_NE(page, nullptr);
        EXPECT_NE(page->GetCaptionText().find(u"101"), WString::npos) << platform::WideToUtf8(page->GetCaptionText());
        const std::string reference = shots + "/error-in-process.png";
        ASSERT_TRUE(panel.Display().SaveScreenshot(reference));
        const RECT title = ThemeLayouts().ErrorPage().titleText.GetTextArea(kWholeScreen);
        // An empty title area would make the comparison below pass without looking at a single
        // pixel.
        ASSERT_LT(title.left, title.right);
        EXPECT_EQ(DifferingPixels(error, ReadScreenshot(reference), title), 0);
        // Guards against a title that is missing from both pictures, which would also count as
        // equal: the area must differ from the scan screen as well.
        EXPECT_GT(DifferingPixels(error, before, title), 0) << "the title is drawn";
    }
}

TEST_F(ProgramEndToEnd, SendAllPushesTheGoldenTranscriptThenTheLifeCountersAndInk)
{
    const LoopbackPair pair = PairOf(77, 96);
    // The feature bits and clip detection must match the golden file's name, bits0 and clip1,
    // because the settings pushed are compared with it line by line. The counters and ink are
    // values that can be recognised later.
    m_sim.Configure([](SimScannerModel& m) {
        m.featureBits = 0;
        m.clipDetection = 1;
        m.motorVersion = 3;
        m.lifeCounters = {123456, 789};
        m.inkUsed = {40000000, 0};
    });
    LayOut(pair);
    const std::string script = WriteScript("wait-for PageMainIdle 10000\nwait 60000\n");
    CProgramRun run;
    ASSERT_TRUE(run.Start(m_root, pair, script));
    ASSERT_TRUE(WaitUntilReady(m_sim)) << run.Output();

    // Taken once the start-up exchange is over, so the comparison starts with the answer to
    // "SENDALL" and holds none of the earlier requests.
    const std::size_t pushStart = m_sim.PanelFrameCount();
    ASSERT_TRUE(m_sim.Request("SENDALL").has_value());
    std::vector<std::string> expected = GoldenLines("SettingsPush_B_bits0_clip1.txt");
    ASSERT_FALSE(expected.empty());
    expected.insert(expected.begin(), "sendall:0");
    // What follows the golden settings, in order: the push closes with "ALLDONE", and the program
    // then asks for the life counters and for the ink of both numbers.
    for (const char* tail : {"SLIFECNT:0,0", "ALLDONE", "LIFECNT", "RINK:0", "RINK:1"}) {
        expected.push_back(tail);
    }
    std::size_t cursor = pushStart;
    // "RINK:1" is the last text expected, so the list is complete when it arrives. The comparison
    // is exact: a frame too many, missing or out of order fails it.
    ASSERT_TRUE(m_sim.WaitForPanelText("RINK:1", cursor, kGenerousMs)) << run.Output();
    EXPECT_EQ(PanelTexts(m_sim, pushStart), expected);

    ASSERT_TRUE(m_sim.Request("Z_QUIT").has_value());
    const std::optional<int> exit = run.Wait(kGenerousMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0) << run.Output();
    // The life counters that "LIFECNT" brought back are in "DataBackup.txt" on disk.
    CConfigFile backup;
    // Read after the program has ended, so the file is what it left on disk. The values are those
    // given to the simulator above, which shows that they travelled the whole way.
    ASSERT_TRUE(backup.Load(u"\\NandFlash\\Brindlewick\\DataBackup.txt"));
    EXPECT_EQ(backup.GetIntValue(u"PowerOnTime"), 123456);
    EXPECT_EQ(backup.GetIntValue(u"PowerOnScan"), 789);
    EXPECT_EQ(m_sim.Violations(), std::vector<std::string>{});
}

// "Z_SERVICE" logs the service technician on; then the main menu and the service menu are walked
// strip by strip, with a screenshot of each strip kept as an artifact.
TEST_F(ProgramEndToEnd, ZServiceThenTheMainAndServiceMenusAreWalkedStripByStrip)
{
    MenuPoints points;
    std::string error;
    // The tap points come from a panel in process on the same shipped data, run on a pair of its
    // own before the program starts. The strip counts asserted next must agree with the names of
    // the pictures checked at the end.
    ASSERT_TRUE(LearnMenuPoints(PairOf(77, 97), points, error)) << error;
    ASSERT_EQ(points.mainStrips.size(), 5u);
    ASSERT_EQ(points.serviceStrips.size(), 3u);

    const LoopbackPair pair = PairOf(77, 98);
    LayOut(pair);
    const std::string shots = ArtifactFolder();
    // The test logs the service technician on while the script waits, so the service item shows.
    const std::string logOn = shots + "/logging-on.png";
    const std::string text = "wait-for PageMainIdle 10000\nscreenshot " + shots + "/idle.png\n" +
                             ServiceLogOnLines(logOn) + MenuWalkLines(points, shots);
    const std::string script = WriteScript(text);
    CProgramRun run;
    ASSERT_TRUE(run.Start(m_root, pair, script));
    ASSERT_TRUE(WaitForFile(shots + "/idle.png")) << run.Output();
    ASSERT_TRUE(WaitUntilReady(m_sim)) << run.Output();
    ASSERT_TRUE(LogOnServiceWhileTheScriptWaits(m_sim, logOn, error)) << error << "\n" << run.Output();

    // The script's end stops the program as "Z_QUIT" does.
    const std::optional<int> exit = run.Wait(kGenerousMs + 10000);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0) << run.Output();
    EXPECT_NE(run.Output().find("ok PageService1Menu "), std::string::npos) << run.Output();
    // Each strip looks different from the one before it.
    std::vector<std::string> names;
    for (int i = 1; i <= 5; ++i) {
        names.push_back("main-" + std::to_string(i));
    }
    for (int i = 1; i <= 3; ++i) {
        names.push_back("service-" + std::to_string(i));
    }
    // The idle screen stands before the first strip. Each picture is compared only with its
    // neighbour, which is enough to show that every tap on to the next strip changed the display.
    Screen previous = ReadScreenshot(shots + "/idle.png");
    for (const std::string& name : names) {
        const Screen shot = ReadScreenshot(shots + "/" + name + ".png");
        ASSERT_EQ(shot.pixels.size(), 640u * 480u) << name;
        EXPECT_GT(DifferingPixels(previous, shot, kWholeScreen), 0) << name;
        previous = shot;
    }
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(20, 2), "03");
}

// The scanner sends a settings archive; the program unpacks it, starts the Updater (a stub that
// records its start and sets the hand-over event) with "-reboot:63" and ends with exit code 0.
TEST_F(ProgramEndToEnd, AScannerSideImportEndsWithTheUpdaterStartedWithRestoreFlags63)
{
    const LoopbackPair pair = PairOf(77, 99);
    LayOut(pair);
    ASSERT_TRUE(stubprogram::InstallStubProgram(u"\\NandFlash\\Brindlewick\\Updater.exe"));
    const std::string archivePath = m_root.HostPath() + "/import.zip";
    ASSERT_TRUE(testsupport::WriteArchive(archivePath, {{"DataProfile_00.prf.1", std::string(1700, 'p')},
                                                        {"Users/Anna/DataProfile_08.prf.2", std::string(900, 'a')}}));
    const std::string archive = testsupport::HostFileBytes(archivePath);
    // The two entries hold 2600 bytes of repeated letters, which compression would shrink to far
    // less than 2000. The check thus holds only while the archive stores them uncompressed, and
    // keeps the transfer from becoming trivially small.
    ASSERT_GT(archive.size(), 2000u);
    const std::string script = WriteScript("wait-for PageMainIdle 10000\nwait 60000\n");
    CProgramRun run;
    ASSERT_TRUE(run.Start(m_root, pair, script));
    ASSERT_TRUE(WaitUntilReady(m_sim)) << run.Output();

    const SimTransferResult result = m_sim.ImportSettings(archive, 0);
    ASSERT_TRUE(result.Ok()) << result.detail;
    // No "Z_QUIT" is sent: the end must come from the hand-over alone, after the unpacking and the
    // start of the Updater, hence the longer wait.
    const std::optional<int> exit = run.Wait(kGenerousMs + 10000);
    ASSERT_TRUE(exit.has_value()) << "the program did not end after the hand-over";
    EXPECT_EQ(*exit, 0) << run.Output();
    const auto starts = stubprogram::StubRecordLines(u"Updater", "start");
    ASSERT_EQ(starts.size(), 1u);
    // The Updater is given the process number of the program that started it, so the expected text
    // is built from the run itself.
    EXPECT_EQ(starts[0].details[1], "-pid:" + std::to_string(run.Pid()) + " -reboot:63");
    EXPECT_EQ(stubprogram::StubRecordLines(u"Updater", "event-set").size(), 1u);
    EXPECT_TRUE(m_root.Exists(u"\\Temp\\Settings\\Users\\Anna\\DataProfile_08.prf.2"));
    // The stub is a process of its own and may outlive the program, so it is ended here by the
    // number it recorded. One that has already gone cannot be opened and is passed over.
    for (const stubprogram::RecordLine& line : starts) {
        if (auto stub = platform::CProcess::Open(line.pid)) {
            (void)stub.value.Terminate();
        }
    }
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(20, 2), "03") << "the same orderly stop";
}

}  // namespace
}  // namespace e2e
