#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "pages/service/CPageCfgDlgSensors.h"
#include "support/CoverWindow.h"

namespace pagetest {
namespace {

using Page = CPageCfgDlgSensors;

class SensorsPageTest : public ConfigPageTest {
protected:
    // Opens the page as the dispatcher does; the lines it sent.
    Lines OpenPage()
    {
        const HWND window = h.Ui().Factory().Open(Cid::PageSensors, h.MainWindow().Handle());
        h.RunUntilIdle();
        page = dynamic_cast<Page*>(CPageBase::FindRegistered(window));
        EXPECT_NE(page, nullptr);
        return SettingsLines();
    }
    void Feeder(std::array<std::int32_t, 10> values)
    {
        h.SetAnswer(h.System().Values().feederSensors, CFeederSensors{values});
    }
    void Rear(std::array<std::int32_t, 6> values)
    {
        h.SetAnswer(h.System().Values().rearSensors, CRearSensors{values});
    }
    int Offset(std::uint32_t id) { return page->Button(id).CellOffset(); }
    bool Visible(std::uint32_t id) { return h.IsVisible(page->Button(id).GetSafeHwnd()); }

    Page* page = nullptr;
};

TEST_F(SensorsPageTest, DoublePaperLevelsGiveTheirCells)
{
    ASSERT_TRUE((OpenPage()).empty());
    struct Case {
        std::int32_t value;
        int offset;
    };
    for (const Case& c : {Case{6, 9}, Case{4, 9}, Case{2, 6}, Case{3, 6}, Case{1, 3}, Case{0, 0}, Case{8, 0}}) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        Feeder({c.value, c.value, c.value, c.value, c.value, 0, 0, 0, 0, 0});
        for (const std::uint32_t id : {1001u, 1002u, 1003u, 1004u, 1005u}) {
            EXPECT_EQ(Offset(id), c.offset) << id;
        }
    }
}

// Every bit of every sensor reaches its own lamp and no other.
TEST_F(SensorsPageTest, EachBitLightsItsLamp)
{
    (void)OpenPage();
    struct Bit {
        bool rear;
        int value;  // counted from 1
        std::int32_t bit;
        std::uint32_t id;
    };
    const Bit bits[] = {
        {false, 6, 0x2, 1006},  {false, 7, 0x4, 1007}, {false, 8, 0x2, 1008}, {false, 8, 0x8, 1009},
        {false, 10, 0x1, 1010}, {false, 9, 0x1, 1011}, {true, 1, 0x20, 1012}, {true, 1, 0x10, 1013},
        {true, 1, 0x8, 1014},   {true, 1, 0x4, 1015},  {true, 1, 0x2, 1016},  {true, 1, 0x1, 1017},
        {true, 2, 0x20, 1018},  {true, 2, 0x10, 1019}, {true, 2, 0x8, 1020},  {true, 2, 0x4, 1021},
        {true, 2, 0x2, 1022},   {true, 2, 0x1, 1023},  {true, 3, 0x8, 1024},  {true, 3, 0x4, 1025},
        {true, 3, 0x2, 1026},   {true, 3, 0x1, 1027},  {true, 4, 0x1, 1028},  {true, 4, 0x2, 1029},
    };
    for (const Bit& b : bits) {
        SCOPED_TRACE("lamp " + std::to_string(b.id));
        std::array<std::int32_t, 10> feeder{};
        std::array<std::int32_t, 6> rear{};
        (b.rear ? rear[std::size_t(b.value - 1)] : feeder[std::size_t(b.value - 1)]) = b.bit;
        Feeder(feeder);
        Rear(rear);
        for (const Bit& other : bits) {
            EXPECT_EQ(Offset(other.id), other.id == b.id ? 3 : 0) << other.id;
        }
    }
}

TEST_F(SensorsPageTest, PatchCountersShowFromOne)
{
    (void)OpenPage();
    Rear({0, 0, 0, 0, 12, 0});
    EXPECT_TRUE(Visible(1030));
    EXPECT_EQ(page->Button(1030).GetText(), u"12");
    EXPECT_FALSE(Visible(1031));
    Rear({0, 0, 0, 0, 0, -3});
    EXPECT_FALSE(Visible(1030));
    EXPECT_FALSE(Visible(1031));
}

// A counter hidden by the same answer that lights a lamp: the lamp's repaint is not lost to the
// page's repaint of the counter's place.
TEST_F(SensorsPageTest, LampsRepaintWhenACounterHides)
{
    (void)OpenPage();
    const RECT& lamp = page->Button(1012).Rect();
    const POINT centre{(lamp.left + lamp.right) / 2, (lamp.top + lamp.bottom) / 2};
    const platform::Pixel off = h.PixelAt(centre.x, centre.y);
    Rear({0x20, 0, 0, 0, 0, 0});
    ASSERT_FALSE(Visible(1030));
    EXPECT_NE(h.PixelAt(centre.x, centre.y), off);
    Rear({0, 0, 0, 0, 3, 0});
    EXPECT_EQ(h.PixelAt(centre.x, centre.y), off);
}

// The page's repaint under a box (its area then no single rectangle) draws every lamp outside
// the box once: none is left to paint itself again, also the one only partly covered.
TEST_F(SensorsPageTest, ARepaintUnderABoxDrawsEachLampOnce)
{
    (void)OpenPage();
    CCoverWindow box;
    const RECT& cut = page->Button(1001).Rect();  // the box ends across this lamp
    ASSERT_TRUE(box.Create(RECT{0, 0, 300, (cut.top + cut.bottom) / 2}));
    h.RunUntilIdle();
    (void)platform::InvalidateRect(page->GetSafeHwnd(), nullptr, false);
    (void)platform::SendMessage(page->GetSafeHwnd(), WM_PAINT, 0, 0);
    std::vector<std::uint32_t> waiting;
    for (std::uint32_t id = 1001; id <= 1031; ++id) {
        if (platform::GetUpdateRect(page->Button(id).GetSafeHwnd(), nullptr)) {
            waiting.push_back(id);
        }
    }
    EXPECT_EQ(waiting, std::vector<std::uint32_t>{});
    (void)platform::DestroyWindow(box.GetSafeHwnd());
    h.RunUntilIdle();
}

TEST_F(SensorsPageTest, FiveSensorLampsOnlyWithFeatureBitZero)
{
    for (const std::int32_t bits : {0, 3}) {
        SCOPED_TRACE("feature bits " + std::to_string(bits));
        SetFeatureBits(bits);
        ASSERT_TRUE(OpenPage().empty());
        h.Advance(Page::kPollPeriod);
        EXPECT_EQ(SettingsLines(), (Lines{bits != 0 ? "FSENSOR5" : "FSENSOR", "RSENSOR"}));
        Feeder({7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
        Rear({1, 1, 1, 1, 1, 1});
        int shown = 0;
        for (std::uint32_t id = 1001; id <= 1031; ++id) {
            shown += Visible(id) ? 1 : 0;
        }
        EXPECT_EQ(shown, bits != 0 ? 31 : 28);
        for (const std::uint32_t id : {1002u, 1004u, 1010u}) {
            EXPECT_EQ(Visible(id), bits != 0) << id;
            EXPECT_EQ(Offset(id), bits != 0 ? (id == 1010 ? 3 : 9) : 0) << id;
        }
        EXPECT_EQ(Cancel(), Lines{});
    }
}

TEST_F(SensorsPageTest, EqualAnswersRepaintNothing)
{
    (void)OpenPage();
    Feeder({6, 0, 1, 0, 2, 2, 4, 10, 1, 1});
    Rear({0x2A, 0x15, 0x9, 3, 5, 0});
    const int presents = h.Display().PresentCount();
    Feeder({6, 0, 1, 0, 2, 2, 4, 10, 1, 1});
    Rear({0x2A, 0x15, 0x9, 3, 5, 0});
    EXPECT_EQ(h.Display().PresentCount(), presents);
    Rear({0x2A, 0x15, 0x9, 3, 6, 0});
    EXPECT_GT(h.Display().PresentCount(), presents) << "a changed counter repaints";
}

// A pair goes out every 200 ms while the scanner answers, and only after 2200 ms while it does not.
TEST_F(SensorsPageTest, RequestsWaitForTheirAnswers)
{
    (void)OpenPage();
    AnswerValues& values = h.System().Values();
    h.Sender().SetAnswerer([&values](std::string_view line) {
        if (line == "FSENSOR5") {
            values.feederSensors.Set(CFeederSensors{});
        } else if (line == "RSENSOR") {
            values.rearSensors.Set(CRearSensors{});
        }
    });
    h.Advance(1000);
    EXPECT_EQ(SettingsLines().size(), 10u) << "five pairs in one second";

    // Silent: one pair, then nothing until 2200 ms after it.
    h.Sender().SetAnswerer(nullptr);
    h.Advance(Page::kPollPeriod);
    EXPECT_EQ(SettingsLines(), (Lines{"FSENSOR5", "RSENSOR"}));
    h.Advance(2200 - Page::kPollPeriod);
    EXPECT_EQ(SettingsLines(), Lines{});
    h.Advance(Page::kPollPeriod);
    EXPECT_EQ(SettingsLines(), (Lines{"FSENSOR5", "RSENSOR"}));

    // Half a pair answered is still waiting; the other half arriving frees the next tick.
    h.SetAnswer(values.feederSensors, CFeederSensors{});
    h.Advance(Page::kPollPeriod);
    EXPECT_EQ(SettingsLines(), Lines{});
    h.SetAnswer(values.rearSensors, CRearSensors{});
    h.Advance(Page::kPollPeriod);
    EXPECT_EQ(SettingsLines(), (Lines{"FSENSOR5", "RSENSOR"}));

    // A refused pair counts as none: the next tick tries again.
    h.SetAnswer(values.feederSensors, CFeederSensors{});
    h.SetAnswer(values.rearSensors, CRearSensors{});
    h.Sender().SetRefusing(true);
    h.Advance(Page::kPollPeriod);
    h.Sender().SetRefusing(false);
    h.Advance(Page::kPollPeriod);
    EXPECT_EQ(SettingsLines(), (Lines{"FSENSOR5", "RSENSOR"}));

    // Closing stops the requests and the registrations.
    const HWND window = page->GetSafeHwnd();
    EXPECT_EQ(Cancel(), Lines{});
    h.Advance(3000);
    EXPECT_EQ(SettingsLines(), Lines{});
    EXPECT_NE(values.feederSensors.NotifiedWindow(), window);
    EXPECT_NE(values.rearSensors.NotifiedWindow(), window);
}

}  // namespace
}  // namespace pagetest
