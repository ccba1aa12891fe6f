/*
 * Logs on as each of three account types in turn, puts one command tile per row of a table on a
 * plain page, and taps every tile to see whether its page opens. The row gives both the tile's
 * command and the least account type, so it also yields the expected result. A refusal must leave
 * its note in the log, and an opened page must leave none. Each account type gets a new harness,
 * so no log-on or open page carries over to the next.
 */
#include "support/PageHarness.h"

#include "core/ContentIds.h"
#include "core/users/CUserAccount.h"
#include "ui/controls/CGdiButton.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace pagetest {
namespace {

// One page under its two numbers: the id is the command on the tile, while dialogId is what
// FindPage looks for once the page is open.
struct PageRight {
    std::uint32_t id;
    int dialogId;
    std::int32_t leastType;  // the least account type that opens it
};

// The check compares account types by size, so their constants must rise from user through
// administrator to service. PageCalPaper, for example, must stay shut for an administrator.
constexpr PageRight kPages[] = {
    {Cid::PageFeederMode, 2521, USER_TYPE_ADMINISTRATOR},     {Cid::PageDoublePaper, 2523, USER_TYPE_ADMINISTRATOR},
    {Cid::PageSeparation, 2525, USER_TYPE_ADMINISTRATOR},     {Cid::PagePaperClip, 2558, USER_TYPE_ADMINISTRATOR},
    {Cid::PagePatchEvents, 2551, USER_TYPE_ADMINISTRATOR},    {Cid::PageCalPaper, 2526, USER_TYPE_SERVICE},
    {Cid::PageWhiteFader, 2529, USER_TYPE_ADMINISTRATOR},     {Cid::PageConnection, 2512, USER_TYPE_SERVICE},
    {Cid::PageIdentification, 2514, USER_TYPE_ADMINISTRATOR}, {Cid::PageLanguage, 2513, USER_TYPE_USER},
    {Cid::PageMeasurement, 2542, USER_TYPE_ADMINISTRATOR},    {Cid::PageInkLevel, 2556, USER_TYPE_USER},
};

// Each page's command tile tapped as each account type: the page opens exactly for the accounts
// the rights table lets in (the others get nothing but a system note).
TEST(PageAccess, TappedTilesOpenThePagesForTheAccountsAllowed)
{
    for (const std::int32_t type : {USER_TYPE_USER, USER_TYPE_ADMINISTRATOR, USER_TYPE_SERVICE}) {
        SCOPED_TRACE("account type " + std::to_string(type));
        PageHarness h;
        ASSERT_TRUE(h.UseShippedData(9));
        h.System().Values().clipDetection.Set(1);  // the scanner detects paper clips
        if (type == USER_TYPE_SERVICE) {
            ASSERT_EQ(h.System().LogOnService(), 1);
        } else {
            ASSERT_TRUE(h.System().Users().AddUser(u"Operator", u"", type));
            ASSERT_EQ(h.System().LogOn(u"Operator", u"", u""), 1);
        }
        auto* tiles = new CPageBase;
        ASSERT_TRUE(tiles->Create(h.MainWindow().Handle(), 2103, u"Tiles", WS_POPUP | WS_VISIBLE));
        // Declared after the harness, so the buttons are destroyed before it at the end of each
        // round.
        std::vector<std::unique_ptr<CGdiButton>> buttons;
        for (std::size_t i = 0; i < std::size(kPages); ++i) {
            auto button = std::make_unique<CGdiButton>(1 | ButtonStyle::Visible);
            // Three tiles to a row: tile 4 has column 1 and row 1, so it lies at x = 220, y = 80.
            ASSERT_TRUE(button->CreateAt(*tiles, 10 + int(i % 3) * 210, 10 + int(i / 3) * 70, kPages[i].id));
            buttons.push_back(std::move(button));
        }
        h.RunUntilIdle();
        for (const PageRight& page : kPages) {
            SCOPED_TRACE("page " + std::to_string(page.id));
            // The log length before the tap limits the search below to new lines, so a note from
            // an earlier tile cannot count.
            const std::size_t logged = h.LogLines().size();
            ASSERT_TRUE(h.Tap(int(page.id)));
            h.RunUntilIdle();
            const bool opened = h.FindPage(page.dialogId) != nullptr;
            EXPECT_EQ(opened, type >= page.leastType);
            // A refused page leaves a system note that names it and the account type.
            const std::vector<std::string> log = h.LogLines();
            const std::string note = "04 Page " + std::to_string(page.id) + " not opened: account type " +
                                     std::to_string(type) + ", type " + std::to_string(page.leastType) + " needed";
            // The min keeps the start within the log should it have become shorter. The first 20
            // characters of a line are skipped, and the rest must equal the note in full.
            const bool noted = std::any_of(log.begin() + std::ptrdiff_t(std::min(logged, log.size())), log.end(),
                                           [&note](const std::string& line) { return line.substr(20) == note; });
            EXPECT_EQ(noted, !opened);
            if (opened) {
                // An opened page is closed again so that the next tap reaches the tiles.
                ASSERT_TRUE(h.Tap(2003));
                h.RunUntilIdle();
            }
        }
    }
}

}  // namespace
}  // namespace pagetest
