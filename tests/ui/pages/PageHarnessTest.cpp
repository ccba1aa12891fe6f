#include "support/PageHarness.h"

#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/pages/TestPages.h"

#include <gtest/gtest-spi.h>

#include <memory>

namespace pagetest {
namespace {

// Runs `step` and returns the failures it reported.
template <class Step>
int FailuresOf(Step step)
{
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        step();
    }
    return failures.size();
}

// A page that asks for another paint after every paint.
class CRepaintingPage final : public CPageBase {
protected:
    void OnPaint() override
    {
        CPageBase::OnPaint();
        (void)platform::PostMessage(GetSafeHwnd(), WM_USER, 0, 0);
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            (void)platform::InvalidateRect(GetSafeHwnd(), nullptr, false);
            return 0;
        }
        return CPageBase::OnMessage(message, wParam, lParam);
    }
};

class PageHarnessTest : public ::testing::Test {
protected:
    PageHarness h;
};

TEST_F(PageHarnessTest, ARepaintLoopFailsTheRun)
{
    auto* page = new CRepaintingPage;
    ASSERT_TRUE(page->Create(h.MainWindow().Handle(), 2501, u"Loop", WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(FailuresOf([&] { h.RunUntilIdle(); }), 1);
    (void)platform::DestroyWindow(page->GetSafeHwnd());
    EXPECT_EQ(FailuresOf([&] { h.RunUntilIdle(); }), 0);
}

TEST_F(PageHarnessTest, AModalRunWithoutAnAnswerFailsAndEndsWithCancel)
{
    int result = 0;
    EXPECT_EQ(FailuresOf([&] {
                  CPageCfgDlgMsgBox box(u"Unexpected", u"Text", MsgBoxFlags::OkCancel);
                  result = box.RunModal(h.MainWindow().Handle());
              }),
              1);
    EXPECT_EQ(result, kModalCancel);
    ASSERT_EQ(h.ModalRuns().size(), 1u);
    EXPECT_EQ(h.ModalRuns()[0].title, u"Unexpected");
    EXPECT_EQ(h.ModalRuns()[0].text, u"Text");
    EXPECT_EQ(h.ModalRuns()[0].result, kModalCancel);
}

TEST_F(PageHarnessTest, ACoveredControlCannotBeTapped)
{
    auto* below = new CProbePage;
    ASSERT_TRUE(below->Create(h.MainWindow().Handle(), 2103, u"Below", WS_POPUP | WS_VISIBLE));
    CGdiButton button(1 | ButtonStyle::Visible);
    ASSERT_TRUE(button.CreateAt(*below, 10, 10, 4003));
    h.RunUntilIdle();
    auto* cover = new CProbePage(nullptr, kPageLevelDialog);
    ASSERT_TRUE(cover->Create(h.MainWindow().Handle(), 2512, u"Cover", WS_POPUP | WS_VISIBLE));
    h.RunUntilIdle();
    bool tapped = true;
    EXPECT_EQ(FailuresOf([&] { tapped = h.Tap(4003); }), 1);
    EXPECT_FALSE(tapped);
    EXPECT_TRUE(h.TakeLines().empty());
    (void)platform::DestroyWindow(cover->GetSafeHwnd());
    h.RunUntilIdle();
    EXPECT_TRUE(h.Tap(4003));
    EXPECT_EQ(h.TakeLines(), std::vector<std::string>{"SBUTTON:1"});
}

}  // namespace
}  // namespace pagetest
