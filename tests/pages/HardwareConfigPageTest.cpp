#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "foundation/util/CommandIds.h"
#include "pages/service/CPageCfgDlgHardwareConfig.h"
#include "support/ListEntryTexts.h"
#include "ui/controls/CListEntry.h"
#include "ui/controls/CPageKeypadNum02.h"

#include <functional>

namespace pagetest {
namespace {

CHardwareConfigItem Entry(std::int32_t id, std::int32_t value, std::int32_t minimum, std::int32_t defaultValue,
                          std::int32_t maximum, const char16_t* name)
{
    CHardwareConfigItem item;
    item.identifier = id;
    item.value = value;
    item.minimum = minimum;
    item.defaultValue = defaultValue;
    item.maximum = maximum;
    item.name = name;
    return item;
}

const CHardwareConfigItem kImprinter = Entry(0, 1, 0, 1, 1, u"Imprinter");
const CHardwareConfigItem kPockets = Entry(1, 4, 1, 4, 8, u"Pockets %s%n");

class HardwareConfigPageTest : public ConfigPageTest {
protected:
    // Opens the page as the dispatcher does; the lines it sent.
    Lines OpenPage()
    {
        window = h.Ui().Factory().Open(Cid::PageHardwareConfig, h.MainWindow().Handle());
        h.RunUntilIdle();
        page = dynamic_cast<CPageCfgDlgHardwareConfig*>(CPageBase::FindRegistered(window));
        EXPECT_NE(page, nullptr);
        return SettingsLines();
    }
    // The scanner's entries as the link hands them over, then (with `close`) the closing element.
    void List(std::initializer_list<CHardwareConfigItem> entries, bool close = true)
    {
        for (const CHardwareConfigItem& entry : entries) {
            h.System().Values().hardwareConfig.Append(entry);
        }
        if (close) {
            h.System().Values().hardwareConfig.Append(CHardwareConfigItem{});
        }
        h.RunUntilIdle();
    }
    void OpenListed()
    {
        ASSERT_EQ(OpenPage(), Lines{"HWCTEXT:0"});
        List({kImprinter, kPockets});
        ASSERT_TRUE(Shown());
    }
    bool Shown() { return h.IsVisible(window); }
    std::vector<std::u16string> Rows() { return testsupport::EntryTexts(page->List()); }
    // Edits row `row` with the keypad: `type` is typed and confirmed; the keypad's information
    // text and title are kept.
    void Edit(int row, const char16_t* type)
    {
        page->List().SetSelection(row);
        h.RunUntilIdle();
        h.AnswerModalWith(CPageKeypad::kDialogId, [this, type](CPageBase& shown) {
            auto& keypad = dynamic_cast<CPageKeypadNum02&>(shown);
            info = keypad.InfoText();
            keypad.SetValueText(type);
            keypad.EndModal(kModalOk);
        });
        ASSERT_TRUE(h.Tap(CPageCfgDlgHardwareConfig::kEditButtonId));
        h.RunUntilIdle();
    }
    SystemRecord& Record() { return h.System().SystemData().Record(); }
    bool Posted(UINT id)
    {
        for (const CHostWindow::Command& command : h.MainWindow().m_posted) {
            if (command.id == id) {
                return true;
            }
        }
        return false;
    }

    HWND window = 0;
    CPageCfgDlgHardwareConfig* page = nullptr;
    WString info;
};

TEST_F(HardwareConfigPageTest, WaitsHiddenForTheListingAndShowsThePanelItemsFirst)
{
    Record().noPresetUndo = 1;
    Record().debounceTime = 120;
    EXPECT_EQ(OpenPage(), Lines{"HWCTEXT:0"});
    EXPECT_FALSE(Shown());
    EXPECT_EQ(h.Ui().WaitNesting(), 1);
    List({kImprinter, kPockets}, false);
    EXPECT_FALSE(Shown()) << "the listing is not closed yet";
    List({});
    EXPECT_TRUE(Shown());
    EXPECT_EQ(h.Ui().WaitNesting(), 0);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"UDP Protocol\t0", u"Disable button last state\t1",
                                                   u"Button debounce time\t120", u"Imprinter\t1", u"Pockets %s%n\t4"}));
    EXPECT_EQ(page->List().GetSelectedIndex(), 0);
}

// What OK sends and stores after each kind of change.
TEST_F(HardwareConfigPageTest, OkWritesOnlyWhatChanged)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
        Lines sent;
        std::function<void()> check;
    };
    const std::vector<Case> cases{
        {"debounce time only", [this] { Edit(2, u"80"); }, Lines{}, [this] { EXPECT_EQ(Record().debounceTime, 80u); }},
        {"an entry changed and back",
         [this] {
             Edit(4, u"6");
             Edit(4, u"4");
         },
         Lines{}, nullptr},
        {"an entry changed", [this] { Edit(4, u"6"); }, Lines{"WHWC:1,6"}, nullptr},
        {"the last state switch", [this] { Edit(1, u"1"); }, Lines{}, [this] { EXPECT_EQ(Record().noPresetUndo, 1); }},
        {"the protocol with an entry",
         [this] {
             Edit(0, u"1");
             Edit(3, u"0");
         },
         // The entry first, on the link it was read from; then the closing push sends what model B
         // has besides.
         Lines{"WHWC:0,0", "WDELAY:5000", "WDELAY2:5000"},
         [this] {
             EXPECT_EQ(Record().modelFlag.Load(), 1);
             EXPECT_EQ(h.System().CurrentLinkMode(), LinkMode::Udp);
             EXPECT_TRUE(Posted(CmdId::ScannerModelChanged));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record().modelFlag = 0;
        h.System().ScannerModel().LoadModel(0);
        OpenListed();
        c.edit();
        EXPECT_EQ(Ok(), c.sent);
        EXPECT_EQ(h.FindPage(CPageCfgDlgHardwareConfig::kDialogId), nullptr);
        if (c.check) {
            c.check();
        }
    }
}

TEST_F(HardwareConfigPageTest, CancelSendsAndStoresNothing)
{
    OpenListed();
    Edit(0, u"1");
    Edit(2, u"300");
    Edit(4, u"2");
    EXPECT_EQ(Rows()[4], u"Pockets %s%n\t2");
    EXPECT_EQ(Cancel(), Lines{});
    EXPECT_EQ(h.FindPage(CPageCfgDlgHardwareConfig::kDialogId), nullptr);
    EXPECT_EQ(Record().debounceTime, 50u);
    EXPECT_EQ(Record().modelFlag.Load(), 0);
}

TEST_F(HardwareConfigPageTest, KeypadTakesTheItemsLimitsAndName)
{
    OpenListed();
    Edit(2, u"80");
    EXPECT_EQ(info, u"Allowed:\nfrom 50\nto 1000") << "the debounce time the buttons accept";
    EXPECT_EQ(h.ModalRuns().back().title, u"Button debounce time");
    Edit(4, u"6");
    EXPECT_EQ(info, u"Allowed:\nfrom 1\nto 8");
    EXPECT_EQ(h.ModalRuns().back().title, u"Pockets %s%n");
    Edit(0, u"1");
    EXPECT_EQ(info, u"Allowed:\nfrom 0\nto 1");
}

TEST_F(HardwareConfigPageTest, StoredDebounceOutsideTheRangeIsKeptUnlessEdited)
{
    Record().debounceTime = 20;
    OpenListed();
    EXPECT_EQ(Rows()[2], u"Button debounce time\t20");
    EXPECT_EQ(Ok(), Lines{});
    EXPECT_EQ(Record().debounceTime, 20u);
}

// The list's buttons (the row button, the scroll buttons) keep their repaints through a repaint
// of a corner of the page.
TEST_F(HardwareConfigPageTest, ACornersRepaintKeepsTheListsButtonsRepaints)
{
    OpenListed();
    EXPECT_EQ(h.RepaintsLostToAPartialPaint(window, RECT{0, 0, 8, 8}), std::vector<HWND>{});
}

// However the listing ends, the page is shown once and the busy page hidden once.
TEST_F(HardwareConfigPageTest, ShownWhenTheListingCannotComplete)
{
    // Accepted and never answered: the receiver gives up after 3 s without an element.
    EXPECT_EQ(OpenPage(), Lines{"HWCTEXT:0"});
    List({kImprinter}, false);
    h.Advance(2999);
    EXPECT_FALSE(Shown()) << "each element restarts the wait";
    h.Advance(1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(page->List().Count(), 4);
    EXPECT_EQ(h.Ui().WaitNesting(), 0);

    // A late chain after that: its entries and its second closing element are dropped.
    List({kImprinter, kPockets});
    List({kPockets});
    EXPECT_EQ(page->List().Count(), 4);
    EXPECT_EQ(page->Items().size(), 4u);
    EXPECT_EQ(h.Ui().WaitNesting(), 0);
    EXPECT_EQ(Cancel(), Lines{});

    // The first request refused: shown at once with the panel's items.
    h.Sender().SetRefusing(true);
    EXPECT_EQ(OpenPage(), Lines{});
    h.Sender().SetRefusing(false);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(page->List().Count(), 3);
    EXPECT_EQ(h.Ui().WaitNesting(), 0);
}

TEST_F(HardwareConfigPageTest, ClosedBeforeTheListingEndsLeavesNoBusyPage)
{
    EXPECT_EQ(OpenPage(), Lines{"HWCTEXT:0"});
    ::platform::DestroyWindow(window);
    h.RunUntilIdle();
    EXPECT_EQ(h.Ui().WaitNesting(), 0);
    EXPECT_FALSE(h.System().Values().hardwareConfig.HasSubscriber());
}

// A write the link refuses keeps its difference and the page: OK again sends only that one, and
// the link is switched only once every entry went out.
TEST_F(HardwareConfigPageTest, RefusedWriteKeepsThePageAndIsSentAgain)
{
    OpenListed();
    Edit(0, u"1");
    Edit(3, u"0");
    Edit(4, u"7");
    h.Sender().SetAnswerer([this](std::string_view) { h.Sender().SetRefusing(true); });
    EXPECT_EQ(Ok(), Lines{"WHWC:0,0"});
    EXPECT_NE(h.FindPage(CPageCfgDlgHardwareConfig::kDialogId), nullptr);
    EXPECT_EQ(Record().modelFlag.Load(), 0) << "not switched before the refused entry went out";
    h.Sender().SetAnswerer(nullptr);
    h.Sender().SetRefusing(false);
    EXPECT_EQ(Ok(), (Lines{"WHWC:1,7", "WDELAY:5000", "WDELAY2:5000"})) << "model B's settings follow the switch";
    EXPECT_EQ(h.FindPage(CPageCfgDlgHardwareConfig::kDialogId), nullptr);
    EXPECT_EQ(Record().modelFlag.Load(), 1);
}

}  // namespace
}  // namespace pagetest
