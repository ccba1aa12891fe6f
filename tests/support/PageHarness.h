#pragma once

// The headless page-test harness: a page runs against the real central system object in a
// temporary storage root, on a headless display with virtual time, and the test taps, holds and
// types as an operator would and reads what the screen, the wire and the event log show.
//
//     PageHarness h;
//     auto* page = new CMyPage;  // a self-owning modeless page
//     ASSERT_TRUE(page->Create(h.MainWindow().Handle(), 2501, u"", WS_POPUP | WS_VISIBLE));
//     h.RunUntilIdle();
//     h.Tap(4003);
//     EXPECT_EQ(h.TakeLines(), (std::vector<std::string>{"SBUTTON:1"}));
//
// What it holds: a TempRoot with the program folder, the fixture theme (tests/fixtures/pages)
// with its images and font, the fixture language as language 07 and, as language 08, one whose
// formats do not fit their arguments; CHeadlessDisplay on virtual time (also the
// clock the system reads) under a CUiSystem; the real CSystem with a recording sender, links
// closed, the real CSystemUi with the configuration pages registered, installed as the instance
// and started with a level-0 host window that stands for the main window and records what it is
// sent. Taps go in as touches at a control's centre, and only when nothing covers that point.
//
// Time moves only when the test moves it (Advance), one millisecond at a time, so every timer
// runs when it is due. RunUntilIdle handles everything that is waiting and fails the test when the
// screen keeps repainting.
//
// User-interface thread only (the test's thread).

#include "core/CSystem.h"
#include "platform/display/CHeadlessDisplay.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/WindowApi.h"
#include "support/SystemPeers.h"
#include "support/TempRoot.h"
#include "ui/pages/CPageBase.h"
#include "ui/pages/CSystemUi.h"
#include "ui/shell/CPanelApp.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace pagetest {

// The fixture theme's solid colours (tests/fixtures/pages/Fixture.theme; the harness writes the
// images): one per page kind, so a pixel tells which page shows.
namespace fixture {
inline constexpr platform::Pixel kDialog = 0x001F;                                  // dialog kind 0
inline constexpr std::array<platform::Pixel, 3> kSubPages{0x03E0, 0x7C00, 0x7C1F};  // kinds 1 to 3
inline constexpr platform::Pixel kErrorBox = 0x03FF;                                // error-look box
inline constexpr platform::Pixel kErrorPage = 0x3DEF;
inline constexpr platform::Pixel kWaitCorner = 0x4210;  // 40 x 40 at (0, 0)
inline constexpr POINT kWaitIcon{300, 220};             // 20 x 20, one colour per frame
constexpr platform::Pixel WaitFrameColour(int frame) { return platform::Pixel(0x0421 * (frame + 1)); }
}  // namespace fixture

// Virtual time starts just below the 32-bit wrap, so every page test crosses it.
inline constexpr std::uint32_t kStartTick = 0xFFFFF000u;
// RunUntilIdle fails after this many paints in one call.
inline constexpr int kMaxPaintsPerRun = 200;

// The main window of the tests: a level-0 page, created directly and never registered, that
// implements what the system needs of the main window and records it.
class CHostWindow final : public CPageBase, public IMainWindow {
public:
    CHostWindow();
    [[nodiscard]] bool Make();

    HWND Handle() const override { return GetSafeHwnd(); }
    LRESULT SendCommand(UINT id, LPARAM value) override;
    bool DestroyPages() override;
    void CreatePages() override;
    void EnableMainWindow(bool enable) override;
    void SetPagesSubtitle(WStringView subtitle) override { m_subtitle = WString(subtitle); }

    struct Command {
        UINT id;
        LPARAM value;
        bool operator==(const Command&) const = default;
    };
    // Sent synchronously (SendCommand) and posted (WM_COMMAND notifications 503 to 598), in order.
    std::vector<Command> m_sent;
    std::vector<Command> m_posted;
    int m_pagesDestroyed = 0;
    int m_pagesCreated = 0;
    WString m_subtitle;

protected:
    bool OnCommand(UINT id, UINT code, HWND control) override;
};

// One window of the page stack, top first.
struct StackEntry {
    HWND window = 0;
    int id = 0;
    int level = 0;
    bool visible = false;
    bool enabled = false;
    WString text;      // the window text
    std::string type;  // the page's class (demangled when possible)
};

// A modal run as the harness saw it: the page's identifier, its caption and message text (the
// text of control 1000) at its first idle moment, and its result.
struct ModalRun {
    int id = 0;
    WString title;
    WString text;
    std::optional<int> result;
};

// What the harness runs pages over: the fixture theme with a recording host window, or the
// program's own start (the shipped data and the application object with the real main window,
// its screens and menus).
enum class HarnessMode {
    Fixture,
    Program
};

class PageHarness : private IModalRunObserver {
public:
    // Whether the configuration pages are entered into the page factory (framework tests that
    // register stand-ins under the pages' identifiers leave them out).
    enum class Pages {
        Registered,
        None
    };

    // What the harness is made of; the other constructors take the common cases.
    struct Setup {
        Pages pages = Pages::Registered;
        HarnessMode mode = HarnessMode::Fixture;
        // The system's own links, opened at its start as the program opens them (towards a peer
        // the test runs, the scanner simulator), in place of the recording sender: TakeLines then
        // stays empty, and RunUntil waits for what the link threads post.
        bool openLinks = false;
        // Lays out the storage root before the system is made (its record, "Development.cfg").
        std::function<void(TempRoot&)> prepareRoot;
    };

    explicit PageHarness(Setup setup);
    explicit PageHarness(Pages pages = Pages::Registered, HarnessMode mode = HarnessMode::Fixture)
        : PageHarness(Setup{pages, mode, false, {}})
    {
    }
    explicit PageHarness(HarnessMode mode) : PageHarness(Pages::Registered, mode) {}
    ~PageHarness();
    PageHarness(const PageHarness&) = delete;
    PageHarness& operator=(const PageHarness&) = delete;

    // Lays the shipped root the build made (theme "Metal", both languages, pictures, fonts) over
    // the fixture files and selects the theme and `language` (7 or 9); false when the built root
    // could not be copied. The fonts are removed again with the harness.
    [[nodiscard]] bool UseShippedData(int language);

    TempRoot& Root() { return *m_root; }
    platform::CHeadlessDisplay& Display() { return m_display; }
    CSystem& System() { return *m_system; }
    CSystemUi& Ui() { return m_ui; }
    CHostWindow& MainWindow() { return m_host; }
    // The application object of HarnessMode::Program (nullptr otherwise).
    CPanelApp* App() { return m_app.get(); }
    systemtest::CRecordingSender& Sender() { return m_sender; }

    // ---- Running ----

    // Handles every message, paint and due timer; fails the test after kMaxPaintsPerRun presents.
    void RunUntilIdle();
    // Moves virtual time on by `ms`, running everything that comes due on the way, in order.
    void Advance(std::uint32_t ms);
    // Runs until `done` holds, waiting in real time for what other threads post (the link
    // threads, a peer); the virtual clock stands still. false when `done` does not hold within
    // `realTimeoutMs`.
    [[nodiscard]] bool RunUntil(const std::function<bool()>& done, std::int32_t realTimeoutMs = 10000);
    // HarnessMode::Program: the program ends (the application object's exit, then the system's
    // stop, as on "Z_QUIT"; nothing is saved that the program does not save itself) and starts
    // again on the same root.
    void RestartProgram();

    // ---- Input ----

    // The topmost visible window with control identifier `id` (top-level windows in z-order, then
    // their children depth first), or 0.
    HWND FindControl(int id) const;
    // The control `id` in the window `within` (itself or a descendant), or 0.
    HWND FindControlIn(HWND within, int id) const;
    // A tap at the control's centre: down, up, then the clock moves past the debounce. false (and
    // a test failure naming the control and its page) when there is no such visible control, the
    // control or a window it lies in is disabled, or another window covers the point. A tap that
    // fails so inside a modal answer also ends the innermost answered run with Cancel: a tap that
    // does nothing would leave the run waiting for ever.
    bool Tap(int id);
    bool TapWindow(HWND control);
    // A tap on a control that may be disabled, for a test that shows that such a tap does nothing.
    bool TapExpectingNothing(int id);
    // Where a tap on the control `id` (0 when none was found) would touch; nothing after failing
    // as Tap does. For tests that deliver the touch themselves.
    std::optional<POINT> TapPointOf(HWND control, int id);
    // A touch held down at the control's centre (failing as Tap does), and its release (then the
    // clock moves past the debounce).
    bool Press(int id);
    void Release();
    // Press, hold for `ms` of virtual time, release.
    bool Hold(int id, std::uint32_t ms);
    // A tap at a screen point; false (and a test failure, ending an answered run as Tap does)
    // when the window there or one it lies in is disabled.
    bool TapAt(int x, int y);
    void Key(UINT vk, bool alt = false);
    // The screen point at the centre of a window.
    POINT CentreOf(HWND window) const;
    // The window that a touch at the screen point reaches (the deepest visible, enabled or not).
    HWND WindowAt(POINT point) const;

    // ---- Scripted answers for modal runs ----

    // Each modal page that starts running takes the next entry: it must have the entry's
    // identifier, and then the control is tapped or the run ended with the result. A run without
    // a matching entry fails the test and ends with Cancel, so no test hangs.
    void AnswerModalWithTap(int pageId, int controlId);
    void AnswerModalWithResult(int pageId, int result);
    // The page is handed to `act` at its first idle moment (to type into it, pick an entry, ...);
    // `act` ends the run (EndModal) or taps a control as an operator would. A fatal failure
    // (ASSERT_*) that returns from `act` ends the run with Cancel, so the test fails at once.
    void AnswerModalWith(int pageId, std::function<void(CPageBase&)> act);
    const std::vector<ModalRun>& ModalRuns() const { return m_runs; }

    // ---- Answers ----

    // Sets an answer value as a link thread does (posting its notification) and runs until idle.
    template <class T, class V>
    void SetAnswer(CSharedValue<T>& value, V v)
    {
        value.Set(static_cast<T>(v));
        RunUntilIdle();
    }

    // ---- Reads ----

    // The value text of a button of the panel (CGdiButton), else the window text.
    WString TextOf(HWND window) const;
    // The caption of a button of the panel (its label), else empty.
    WString LabelOf(HWND window) const;
    // The check look of a button of the panel (0 none, 1 on, 4 the disabled look), -1 for others.
    int CheckOf(HWND window) const;
    bool IsVisible(HWND window) const { return platform::IsWindowVisible(window); }
    bool IsEnabled(HWND window) const { return platform::IsWindowEnabled(window); }
    // The top-level windows, top first, with their page data (level -1 for windows that are no
    // page).
    std::vector<StackEntry> PageStack() const;
    // The registered page of that identifier that is highest in the stack, or nullptr.
    CPageBase* FindPage(int id) const;
    // The lines the system sent since the last call, and forgets them.
    std::vector<std::string> TakeLines();
    // Every line of "Log.txt" written so far (the writer is asked to write first).
    std::vector<std::string> LogLines();
    platform::Pixel PixelAt(int x, int y) const { return m_display.ScreenPixel(x, y); }
    // A change of look in every control below `window` (each innermost window invalidated) while
    // `area` of the window is repainted: the window paints itself once; returns the controls away
    // from `area` that no longer wait for a paint of their own although the window's paint did
    // not reach them (their change would never show). Then runs until idle.
    std::vector<HWND> RepaintsLostToAPartialPaint(HWND window, const RECT& area);
    // Saves the screen as "<name>.png" in the test's artifact folder and returns its host path.
    std::string Screenshot(const std::string& name) const;

private:
    class CHooks;
    struct Script {
        int pageId;
        int controlId;  // 0: end with the result
        int result;
        std::function<void(CPageBase&)> act;
    };
    void WriteFixtureFiles();
    // Makes the system and starts it under the host window or the application object.
    void StartSystem();
    void StopSystem();
    // The idle moment of a modal loop: answers a modal page that has not been answered yet.
    void AnswerWaitingModalPage();
    // Hands the page to a scripted act; a fatal failure in it ends the run if it is still going.
    void ActOn(CPageBase& page, const std::function<void(CPageBase&)>& act);
    bool IsAnsweredRun(const CPageBase& page) const;
    void OnModalRunEnded(CPageBase& page, int result) override;
    void DestroyAllPages();
    // Whether a tap must find its control enabled.
    enum class Input {
        Enabled,
        MayBeDisabled
    };
    bool TapControl(HWND control, int id, Input input);
    void TouchAt(POINT point);
    // Fails the test for an input that cannot work; inside a modal answer the innermost answered
    // run ends with Cancel.
    void FailInput(const std::string& problem);
    static std::string DescribeControl(HWND control);
    // Whether a touch at the control's centre (`point`) reaches it; when not, fails the test and
    // ends the innermost answered modal run.
    bool Reaches(HWND control, int id, Input input, POINT& point);
    // Why a touch at the control's centre would not reach it (empty when it would).
    std::string Unreachable(HWND control, int id, Input input, POINT& point) const;
    // The topmost page in a modal run that the script has answered, or nullptr.
    CPageBase* InnermostAnsweredRun() const;
    static std::string DescribePage(const CPageBase& page);
    // How long after a tap the next one is no longer swallowed by the buttons' debounce.
    std::uint32_t SettleTime() const;

    HarnessMode m_mode;
    bool m_openLinks;
    std::unique_ptr<TempRoot> m_root;
    platform::CHeadlessDisplay m_display{platform::CHeadlessDisplay::Time::Virtual, kStartTick};
    platform::CUiSystem m_uiSystem{m_display};
    std::unique_ptr<CHooks> m_hooks;
    systemtest::CRecordingSender m_sender;
    CSystemUi m_ui;
    std::unique_ptr<CSystem> m_system;
    CHostWindow m_host;
    std::unique_ptr<CPanelApp> m_app;
    POINT m_touch{};
    std::deque<Script> m_script;
    std::vector<ModalRun> m_runs;
    std::vector<std::pair<CPageBase*, std::size_t>> m_running;  // pages in a modal run, their record
    WString m_fontPath;
    std::vector<WString> m_shippedFonts;
};

// The demangled name of a type, for messages.
std::string TypeName(const std::type_info& type);

}  // namespace pagetest
