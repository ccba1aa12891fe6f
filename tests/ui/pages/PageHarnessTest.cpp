#include "support/PageHarness.h"

#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/pages/TestPages.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pagetest {
namespace {

// Runs `step` and returns the messages of the failures it reported.
template <class Step>
std::vector<std::string> FailureMessagesOf(Step step)
{
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        step();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < failures.size(); ++i) {
        messages.emplace_back(failures.GetTestPartResult(i).message());
    }
    return messages;
}

// Runs `step` and returns the number of failures it reported.
template <class Step>
int FailuresOf(Step step)
{
    return int(FailureMessagesOf(step).size());
}

// Aborts the program unless it is destroyed within `limit` of real time: a test that would hang
// when broken fails instead.
class CHangWatchdog {
public:
    explicit CHangWatchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::abort();
              }
          })
    {
    }
    ~CHangWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    CHangWatchdog(const CHangWatchdog&) = delete;
    CHangWatchdog& operator=(const CHangWatchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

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

// A tap inside an answer that cannot work (here on a disabled OK) names the control and its page
// and ends the run, which would otherwise wait for ever; a tap meant to do nothing is allowed.
TEST_F(PageHarnessTest, ATapOnADisabledControlInAnAnswerFailsAndEndsTheRun)
{
    using ::testing::HasSubstr;
    std::vector<std::string> failures;
    h.AnswerModalWith(kMessageBoxId, [&](CPageBase&) {
        (void)platform::EnableWindow(h.FindControl(2004), false);
        EXPECT_TRUE(h.TapExpectingNothing(2004));
        failures = FailureMessagesOf([&] { EXPECT_FALSE(h.Tap(2004)); });
    });
    CPageCfgDlgMsgBox box(u"Question", u"Text", MsgBoxFlags::OkCancel);
    EXPECT_EQ(box.RunModal(h.MainWindow().Handle()), kModalCancel);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr("control 2004 of page " + std::to_string(kMessageBoxId)));
    EXPECT_THAT(failures[0], HasSubstr("\"Question\""));
    EXPECT_THAT(failures[0], HasSubstr("is disabled"));
    EXPECT_THAT(failures[0], HasSubstr("ends with Cancel"));
    ASSERT_EQ(h.ModalRuns().size(), 1u);
    EXPECT_EQ(h.ModalRuns()[0].result, kModalCancel);
}

// An ASSERT that fails inside an answer returns before the run ends: the run it answered ends with
// Cancel instead of waiting for ever. A failed EXPECT leaves the act to go on and end the run.
TEST_F(PageHarnessTest, AFatalFailureInAnAnswerEndsTheRun)
{
    using ::testing::HasSubstr;
    using ::testing::Not;
    const CHangWatchdog watchdog(std::chrono::seconds(30));
    struct Case {
        bool fatal;
        int result;
    };
    for (const Case c : {Case{true, kModalCancel}, Case{false, kModalOk}}) {
        SCOPED_TRACE(c.fatal ? "ASSERT" : "EXPECT");
        h.AnswerModalWith(kMessageBoxId, [&](CPageBase&) {
            if (c.fatal) {
                ASSERT_TRUE(false) << "the value checked";
            }
            EXPECT_TRUE(false) << "the value checked";
            EXPECT_TRUE(h.Tap(2004));
        });
        CPageCfgDlgMsgBox box(u"Question", u"Text", MsgBoxFlags::OkCancel);
        int result = 0;
        const std::vector<std::string> failures =
            FailureMessagesOf([&] { result = box.RunModal(h.MainWindow().Handle()); });
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_THAT(failures[0], HasSubstr("the value checked"));
        const std::string note = "the modal run of page " + std::to_string(kMessageBoxId) + " ends with Cancel";
        if (c.fatal) {
            EXPECT_THAT(failures[0], HasSubstr(note));
        } else {
            EXPECT_THAT(failures[0], Not(HasSubstr(note)));
        }
    }
}

// A tap at a point whose window takes no input fails as well; outside a modal run nothing ends.
TEST_F(PageHarnessTest, ATapAtADisabledWindowFails)
{
    auto* page = new CProbePage;
    ASSERT_TRUE(page->Create(h.MainWindow().Handle(), 2103, u"Page", WS_POPUP | WS_VISIBLE));
    CGdiButton button(1 | ButtonStyle::Visible);
    ASSERT_TRUE(button.CreateAt(*page, 10, 10, 4003));
    h.RunUntilIdle();
    (void)platform::EnableWindow(button.GetSafeHwnd(), false);
    const POINT centre = h.CentreOf(button.GetSafeHwnd());
    EXPECT_EQ(FailuresOf([&] { EXPECT_FALSE(h.TapAt(centre.x, centre.y)); }), 1);
    EXPECT_EQ(FailuresOf([&] { EXPECT_TRUE(h.TapExpectingNothing(4003)); }), 0);
    EXPECT_TRUE(h.TakeLines().empty());
}

}  // namespace
}  // namespace pagetest
