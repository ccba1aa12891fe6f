#include "support/PageHarness.h"

#include "core/IUpdaterHandOver.h"
#include "core/users/CUserAccount.h"
#include "ui/controls/CGdiButton.h"

#include <memory>
#include <vector>

namespace pagetest {
namespace {

// Reports a failed start, so the test also runs through the message that follows one.
class CRecordingHandOver final : public IUpdaterHandOver {
public:
    bool StartUpdater(std::uint32_t restoreFlags) override
    {
        ++m_starts;
        return false;  // the program goes on running
    }
    int m_starts = 0;
};

// Operator functions tapped as command buttons on a test page, for each account type.
TEST(AccessRightsTap, PagesAndServiceFunctionsFollowTheAccountType)
{
    const std::uint32_t ids[] = {4111, 4115, 4102, 4103, 4110, 4136, 4137, 4011};
    // The least type that may use each (0: every account).
    const std::int32_t minimum[] = {300, 400, 400, 0, 0, 0, 0, 400};
    for (const std::int32_t type : {USER_TYPE_BASE, USER_TYPE_USER, USER_TYPE_ADMINISTRATOR, USER_TYPE_SERVICE}) {
        SCOPED_TRACE("account type " + std::to_string(type));
        PageHarness h{PageHarness::Pages::None};  // stand-ins take the pages' identifiers
        if (type == USER_TYPE_SERVICE) {
            ASSERT_EQ(h.System().Users().LogOnService(), LOGON_OK);
        } else {
            ASSERT_TRUE(h.System().Users().AddUser(u"Operator", u"", type));
            ASSERT_EQ(h.System().Users().LogOn(u"Operator", u""), LOGON_OK);
        }
        std::vector<std::uint32_t> opened;
        for (const std::uint32_t id : ids) {
            if (id != 4011) {
                // The id is captured by value because the loop variable is gone when the button is
                // tapped; returning 0 means that no window is created.
                ASSERT_TRUE(h.Ui().Factory().Register(id, [&opened, id](HWND) -> HWND {
                    opened.push_back(id);
                    return 0;
                }));
            }
        }
        CRecordingHandOver handOver;
        h.System().SetUpdaterHandOver(&handOver);
        ASSERT_TRUE(h.Root().MakeFile(u"\\Festplatte\\Updates\\update.txt", "Run Break\r\n"));
        const std::uint32_t arrived = 1;
        h.System().OnStickArrived(&arrived);

        auto* page = new CPageBase;
        ASSERT_TRUE(page->Create(h.MainWindow().Handle(), 2103, u"Buttons", WS_POPUP | WS_VISIBLE));
        std::vector<std::unique_ptr<CGdiButton>> buttons;
        for (std::size_t i = 0; i < std::size(ids); ++i) {
            auto button = std::make_unique<CGdiButton>(1 | ButtonStyle::Visible);
            ASSERT_TRUE(button->CreateAt(*page, 10 + int(i % 4) * 155, 10 + int(i / 4) * 70, ids[i]));
            buttons.push_back(std::move(button));
        }
        h.RunUntilIdle();
        if (type >= USER_TYPE_SERVICE) {
            // Set up before the taps, since the message box runs inside the tap that opens it.
            h.AnswerModalWithResult(2533, kModalOk);  // the Updater that could not start is reported
        }
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < std::size(ids); ++i) {
            ASSERT_TRUE(h.Tap(int(ids[i])));
            if (type >= minimum[i] && ids[i] != 4011) {
                expected.push_back(ids[i]);
            }
        }
        // Compares the order as well, so a page opened twice or by the wrong button fails.
        EXPECT_EQ(opened, expected);
        EXPECT_EQ(handOver.m_starts, type >= USER_TYPE_SERVICE ? 1 : 0);
        // The recorder is local to this round and is destroyed before the harness, so the pointer
        // is taken back first.
        h.System().SetUpdaterHandOver(nullptr);
    }
}

}  // namespace
}  // namespace pagetest
