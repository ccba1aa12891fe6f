// The layout pages in the program itself: the Brindlewick binary, headless with an input script,
// against the simulator. The operator's taps are first made in process (the panel's own start on
// the shipped data) and written down as script lines at the points they reached, together with a
// reference picture of what the panel shows afterwards; the binary then runs the script and its
// screenshots must show the same in the changed cell.

#include "e2e/MenuPoints.h"
#include "e2e/ProgramRun.h"
#include "e2e/ProgramWaits.h"

#include "core/ContentIds.h"
#include "core/profiles/CContentCells.h"
#include "pages/common/CFieldTable.h"
#include "pages/layout/CPageCfgDlgLayoutError.h"
#include "pages/layout/CPageCfgDlgLayoutErrorSub.h"
#include "pages/layout/CPageCfgDlgLayoutEx.h"
#include "pages/layout/CPageCfgDlgLayoutSub.h"
#include "platform/text/Encoding.h"
#include "support/PageHarness.h"
#include "tools/scanner-sim/CScannerSim.h"
#include "ui/controls/CGdiListbox.h"
#include "ui/pages/CPageError.h"
#include "ui/pages/CPageListbox.h"
#include "ui/shell/CMainWnd.h"
#include "ui/shell/CMenuItem.h"
#include "ui/shell/CMenuMain.h"
#include "ui/shell/CMenuStrip.h"
#include "ui/theme/LayoutRecords.h"
#include "ui/shell/CPageMain.h"

#include <gtest/gtest.h>

#include <png.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace e2e {
namespace {

using pagetest::HarnessMode;
using pagetest::PageHarness;

// A screenshot's pixels as 8-bit RGB rows; empty when it cannot be read.
struct Shot {
    int width = 0;
    std::vector<png_byte> rgb;

    bool Read(const std::string& path)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) {
            return false;
        }
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        width = int(image.width);
        return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    }
    std::uint32_t At(int x, int y) const
    {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return std::uint32_t(rgb[i]) << 16 | std::uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

int Differing(const Shot& a, const Shot& b, const RECT& r)
{
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            count += a.At(x, y) != b.At(x, y) ? 1 : 0;
        }
    }
    return count;
}

bool Uniform(const Shot& shot, const RECT& r)
{
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (shot.At(x, y) != shot.At(r.left, r.top)) {
                return false;
            }
        }
    }
    return true;
}

// Taps in process and writes each down as a script line, followed by a wait for the window that
// came on top (when another did); before each tap the binary lets the buttons' debounce pass in
// real time.
class CTapRecorder {
public:
    explicit CTapRecorder(PageHarness& h) : m_h(h) {}

    void TapAt(POINT at)
    {
        const WString before = TopText();
        m_script += "wait " + std::to_string(m_debounceMs) + "\n" + TapLine(at);
        m_h.TapAt(at.x, at.y);
        const WString after = TopText();
        if (after != before && !after.empty()) {
            WaitFor(platform::WideToUtf8(after));
        }
    }
    // A modal page that a tap opened: the binary waits for its window.
    void Opened(const CPageBase& page) { WaitFor(platform::WideToUtf8(platform::GetWindowText(page.GetSafeHwnd()))); }
    bool Tap(int id) { return TapIn(0, id); }
    bool TapIn(HWND within, int id)
    {
        const HWND control = within != 0 ? m_h.FindControlIn(within, id) : m_h.FindControl(id);
        const std::optional<POINT> point = m_h.TapPointOf(control, id);
        if (!point) {
            return false;
        }
        TapAt(*point);
        return true;
    }
    // Scrolls the list until the entry of `value` shows, then taps its row.
    bool Pick(CGdiListbox& list, std::int32_t value)
    {
        int index = -1;
        for (int i = 0; i < list.Count(); ++i) {
            if (list.EntryAt(i)->Value() == value) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            ADD_FAILURE() << "no entry " << value;
            return false;
        }
        for (int i = 0; i < list.Count() && index >= list.FirstVisibleRow() + list.RowsPerPage(); ++i) {
            TapAt(m_h.CentreOf(list.ScrollDownButton().GetSafeHwnd()));
        }
        for (int i = 0; i < list.Count() && index < list.FirstVisibleRow(); ++i) {
            TapAt(m_h.CentreOf(list.ScrollUpButton().GetSafeHwnd()));
        }
        RECT rect{};
        (void)platform::GetWindowRect(list.GetSafeHwnd(), rect);
        const RECT& item = list.Style().itemRect;
        const int row = index - list.FirstVisibleRow();
        TapAt(POINT{rect.left + item.left + 4,
                    rect.top + item.top + row * list.Style().itemOffset + list.Style().itemOffset / 2});
        return list.GetSelectedValue() == value;
    }
    void SetDebounce(std::uint32_t ms) { m_debounceMs = ms; }
    const std::string& Script() const { return m_script; }

private:
    // The limit is always written, so a window text that ends in a number stays whole.
    void WaitFor(const std::string& text)
    {
        if (!text.empty()) {
            m_script += "wait-for " + text + " 10000\n";
        }
    }
    WString TopText() const
    {
        for (const pagetest::StackEntry& entry : m_h.PageStack()) {
            if (entry.visible) {
                return entry.text;
            }
        }
        return {};
    }

    PageHarness& m_h;
    std::string m_script;
    std::uint32_t m_debounceMs = 300;
};

class LayoutProgramEndToEnd : public ::testing::Test {
protected:
    // The panel in process, started to idle with the service technician logged on and the main
    // menu's layout item tapped: the layout menu shows.
    void OpenLayoutMenu(PageHarness& h, CTapRecorder& taps)
    {
        // The scanner model of the binary's UDP link (model B).
        h.System().SystemData().Record().modelFlag = 1;
        h.System().ScannerModel().LoadModel(1);
        h.Advance(2);
        h.SetAnswer(h.System().Values().startupState, 1);
        h.SetAnswer(h.System().Values().startupExchangeEnd, 1);
        ASSERT_EQ(h.System().LogOnService(), 1);
        h.RunUntilIdle();
        taps.SetDebounce(h.System().SystemData().Record().debounceTime + 200);
        const CPageMain* idle = h.App()->MainWindow()->Screen(kScreenIdle);
        ASSERT_NE(idle, nullptr);
        ASSERT_TRUE(taps.TapIn(idle->GetSafeHwnd(), int(Cid::MenuMainMenu)));
        auto* menu = dynamic_cast<CMenuMain*>(CPageBase::FromWindow(FindTopWindow(u"PageMainMenu")));
        ASSERT_NE(menu, nullptr);
        for (std::size_t i = 0; i < menu->Strips().size(); ++i) {
            if (i > 0) {
                taps.TapAt(CentreOf(menu->Strips()[i]->StripRect()));
            }
            CMenuItem* item = menu->FindItem(Cid::PageLayoutMain);
            if (item != nullptr && h.IsVisible(item->Button().GetSafeHwnd())) {
                taps.TapAt(h.CentreOf(item->Button().GetSafeHwnd()));
                ASSERT_NE(h.FindControl(2604), 0u) << "the layout menu did not open";
                return;
            }
        }
        FAIL() << "no layout item in the main menu";
    }

    // Lays the shipped root out for the binary on the address pair `pairNumber` of the process's
    // claimed block (each test its own, as tests run side by side), runs the script (after the
    // service technician's "Z_SERVICE" once the idle screen shows) and waits for its end;
    // `whileRunning` plays the scanner's part while the script's steps run.
    void RunProgram(int pairNumber, const std::string& shots, const std::string& steps,
                    const std::function<void()>& whileRunning = {})
    {
        const LoopbackPair pair = PairOf(77, pairNumber);
        std::string error;
        ASSERT_TRUE(LayOutAgainstSim(m_root, m_sim, pair, error)) << error;
        // The technician is logged on by the test while the script waits after the first picture.
        const std::string logOn = shots + "/logging-on.png";
        const std::string script = WriteScript(m_root, "wait-for PageMainIdle 10000\nscreenshot " + shots +
                                                           "/idle-before.png\n" + ServiceLogOnLines(logOn) + steps);
        CProgramRun run;
        ASSERT_TRUE(run.Start(m_root, pair, script));
        ASSERT_TRUE(WaitForFile(shots + "/idle-before.png")) << run.Output();
        ASSERT_TRUE(WaitUntilReady(m_sim)) << run.Output();
        ASSERT_TRUE(LogOnServiceWhileTheScriptWaits(m_sim, logOn, error)) << error << "\n" << run.Output();
        if (whileRunning) {
            whileRunning();
        }
        const std::optional<int> exit = run.Wait(kGenerousMs + 30000);
        ASSERT_TRUE(exit.has_value()) << run.Output();
        EXPECT_EQ(*exit, 0) << run.Output();
    }

    ShippedRoot m_root;
    CScannerSim m_sim;
};

TEST_F(LayoutProgramEndToEnd, ANewIdleCellSetThroughTheMenuShowsOnTheIdleScreen)
{
    const std::string shots = ArtifactFolder();
    std::string steps;
    RECT cell{};
    std::string reference;
    {
        PageHarness h{HarnessMode::Program};
        CTapRecorder taps(h);
        OpenLayoutMenu(h, taps);
        if (HasFatalFailure()) {
            return;
        }
        // The idle layout's editor, the cell of row 4 in column 1, the feeder mode as its content.
        h.AnswerModalWith(CPageCfgDlgLayoutEx::kDialogId, [&](CPageBase& ex) {
            taps.Opened(ex);
            h.AnswerModalWith(CPageCfgDlgLayoutSub::kDialogId, [&](CPageBase& sub) {
                taps.Opened(sub);
                h.AnswerModalWith(CPageCfgDlgLayoutSub::kChooserId, [&](CPageBase& chooser) {
                    taps.Opened(chooser);
                    EXPECT_TRUE(taps.Pick(dynamic_cast<CPageListbox&>(chooser).List(), std::int32_t(Cid::FeederMode0)));
                    EXPECT_TRUE(taps.TapIn(chooser.GetSafeHwnd(), 2004));
                });
                EXPECT_TRUE(taps.TapIn(sub.GetSafeHwnd(), int(CPageCfgDlgCellEditor::kFirstEditId) + 16 * 4 + 4));
                EXPECT_TRUE(taps.TapIn(sub.GetSafeHwnd(), 2004));
            });
            EXPECT_TRUE(taps.TapIn(ex.GetSafeHwnd(), 2008));
            EXPECT_TRUE(taps.TapIn(ex.GetSafeHwnd(), 2004));
        });
        ASSERT_TRUE(taps.Tap(2604));
        ASSERT_TRUE(taps.Tap(2004));
        ASSERT_TRUE(taps.Tap(int(kMenuCloseId)));
        h.RunUntilIdle();
        const CPageMain* idle = h.App()->MainWindow()->Screen(kScreenIdle);
        ASSERT_NE(idle, nullptr);
        const int index = CContentCells::IndexOf(4, 1);
        ASSERT_EQ(idle->Cells().CellAt(index).id, Cid::FeederMode0);
        ASSERT_NE(idle->Cells().CellAt(index).first, nullptr);
        ASSERT_TRUE(platform::GetWindowRect(idle->Cells().CellAt(index).first->GetSafeHwnd(), cell));
        reference = h.Screenshot("idle-in-process");
        steps = taps.Script() + "wait-for PageMainIdle 10000\nscreenshot " + shots + "/idle-after.png\n";
    }
    RunProgram(170, shots, steps);
    if (HasFatalFailure()) {
        return;
    }
    Shot before;
    Shot after;
    Shot inProcess;
    ASSERT_TRUE(before.Read(shots + "/idle-before.png"));
    ASSERT_TRUE(after.Read(shots + "/idle-after.png"));
    ASSERT_TRUE(inProcess.Read(reference));
    ASSERT_LT(cell.left, cell.right);
    EXPECT_EQ(Differing(after, inProcess, cell), 0) << "the new cell shows as it does in process";
    EXPECT_GT(Differing(after, before, cell), 0) << "the cell changed";
    EXPECT_FALSE(Uniform(after, cell)) << "the cell is drawn";
}

// The error page of a code in process, as the scanner's report shows it: its screenshot and the
// rectangle of cell `index` (empty when the cell has no button).
std::string ErrorPageShot(PageHarness& h, std::uint32_t code, int index, const std::string& name, RECT& cell)
{
    h.System().OnScannerEvent(std::int32_t(code), 0, u"");
    h.RunUntilIdle();
    const auto* error = dynamic_cast<const CPageError*>(CPageBase::FromWindow(h.Ui().ErrorPage()));
    if (error == nullptr || !h.IsVisible(error->GetSafeHwnd())) {
        ADD_FAILURE() << "no error page for " << code;
        return {};
    }
    cell = RECT{};
    if (const CGdiButton* button = error->Cells().CellAt(index).first.get()) {
        (void)platform::GetWindowRect(button->GetSafeHwnd(), cell);
    }
    return h.Screenshot(name);
}

TEST_F(LayoutProgramEndToEnd, ANewErrorLayoutThroughTheMenuShowsWhenTheScannerReportsItsCode)
{
    constexpr std::uint32_t kCode = 662;
    const int index = CContentCells::IndexOf(2, 0);
    const std::string shots = ArtifactFolder();
    std::string withoutLayout;
    {
        // The same report on the shipped profile: a built-in layout without cells serves the code.
        PageHarness h{HarnessMode::Program};
        h.Advance(2);
        h.SetAnswer(h.System().Values().startupState, 1);
        h.SetAnswer(h.System().Values().startupExchangeEnd, 1);
        RECT unused{};
        withoutLayout = ErrorPageShot(h, kCode, index, "error-without-the-layout", unused);
        ASSERT_FALSE(withoutLayout.empty());
    }
    std::string steps;
    RECT cell{};
    std::string reference;
    {
        PageHarness h{HarnessMode::Program};
        CTapRecorder taps(h);
        OpenLayoutMenu(h, taps);
        if (HasFatalFailure()) {
            return;
        }
        // The error layouts: a new entry for the code, then its editor's cell of row 2 in
        // column 0 with the Stop function (an empty layout offers only column 0's large cells).
        h.AnswerModalWith(CPageCfgDlgLayoutError::kDialogId, [&](CPageBase& layouts) {
            taps.Opened(layouts);
            for (const std::int32_t value : {CPageCfgDlgLayoutError::kNewEntry, std::int32_t(kCode)}) {
                h.AnswerModalWith(kFieldListDialogId, [&taps, value](CPageBase& list) {
                    taps.Opened(list);
                    EXPECT_TRUE(taps.Pick(dynamic_cast<CPageListbox&>(list).List(), value));
                    EXPECT_TRUE(taps.TapIn(list.GetSafeHwnd(), 2004));
                });
            }
            const std::uint32_t actual = dynamic_cast<CPageCfgDlgLayoutError&>(layouts).ActualField().ValueId();
            EXPECT_TRUE(taps.TapIn(layouts.GetSafeHwnd(), int(actual)));
            h.AnswerModalWith(CPageCfgDlgLayoutErrorSub::kDialogId, [&](CPageBase& sub) {
                taps.Opened(sub);
                h.AnswerModalWith(CPageCfgDlgCellEditor::kChooserId, [&](CPageBase& chooser) {
                    taps.Opened(chooser);
                    EXPECT_TRUE(taps.Pick(dynamic_cast<CPageListbox&>(chooser).List(), std::int32_t(Cid::Stop)));
                    EXPECT_TRUE(taps.TapIn(chooser.GetSafeHwnd(), 2004));
                });
                EXPECT_TRUE(taps.TapIn(sub.GetSafeHwnd(), int(CPageCfgDlgCellEditor::kFirstEditId) + 16 * 2));
                EXPECT_TRUE(taps.TapIn(sub.GetSafeHwnd(), 2004));
            });
            EXPECT_TRUE(taps.TapIn(layouts.GetSafeHwnd(), int(Cid::MenuEdit)));
            EXPECT_TRUE(taps.TapIn(layouts.GetSafeHwnd(), 2004));
        });
        ASSERT_TRUE(taps.Tap(2607));
        ASSERT_TRUE(taps.Tap(2004));
        ASSERT_TRUE(taps.Tap(int(kMenuCloseId)));
        h.RunUntilIdle();
        reference = ErrorPageShot(h, kCode, index, "error-in-process", cell);
        ASSERT_FALSE(reference.empty());
        const auto* error = dynamic_cast<const CPageError*>(CPageBase::FromWindow(h.Ui().ErrorPage()));
        ASSERT_NE(error, nullptr);
        ASSERT_EQ(error->Cells().CellAt(index).id, Cid::Stop);
        steps = taps.Script() + "wait-for PageMainIdle 10000\nscreenshot " + shots +
                "/idle-after.png\nwait-for PageError 10000\nscreenshot " + shots + "/error.png\n";
    }
    // The recorded steps beside the screenshots, for a look when the run fails.
    std::ofstream(shots + "/script.txt") << steps;
    // Once the menu is closed the scanner reports the code.
    RunProgram(171, shots, steps, [&] {
        ASSERT_TRUE(WaitForFile(shots + "/idle-after.png", kGenerousMs + 30000));
        const std::optional<SimFrame> answer = m_sim.Request("PERROR:" + std::to_string(kCode) + ",0,{0}");
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->raw, "perror:0");
    });
    if (HasFatalFailure()) {
        return;
    }
    Shot error;
    Shot inProcess;
    Shot without;
    ASSERT_TRUE(error.Read(shots + "/error.png"));
    ASSERT_TRUE(inProcess.Read(reference));
    ASSERT_TRUE(without.Read(withoutLayout));
    ASSERT_LT(cell.left, cell.right);
    EXPECT_EQ(Differing(error, inProcess, cell), 0) << "the new layout's cell shows as it does in process";
    EXPECT_GT(Differing(error, without, cell), 0) << "the error page without the layout differs there";
    EXPECT_FALSE(Uniform(error, cell)) << "the cell is drawn";
}

}  // namespace
}  // namespace e2e
