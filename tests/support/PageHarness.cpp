/*
 * Builds a running system around the pages under test and then plays the operator on a headless
 * display. The constructor lays out the storage root, installs the message hooks and ends in
 * StartSystem; StopSystem undoes the start, and RestartProgram joins the two on the same root.
 * Input goes from a control identifier to a window, from there to a checked screen point, then to
 * the display as a touch whose messages RunUntilIdle handles. A modal page blocks the test's own
 * code in its loop, so its answer comes from the idle hook: m_script holds the answers to come,
 * m_running the runs already answered and m_runs the record that tests read.
 */
#include "support/PageHarness.h"

#include "foundation/util/CFolderTable.h"
#include "pages/PageRegistry.h"
#include "platform/text/Encoding.h"
#include "support/EventLogFlush.h"
#include "support/ImageFixture.h"
#include "support/ShippedRoot.h"
#include "ui/controls/CGdiButton.h"
#include "ui/shell/CMenuService1.h"
#include "ui/images/CImageCache.h"
#include "ui/theme/CThemeLayouts.h"
#include "platform/gdi/CFontTable.h"

#include <gtest/gtest-spi.h>

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace pagetest {
namespace {

using systemtest::kProgramFolder;

// Enough to empty a queue that a page keeps refilling on purpose (each step handles everything
// waiting now); a page that never settles is caught by the paint bound first.
constexpr int kMaxPumpsPerRun = 10000;

// The right and bottom edges lie outside, so a point on the border of two neighbours belongs to
// one of them only: with left 0 and right 20, x = 19 is inside and x = 20 is not.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Climbs from the window through its parents and stops at the first one without WS_CHILD, because
// for a popup Win32's GetParent can give the owner, which does not contain it. The 64 steps bound
// the climb. A window of 0 gives false.
bool IsSameOrDescendant(HWND ancestor, HWND window)
{
    for (int guard = 0; window != 0 && guard < 64; ++guard) {
        if (window == ancestor) {
            return true;
        }
        if (!(platform::GetWindowStyle(window) & WS_CHILD)) {
            return false;
        }
        window = platform::GetParent(window);
    }
    return false;
}

// Searches depth first in z-order: a child's own identifier is tested before its descendants, and
// an earlier sibling's whole subtree before the next sibling. A hidden child is skipped together
// with what lies below it, so a control in a hidden group is not found.
HWND FindVisibleDescendant(HWND parent, int id)
{
    for (HWND child = platform::GetWindow(parent, GW_CHILD); child != 0;
         child = platform::GetWindow(child, GW_HWNDNEXT)) {
        if (!platform::IsWindowVisible(child)) {
            continue;
        }
        if (platform::GetDlgCtrlID(child) == id) {
            return child;
        }
        if (const HWND found = FindVisibleDescendant(child, id)) {
            return found;
        }
    }
    return 0;
}

// Takes the first child in z-order that is visible and holds the point, and goes down into that
// one without trying its siblings again, so a child lying on top hides the others. When no child
// holds the point, the window itself is the answer.
HWND DeepestAt(HWND window, POINT point)
{
    for (HWND child = platform::GetWindow(window, GW_CHILD); child != 0;
         child = platform::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        if (platform::IsWindowVisible(child) && platform::GetWindowRect(child, rect) && Contains(rect, point)) {
            return DeepestAt(child, point);
        }
    }
    return window;
}

// The nearest page that holds the window (itself or an ancestor), or nullptr.
const CPageBase* PageOf(HWND window)
{
    for (int guard = 0; window != 0 && guard < 64; ++guard) {
        if (const CPageBase* page = CPageBase::FromWindow(window)) {
            return page;
        }
        if (!(platform::GetWindowStyle(window) & WS_CHILD)) {
            return nullptr;
        }
        window = platform::GetParent(window);
    }
    return nullptr;
}

// The window itself or the first ancestor that takes no input (disabled), or 0.
HWND FirstDisabled(HWND window)
{
    // The enabled test comes before the WS_CHILD test, so the top-level window is examined too
    // before the climb ends: a control on a disabled page counts as taking no input.
    for (int guard = 0; window != 0 && guard < 64; ++guard) {
        if (!platform::IsWindowEnabled(window)) {
            return window;
        }
        if (!(platform::GetWindowStyle(window) & WS_CHILD)) {
            return 0;
        }
        window = platform::GetParent(window);
    }
    return 0;
}

// Runs `step` holding back the failures it reports; they are reported again, unchanged, by
// ReportAgain.
std::vector<::testing::TestPartResult> FailuresHeldBackOf(const std::function<void()>& step)
{
    ::testing::TestPartResultArray held;
    {
        // Failures are diverted only while this object lives. The inner scope ends before the
        // results are read, so whatever is reported afterwards goes to the normal reporter again.
        // Failures raised on other threads are not held.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &held);
        step();
    }
    std::vector<::testing::TestPartResult> failures;
    for (int i = 0; i < held.size(); ++i) {
        failures.push_back(held.GetTestPartResult(i));
    }
    return failures;
}

// Goes through the assertion helper of the test library to keep the failure's own kind, file and
// line; ADD_FAILURE would point at this function instead. The note is added behind the original
// message.
void ReportAgain(const ::testing::TestPartResult& failure, const std::string& note)
{
    const std::string message = failure.message() + note;
    ::testing::internal::AssertHelper(failure.type(), failure.file_name(), failure.line_number(), message.c_str()) =
        ::testing::Message();
}

}  // namespace

std::string TypeName(const std::type_info& type)
{
    // The demangler returns memory from malloc, which the caller must free, so the name is copied
    // into text first. When demangling fails the raw name is used, and freeing the null pointer
    // does nothing.
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return text;
}

// ---- CHostWindow ----

CHostWindow::CHostWindow()
{
    SetLevel(kPageLevelMainWindow);
    // The host is a member of PageHarness and dies with it, unlike a modeless page made with new,
    // which owns itself.
    SetOwnedByCaller();
}

bool CHostWindow::Make()
{
    return CreateEx(WS_EX_NOANIMATION, WindowClassName(), u"MainWnd", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0);
}

// Records the command and answers 0 without acting on it, so a test sees what was asked of the
// main window and nothing follows from it.
LRESULT CHostWindow::SendCommand(UINT id, LPARAM value)
{
    m_sent.push_back({id, value});
    return 0;
}

// Counts the request and destroys nothing, so pages that a test has open stay open when the system
// asks for this.
bool CHostWindow::DestroyPages()
{
    ++m_pagesDestroyed;
    return false;
}

void CHostWindow::CreatePages() { ++m_pagesCreated; }

void CHostWindow::EnableMainWindow(bool enable) { (void)platform::EnableWindow(GetSafeHwnd(), enable); }

bool CHostWindow::OnCommand(UINT id, UINT code, HWND control)
{
    // Both ends of the range belong to it: 503 and 598 are recorded and go no further, while 599,
    // or 503 with a code other than 0, goes on to CPageBase. The control parameter is kept as the
    // value, because a posted command carries its LPARAM there.
    if (code == 0 && id >= 503 && id <= 598) {
        m_posted.push_back({id, LPARAM(control)});
        return true;
    }
    return CPageBase::OnCommand(id, code, control);
}

// ---- Hooks ----

// What the application object does in every loop that the tests need: the time of each message
// is noted for the buttons' debounce.
class PageHarness::CHooks final : public platform::IMessageHooks {
public:
    explicit CHooks(PageHarness& harness) : m_harness(harness) {}

    bool PreTranslateMessage(MSG& msg) override
    {
        // With an application object its verdict is passed on, so it can swallow a message.
        // Without one the message time is noted here and false lets the message be dispatched. The
        // system is tested for null because the hooks are installed before StartSystem has made it
        // and stay installed while StopSystem drops it.
        if (m_harness.m_app != nullptr) {
            return m_harness.m_app->PreTranslateMessage(msg);
        }
        if (m_harness.m_system != nullptr) {
            m_harness.m_system->SetLastMessageTime(msg.time);
        }
        return false;
    }

    // Modal loops come here while their queue is empty; so does the image cache's compaction.
    bool OnIdle(long count) override
    {
        m_harness.AnswerWaitingModalPage();
        // The cast gives null when the system has no image cache or one of another type, and then
        // there is nothing to compact. The return value comes from the compaction alone; answering
        // a modal page does not affect it.
        auto* cache =
            m_harness.m_system != nullptr ? dynamic_cast<CImageCache*>(m_harness.m_system->ImageCache()) : nullptr;
        return cache != nullptr && cache->CompactStep();
    }

private:
    PageHarness& m_harness;
};

// ---- PageHarness ----

PageHarness::PageHarness(Setup setup)
    : m_mode(setup.mode),
      m_openLinks(setup.openLinks),
      m_root(m_mode == HarnessMode::Program ? std::make_unique<ShippedRoot>() : std::make_unique<TempRoot>())
{
    // The folder table is one instance for the whole process, so what an earlier harness left in
    // it is dropped before the new program path is set. The destructor clears it again.
    CFolderTable::Instance().Clear();
    CFolderTable::Instance().SetFromModulePath(kProgramFolder + u"Brindlewick.exe");
    EXPECT_TRUE(m_root->MakeFolder(kProgramFolder));
    EXPECT_TRUE(m_uiSystem.IsRunning());

    if (m_mode == HarnessMode::Fixture) {
        WriteFixtureFiles();
    } else {
        // The cast is valid because the same m_mode that leads here made m_root a ShippedRoot in
        // the initialiser list.
        const auto* shipped = static_cast<const ShippedRoot*>(m_root.get());
        EXPECT_TRUE(shipped->Complete()) << shipped->Problem();
    }
    // Runs after the standard files are in place, so a test can replace them, and before
    // StartSystem, so the system starts on the changed root.
    if (setup.prepareRoot) {
        setup.prepareRoot(*m_root);
    }
    m_hooks = std::make_unique<CHooks>(*this);
    // The hooks must be in force before the start, since a modal page that runs during it can only
    // be answered from OnIdle.
    platform::SetMessageHooks(m_hooks.get());
    if (setup.pages == Pages::Registered) {
        RegisterConfigurationPages(m_ui.Factory());
    }
    if (m_mode == HarnessMode::Program) {
        RegisterShellPages(m_ui.Factory());
    }
    // Reports the end of each modal run to OnModalRunEnded, which fills in the result. The pointer
    // to this harness has to be taken back before the harness dies.
    m_ui.SetModalRunObserver(this);
    StartSystem();
}

void PageHarness::StartSystem()
{
    CSystemSetup setup;
    // With the links closed the recording sender takes what the system sends. With the links open
    // no sender is set and the system uses its own.
    if (!m_openLinks) {
        setup.sender = &m_sender;
    }
    setup.openLinks = m_openLinks;
    setup.ui = &m_ui;
    setup.eventLogBusyWaitMs = 50;
    setup.themeLayouts = std::make_unique<CThemeLayouts>();
    setup.imageCache = std::make_unique<CImageCache>();
    m_system = std::make_unique<CSystem>(std::move(setup));
    // Installed before either kind of start below, so code that asks for the instance while the
    // system starts finds this one.
    CSystem::SetInstance(m_system.get());
    if (m_mode == HarnessMode::Program) {
        // The application object makes the main window, whose creation starts the system; its
        // hooks run inside the harness's own.
        m_app = std::make_unique<CPanelApp>();
        EXPECT_TRUE(m_app->InitInstance({}, kProgramFolder + u"Brindlewick.exe"));
        // Set a second time so that after InitInstance the harness's hooks are the ones in force.
        // CHooks hands messages on to m_app but keeps the idle call for the modal answers.
        platform::SetMessageHooks(m_hooks.get());
    } else {
        EXPECT_TRUE(m_host.Make());
        EXPECT_EQ(m_system->Start(&m_host), 1);
    }
    // What the start itself sent is handled and then thrown away, so the first TakeLines of a test
    // holds only lines from after the start.
    RunUntilIdle();
    (void)TakeLines();
}

void PageHarness::StopSystem()
{
    // The order matters: the application object leaves while the system still exists, then the
    // pages go, then the host, and the system last, because a closing page may still use it. In
    // program mode the host was never made, so its handle is 0 and that step is skipped.
    if (m_app != nullptr) {
        (void)m_app->ExitInstance(0);
        m_app.reset();
    }
    DestroyAllPages();
    if (m_host.GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(m_host.GetSafeHwnd());
    }
    m_system.reset();
}

PageHarness::~PageHarness()
{
    StopSystem();
    // The observer and the hooks are plain pointers into this object, so both are withdrawn before
    // its members are destroyed.
    m_ui.SetModalRunObserver(nullptr);
    platform::SetMessageHooks(nullptr);
    // The path is empty in program mode, where WriteFixtureFiles does not run. Fonts are removed
    // after StopSystem, when no page is left to draw with them.
    if (!m_fontPath.empty()) {
        (void)platform::RemoveFontResource(m_fontPath);
    }
    for (const WString& font : m_shippedFonts) {
        (void)platform::RemoveFontResource(font);
    }
    CFolderTable::Instance().Clear();
}

void PageHarness::RestartProgram()
{
    // In fixture mode this returns at once, before anything has been stopped.
    ASSERT_EQ(m_mode, HarnessMode::Program) << "only the program restarts";
    StopSystem();
    (void)platform::PumpMessages();
    // Unused answers belong to the ended program. m_running holds page addresses, and a new page
    // at an old address would pass for one already answered. m_runs is kept, so the record covers
    // the time before and after the restart.
    m_script.clear();
    m_running.clear();
    platform::SetMessageHooks(m_hooks.get());
    StartSystem();
}

void PageHarness::WriteFixtureFiles()
{
    namespace fs = std::filesystem;
    const fs::path fixtures = BW_PAGE_FIXTURES;
    const auto copy = [this](const fs::path& from, WStringView to) {
        // The folder is the path up to its last backslash, so a target ending in "Metal\Cfg.thm"
        // first makes the folder ending in "Metal".
        EXPECT_TRUE(m_root->MakeFolder(to.substr(0, to.rfind(u'\\'))));
        // With an error code the copy does not throw, so a missing fixture becomes a test failure
        // that names the source file.
        std::error_code error;
        fs::copy_file(from, m_root->HostPathOf(to), fs::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << from << ": " << error.message();
    };
    const WString program = kProgramFolder;
    copy(fixtures / "Cfg.thm", program + u"Themes\\Metal\\Cfg.thm");
    copy(fixtures / "Cfg.lng", program + u"Languages\\07\\Cfg.lng");
    // Language 08: formats that do not fit their arguments.
    copy(fixtures / "Formats.lng", program + u"Languages\\08\\Cfg.lng");
    m_fontPath = program + u"Fonts\\DejaVuSans.ttf";
    copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", m_fontPath);
    // The font is added before the system starts, so it is there for the first text drawn. The
    // path stays in m_fontPath for its removal in the destructor.
    EXPECT_EQ(platform::AddFontResource(m_fontPath), 1);

    using image_fixture::Flat;
    const WString theme = program + u"Themes\\Metal\\";
    const auto image = [&](WStringView name, const image_fixture::Picture& picture) {
        EXPECT_TRUE(image_fixture::WriteVod(*m_root, theme + WString(name), picture));
    };
    image(u"Dlg01.vod", Flat(640, 480, fixture::kDialog));
    image(u"Dlg02_01.vod", Flat(640, 480, fixture::kSubPages[0]));
    image(u"Dlg02_02.vod", Flat(640, 480, fixture::kSubPages[1]));
    image(u"Dlg02_03.vod", Flat(640, 480, fixture::kSubPages[2]));
    image(u"BoxError.vod", Flat(640, 480, fixture::kErrorBox));
    image(u"Error.vod", Flat(640, 480, fixture::kErrorPage));
    image(u"WaitBack.vod", Flat(40, 40, fixture::kWaitCorner));
    // A strip of 240 x 20 pixels with twelve frames of 20 x 20 side by side.
    image_fixture::Picture icons = Flat(20 * 12, 20, 0);
    for (int frame = 0; frame < 12; ++frame) {
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // Rows are 240 pixels long, so frame 2, y = 1, x = 3 is pixel 240 + 40 + 3 = 283,
                // and it gets 0x0421 * 3 = 0x0C63. Each frame has its own colour, so one pixel
                // tells which frame is showing.
                icons.pixels[std::size_t(y * icons.width + frame * 20 + x)] = fixture::WaitFrameColour(frame);
            }
        }
    }
    image(u"WaitIcon.vod", icons);
}

// The control must not be 0: an entry with control 0 is read as "end with the result", which is 0
// here. Entries are used strictly in the order they were added, whichever of the three methods
// added them.
void PageHarness::AnswerModalWithTap(int pageId, int controlId) { m_script.push_back({pageId, controlId, 0, {}}); }

void PageHarness::AnswerModalWithResult(int pageId, int result) { m_script.push_back({pageId, 0, result, {}}); }

// The act is looked at before the other fields. An empty function would fall through to them and
// end the run with result 0.
void PageHarness::AnswerModalWith(int pageId, std::function<void(CPageBase&)> act)
{
    m_script.push_back({pageId, 0, 0, std::move(act)});
}

bool PageHarness::UseShippedData(int language)
{
    std::error_code error;
    std::filesystem::copy(ShippedRoot::BuiltRootPath(), m_root->HostPath(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    if (error) {
        ADD_FAILURE() << "the built root could not be copied: " << error.message();
        return false;
    }
    for (const char16_t* font : {u"DejaVuSans.ttf", u"DejaVuSans-Bold.ttf"}) {
        const WString path = WString(u"\\NandFlash\\Brindlewick\\Fonts\\") + font;
        // Only fonts that were really added are remembered, so the destructor removes just those
        // and the count at the end shows whether both are there.
        if (platform::AddFontResource(path) > 0) {
            m_shippedFonts.push_back(path);
        }
    }
    // The shipped installation settings (the languages offered, the theme's name).
    if (!m_system->Settings().Load(Folder::Program, u"Settings.txt")) {
        ADD_FAILURE() << "the shipped Settings.txt could not be read";
        return false;
    }
    // Another language first, so that the chosen one is loaded afresh from the shipped files.
    m_system->SelectThemeAndLanguage(u"None", language == 7 ? 9 : 7);
    m_system->SelectThemeAndLanguage(u"Metal", language);
    RunUntilIdle();
    // A missing font gives false without a test failure of its own, whereas the two earlier exits
    // report theirs.
    return m_shippedFonts.size() == 2;
}

void PageHarness::AnswerWaitingModalPage()
{
    // The topmost page in a modal run that has not been answered yet.
    CPageBase* page = nullptr;
    for (HWND w = platform::GetTopWindow(0); w != 0 && page == nullptr; w = platform::GetWindow(w, GW_HWNDNEXT)) {
        CPageBase* candidate = CPageBase::FindRegistered(w);
        // A modal page whose loop is not running is passed over, since there is no run to answer
        // or end yet.
        if (candidate == nullptr || !candidate->IsModal() || !candidate->IsInModalLoop()) {
            continue;
        }
        // Idle moments come again and again during one run, and an outer run is still going while
        // an inner one waits. Skipping pages in m_running gives each run one answer and lets the
        // inner page be found.
        if (!IsAnsweredRun(*candidate)) {
            page = candidate;
        }
    }
    if (page == nullptr) {
        return;
    }
    ModalRun run;
    run.id = page->Id();
    run.title = page->GetCaptionText();
    if (const HWND text = FindControlIn(page->GetSafeHwnd(), 1000)) {
        run.text = TextOf(text);
    }
    // The run is recorded and marked as answered before anything is done to the page, because an
    // act can open another modal page whose loop comes back into this method. The record is kept
    // by index, since such an inner run adds to m_runs and may move its elements.
    m_runs.push_back(run);
    m_running.emplace_back(page, m_runs.size() - 1);

    // Only the front entry counts. If it names page 2501 and page 2502 runs, the test fails, the
    // run ends with Cancel and the entry stays at the front for a later run.
    if (m_script.empty() || m_script.front().pageId != run.id) {
        ADD_FAILURE() << "modal page " << run.id << " (\"" << platform::WideToUtf8(run.title)
                      << "\") ran without a scripted answer";
        page->EndModal(kModalCancel);
        return;
    }
    // Copied and removed before use, so a modal page opened from inside the act takes the next
    // entry and not this one again.
    const Script entry = m_script.front();
    m_script.pop_front();
    if (entry.act) {
        // The operator acts on the page after the tap that opened it has settled.
        m_display.AdvanceTime(SettleTime());
        ActOn(*page, entry.act);
        return;
    }
    if (entry.controlId == 0) {
        page->EndModal(entry.result);
        return;
    }
    POINT point;
    // The search stays within this page, so a control with the same identifier on a page beneath
    // is not taken for it. The point is set only when the touch would reach the control.
    const std::string problem =
        Unreachable(FindControlIn(page->GetSafeHwnd(), entry.controlId), entry.controlId, Input::Enabled, point);
    if (!problem.empty()) {
        ADD_FAILURE() << problem << "; the run ends with Cancel";
        page->EndModal(kModalCancel);
        return;
    }
    // The loop delivers the touch; the clock moves past the debounce first.
    m_display.AdvanceTime(SettleTime());
    m_display.TouchDown(point.x, point.y);
    m_display.TouchUp(point.x, point.y);
}

void PageHarness::ActOn(CPageBase& page, const std::function<void(CPageBase&)>& act)
{
    // The failures are held until it is known whether the run has to be ended, because the text of
    // a fatal one is to say so.
    const std::vector<::testing::TestPartResult> failures = FailuresHeldBackOf([&] { act(page); });
    const bool fatal = std::any_of(failures.begin(), failures.end(),
                                   [](const auto& failure) { return failure.fatally_failed(); });
    // A fatal failure returned from the act before it ended the run, which would wait for ever.
    const bool ends = fatal && IsAnsweredRun(page) && page.IsInModalLoop();
    // The page may be gone once the act has ended its run. What reads the page therefore depends
    // on ends, which asks IsAnsweredRun first: that compares addresses without touching the page,
    // and OnModalRunEnded has already removed a finished run.
    const std::string note = ends ? "\nthe modal run of page " + std::to_string(page.Id()) + " ends with Cancel" : "";
    for (const auto& failure : failures) {
        ReportAgain(failure, failure.fatally_failed() ? note : "");
    }
    if (ends) {
        page.EndModal(kModalCancel);
    }
}

bool PageHarness::IsAnsweredRun(const CPageBase& page) const
{
    return std::any_of(m_running.begin(), m_running.end(), [&page](const auto& run) { return run.first == &page; });
}

// A run that ended before its first idle moment is not in m_running and leaves no record. The
// entry is erased because a later page may be created at the same address and must count as
// unanswered.
void PageHarness::OnModalRunEnded(CPageBase& page, int result)
{
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        if (it->first == &page) {
            m_runs[it->second].result = result;
            m_running.erase(it);
            return;
        }
    }
}

void PageHarness::DestroyAllPages()
{
    // Closing a page may open or close others: go round until only the host is left.
    for (int round = 0; round < 8; ++round) {
        // The handles are gathered first, because destroying a window changes the z-order list
        // that the walk follows.
        std::vector<HWND> windows;
        for (HWND w = platform::GetTopWindow(0); w != 0; w = platform::GetWindow(w, GW_HWNDNEXT)) {
            if (w != m_host.GetSafeHwnd()) {
                windows.push_back(w);
            }
        }
        if (windows.empty()) {
            return;
        }
        for (HWND w : windows) {
            // Closing an earlier window of the list may have destroyed this one as well.
            if (platform::IsWindow(w)) {
                (void)platform::DestroyWindow(w);
            }
        }
        (void)platform::PumpMessages();
    }
}

void PageHarness::RunUntilIdle()
{
    // One message at a time, so that a page that keeps asking for paints (or keeps posting to
    // itself) is caught instead of holding the test.
    int paints = 0;
    for (int handled = 0; handled < kMaxPumpsPerRun; ++handled) {
        MSG msg;
        if (!platform::PeekMessage(msg, PM_REMOVE)) {
            return;
        }
        // The quit message is posted again with its exit code for whichever loop it is meant for.
        // Going on here would only fetch it again, so the method returns.
        if (msg.message == WM_QUIT) {
            (void)platform::PostQuitMessage(int(msg.wParam));
            return;
        }
        // This loop fetches messages itself, so it has to call the hook itself; otherwise the
        // message times for the debounce would be missing. It makes no idle call, so modal answers
        // come only from a modal page's own loop.
        if (!m_hooks->PreTranslateMessage(msg)) {
            (void)platform::DispatchMessage(msg);
        }
        // Counted after the message was handled: 200 paints pass and the 201st in the same call
        // fails the test.
        if (msg.message == WM_PAINT && ++paints > kMaxPaintsPerRun) {
            ADD_FAILURE() << "the screen is still repainting after " << kMaxPaintsPerRun << " paints";
            return;
        }
    }
    ADD_FAILURE() << "messages are still waiting after " << kMaxPumpsPerRun << " were handled";
}

bool PageHarness::RunUntil(const std::function<bool()>& done, std::int32_t realTimeoutMs)
{
    // The limit is in real time, because the virtual clock stands still here and would never reach
    // it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
    for (;;) {
        // Messages are handled before the condition is asked, so a result already waiting in the
        // queue is seen even with a timeout of 0.
        RunUntilIdle();
        if (done()) {
            return true;
        }
        // Worked out anew in each round, since the wait below can end early without the condition
        // being met. Less than a millisecond is cut to 0 and counts as expired.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        (void)m_display.WaitForWake(std::int32_t(left.count()));
    }
}

void PageHarness::Advance(std::uint32_t ms)
{
    // What is already waiting is handled at the present time, before the clock moves. Advance(0)
    // does just this. Each millisecond costs one more pass, so a long advance is a long loop.
    RunUntilIdle();
    for (std::uint32_t step = 0; step < ms; ++step) {
        m_display.AdvanceTime(1);
        RunUntilIdle();
    }
}

HWND PageHarness::FindControl(int id) const
{
    for (HWND top = platform::GetTopWindow(0); top != 0; top = platform::GetWindow(top, GW_HWNDNEXT)) {
        if (const HWND found = FindControlIn(top, id)) {
            return found;
        }
    }
    return 0;
}

HWND PageHarness::FindControlIn(HWND within, int id) const
{
    if (within == 0 || !platform::IsWindowVisible(within)) {
        return 0;
    }
    // The identifier of a window without WS_CHILD is not a control identifier, so a top-level
    // window is never the match itself and only its descendants are searched.
    if ((platform::GetWindowStyle(within) & WS_CHILD) && platform::GetDlgCtrlID(within) == id) {
        return within;
    }
    return FindVisibleDescendant(within, id);
}

POINT PageHarness::CentreOf(HWND window) const
{
    RECT rect{};
    (void)platform::GetWindowRect(window, rect);
    // Screen coordinates, rounded by whole division: left 10 and right 31 give x = 20.
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

HWND PageHarness::WindowAt(POINT point) const
{
    for (HWND top = platform::GetTopWindow(0); top != 0; top = platform::GetWindow(top, GW_HWNDNEXT)) {
        RECT rect;
        if (platform::IsWindowVisible(top) && platform::GetWindowRect(top, rect) && Contains(rect, point)) {
            return DeepestAt(top, point);
        }
    }
    return 0;
}

// When nothing is found the control is 0, and the identifier is passed along so that the failure
// can still name what was looked for.
bool PageHarness::Tap(int id) { return TapControl(FindControl(id), id, Input::Enabled); }

bool PageHarness::TapWindow(HWND control)
{
    return TapControl(control, control != 0 ? platform::GetDlgCtrlID(control) : 0, Input::Enabled);
}

// Only the test for disabled windows is dropped. A control that is missing, hidden or covered
// still fails the test, so the tap is known to have landed where it was meant to.
bool PageHarness::TapExpectingNothing(int id) { return TapControl(FindControl(id), id, Input::MayBeDisabled); }

std::optional<POINT> PageHarness::TapPointOf(HWND control, int id)
{
    POINT point;
    if (!Reaches(control, id, Input::Enabled, point)) {
        return std::nullopt;
    }
    return point;
}

bool PageHarness::TapControl(HWND control, int id, Input input)
{
    POINT point;
    if (!Reaches(control, id, input, point)) {
        return false;
    }
    TouchAt(point);
    return true;
}

bool PageHarness::Reaches(HWND control, int id, Input input, POINT& point)
{
    const std::string problem = Unreachable(control, id, input, point);
    if (problem.empty()) {
        return true;
    }
    FailInput(problem);
    return false;
}

void PageHarness::FailInput(const std::string& problem)
{
    // Inside a modal answer the run would wait for ever for a tap that did nothing: it ends.
    if (CPageBase* run = InnermostAnsweredRun()) {
        ADD_FAILURE() << problem << "; the modal run of page " << run->Id() << " ends with Cancel";
        run->EndModal(kModalCancel);
    } else {
        ADD_FAILURE() << problem;
    }
}

std::string PageHarness::DescribeControl(HWND control)
{
    const CPageBase* page = PageOf(control);
    // A page's own window is described as the page alone, a control as, for example, "control 4003
    // of page 2501" followed by the page's class and caption.
    if (page != nullptr && page->GetSafeHwnd() == control) {
        return DescribePage(*page);
    }
    std::string text = "control " + std::to_string(platform::GetDlgCtrlID(control));
    if (page != nullptr) {
        text += " of " + DescribePage(*page);
    }
    return text;
}

// The checks run from the most basic to the most particular, and the first that fails gives the
// message: found, visible, enabled, uncovered. The point is written only after the first three
// have passed, so a caller may use it only when the result is empty.
std::string PageHarness::Unreachable(HWND control, int id, Input input, POINT& point) const
{
    std::ostringstream problem;
    if (control == 0) {
        problem << "no visible control " << id;
        if (const CPageBase* top = PageOf(platform::GetTopWindow(0))) {
            problem << " (on top: " << DescribePage(*top) << ")";
        }
        return problem.str();
    }
    problem << DescribeControl(control);
    if (!platform::IsWindowVisible(control)) {
        problem << " is hidden";
        return problem.str();
    }
    if (const HWND disabled = FirstDisabled(control); disabled != 0 && input == Input::Enabled) {
        problem << (disabled == control ? " is disabled" : " lies in a disabled window")
                << ": a tap would do nothing (a test that means it uses TapExpectingNothing)";
        return problem.str();
    }
    point = CentreOf(control);
    const HWND hit = WindowAt(point);
    // A child of the control may be what lies under its centre, and such a touch still counts as
    // reaching it. A centre outside every window gives a hit of 0 and counts as not reached.
    if (!IsSameOrDescendant(control, hit)) {
        problem << " is covered at (" << point.x << ", " << point.y << ") by \""
                << platform::WideToUtf8(platform::GetWindowText(hit)) << "\"";
        return problem.str();
    }
    return {};
}

// With nested runs, the answered page highest in the z-order is taken as the innermost. Outside a
// modal answer the result is null and FailInput just reports the problem.
CPageBase* PageHarness::InnermostAnsweredRun() const
{
    for (HWND w = platform::GetTopWindow(0); w != 0; w = platform::GetWindow(w, GW_HWNDNEXT)) {
        CPageBase* page = CPageBase::FindRegistered(w);
        if (page != nullptr && page->IsInModalLoop() && IsAnsweredRun(*page)) {
            return page;
        }
    }
    return nullptr;
}

std::string PageHarness::DescribePage(const CPageBase& page)
{
    // The typeid of a reference to a polymorphic object gives the class it really has, so the
    // message names the derived page and not CPageBase.
    return "page " + std::to_string(page.Id()) + " (" + TypeName(typeid(page)) + " \"" +
           platform::WideToUtf8(page.GetCaptionText()) + "\")";
}

bool PageHarness::Press(int id)
{
    POINT point;
    if (!Reaches(FindControl(id), id, Input::Enabled, point)) {
        return false;
    }
    // Kept so that Release lifts the touch at the same point even if the control has moved or gone
    // in the meantime.
    m_touch = point;
    m_display.TouchDown(point.x, point.y);
    RunUntilIdle();
    return true;
}

void PageHarness::Release()
{
    // Without an earlier Press the touch is lifted at the last remembered point, which is (0, 0)
    // at first.
    m_display.TouchUp(m_touch.x, m_touch.y);
    RunUntilIdle();
    Advance(SettleTime());
}

bool PageHarness::Hold(int id, std::uint32_t ms)
{
    // Press moves no virtual time, so the touch is held for exactly ms before Release; the
    // settling time comes after it.
    if (!Press(id)) {
        return false;
    }
    Advance(ms);
    Release();
    return true;
}

std::uint32_t PageHarness::SettleTime() const
{
    // One millisecond beyond the debounce time, so the gap is longer than the limit itself: a
    // setting of 300 gives 301. It is read on each call and so follows a test that changes the
    // setting.
    return std::uint32_t(m_system->SystemData().Record().debounceTime) + 1;
}

bool PageHarness::TapAt(int x, int y)
{
    const POINT point{x, y};
    // A point with no window under it is accepted and touched all the same; only a window that
    // takes no input fails the test.
    if (const HWND hit = WindowAt(point); hit != 0 && FirstDisabled(hit) != 0) {
        FailInput("the tap at (" + std::to_string(x) + ", " + std::to_string(y) + ") reaches " +
                  DescribeControl(hit) + ", which takes no input: it would do nothing");
        return false;
    }
    TouchAt(point);
    return true;
}

void PageHarness::TouchAt(POINT point)
{
    // Down and up are handled separately, so the press has taken its full effect before the
    // release arrives. If the touch opens a modal page, its loop runs inside one of these passes,
    // and the lines after it wait until that run has ended.
    m_display.TouchDown(point.x, point.y);
    RunUntilIdle();
    m_display.TouchUp(point.x, point.y);
    RunUntilIdle();
    Advance(SettleTime());
}

// No settling time follows, unlike after a touch, so the virtual clock does not move and keys can
// follow each other at the same tick.
void PageHarness::Key(UINT vk, bool alt)
{
    m_display.KeyDown(vk, alt);
    RunUntilIdle();
    m_display.KeyUp(vk, alt);
    RunUntilIdle();
}

WString PageHarness::TextOf(HWND window) const
{
    // A button keeps its value text itself, so the window text would not do for it. A handle
    // without an object, or with one of another class, falls through to the window text.
    if (const auto* button = dynamic_cast<const CGdiButton*>(platform::FromHandle(window))) {
        return button->GetText();
    }
    return platform::GetWindowText(window);
}

WString PageHarness::LabelOf(HWND window) const
{
    const auto* button = dynamic_cast<const CGdiButton*>(platform::FromHandle(window));
    return button != nullptr ? button->CaptionText() : WString();
}

int PageHarness::CheckOf(HWND window) const
{
    const auto* button = dynamic_cast<const CGdiButton*>(platform::FromHandle(window));
    return button != nullptr ? int(button->CheckLook()) : -1;
}

std::vector<StackEntry> PageHarness::PageStack() const
{
    std::vector<StackEntry> stack;
    for (HWND w = platform::GetTopWindow(0); w != 0; w = platform::GetWindow(w, GW_HWNDNEXT)) {
        StackEntry entry;
        entry.window = w;
        entry.visible = platform::IsWindowVisible(w);
        entry.enabled = platform::IsWindowEnabled(w);
        entry.text = platform::GetWindowText(w);
        // Set here because the default of 0 is the level of the main window, and a window that is
        // no page must not look like it.
        entry.level = -1;
        if (const CPageBase* page = CPageBase::FromWindow(w)) {
            entry.id = page->Id();
            entry.level = page->Level();
            entry.type = TypeName(typeid(*page));
        }
        stack.push_back(std::move(entry));
    }
    return stack;
}

CPageBase* PageHarness::FindPage(int id) const
{
    for (HWND w = platform::GetTopWindow(0); w != 0; w = platform::GetWindow(w, GW_HWNDNEXT)) {
        // Asks for registered pages, so the host window, which is never registered, is not
        // returned even if its identifier matches.
        if (CPageBase* page = CPageBase::FindRegistered(w); page != nullptr && page->Id() == id) {
            return page;
        }
    }
    return nullptr;
}

std::vector<std::string> PageHarness::TakeLines()
{
    std::vector<std::string> lines = m_sender.Lines();
    m_sender.Clear();
    return lines;
}

std::vector<std::string> PageHarness::LogLines()
{
    // A flush that fails marks the test as failed, but the lines already in the file are still
    // returned.
    EXPECT_TRUE(testsupport::FlushEventLogFully(m_system->EventLog()));
    return m_root->ReadLines(kProgramFolder + u"Logging\\Log.txt");
}

std::vector<HWND> PageHarness::RepaintsLostToAPartialPaint(HWND window, const RECT& area)
{
    std::vector<HWND> controls;
    // A lambda cannot name itself, so it gets itself as a parameter to recurse. It gathers the
    // visible windows that have no children; one with children is only passed through.
    const auto collect = [&controls](auto&& self, HWND parent) -> void {
        for (HWND child = platform::GetWindow(parent, GW_CHILD); child != 0;
             child = platform::GetWindow(child, GW_HWNDNEXT)) {
            if (!platform::IsWindowVisible(child)) {
                continue;
            }
            if (platform::GetWindow(child, GW_CHILD) == 0) {
                controls.push_back(child);
            } else {
                self(self, child);
            }
        }
    };
    collect(collect, window);
    RECT page{};
    (void)platform::GetWindowRect(window, page);
    std::vector<HWND> away;
    for (HWND control : controls) {
        RECT r{};
        (void)platform::GetWindowRect(control, r);
        // The control's rectangle is moved to the window's corner, from which area is measured:
        // with the window at (100, 50), a control from (120, 60) to (160, 80) becomes (20, 10) to
        // (60, 30). Controls that do not meet area are invalidated, so each now waits for a paint
        // of its own.
        if (platform::IsRectEmpty(platform::IntersectRect(platform::OffsetRect(r, -page.left, -page.top), area))) {
            away.push_back(control);
            (void)platform::InvalidateRect(control, nullptr, false);
        }
    }
    (void)platform::InvalidateRect(window, &area, false);
    (void)platform::SendMessage(window, WM_PAINT, 0, 0);
    // The paint message above was sent straight to the window, past the queue, so no control has
    // painted yet. A control with no update area left has therefore lost its request to the
    // window's paint. This must be read before RunUntilIdle, whose paints would empty the areas of
    // the others too.
    std::vector<HWND> lost;
    for (HWND control : away) {
        if (!platform::GetUpdateRect(control, nullptr)) {
            lost.push_back(control);
        }
    }
    RunUntilIdle();
    return lost;
}

std::string PageHarness::Screenshot(const std::string& name) const
{
    std::filesystem::path folder = std::filesystem::path(BW_BINARY_DIR) / "test-artifacts";
    // Each test gets its own folder, "Suite.Name"; outside a running test the picture goes
    // directly into the artifact folder. Names of parameterised tests contain slashes, which
    // become further folders.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        folder /= std::string(test->test_suite_name()) + "." + test->name();
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / (name + ".png")).string();
    // A folder that could not be made is not reported above; it shows here, when saving fails. The
    // path is returned either way.
    EXPECT_TRUE(m_display.SaveScreenshot(path)) << path;
    return path;
}

}  // namespace pagetest
