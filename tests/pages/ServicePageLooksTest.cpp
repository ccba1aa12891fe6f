// Pictures of the service pages on the shipped theme and texts, in both languages, each filled as
// the scanner fills it (headless screenshots kept as test artifacts). They are there to be looked
// at; the checks only make sure that each page showed.

#include "support/PageHarness.h"

#include "core/ContentIds.h"
#include "ui/pages/CPageBase.h"

#include <gtest/gtest.h>

#include <string>

namespace pagetest {
namespace {

// Every test runs once per language number, 7 for German and 9 for English. If SetUp fails
// fatally, GoogleTest skips the test body, so no picture is taken with the wrong theme or texts.
class ServicePageLooksTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(h.UseShippedData(GetParam()));
        h.System().Values().words.featureBits = 1;
    }

    // The check here is an EXPECT because an ASSERT only compiles in a function returning void,
    // and this one returns the window.
    HWND Open(std::uint32_t id)
    {
        const HWND window = h.Ui().Factory().Open(id, h.MainWindow().Handle());
        h.RunUntilIdle();
        EXPECT_NE(CPageBase::FindRegistered(window), nullptr);
        return window;
    }
    // The picture is taken before control 2003 is tapped, so it shows the page as the test filled
    // it. A failing ASSERT leaves only this helper and not the calling test, so it should stay the
    // test's last step.
    void Shoot(const std::string& name, HWND window)
    {
        EXPECT_TRUE(h.IsVisible(window)) << name;
        EXPECT_FALSE(h.Screenshot(name + (GetParam() == 7 ? "-de" : "-en")).empty());
        ASSERT_TRUE(h.Tap(2003));
        h.RunUntilIdle();
    }
    template <class Entry>
    void List(CSharedQueue<Entry>& queue, std::initializer_list<Entry> entries)
    {
        for (const Entry& entry : entries) {
            queue.Append(entry);
        }
        // A default-built entry follows the last real one, so a list of three puts four entries
        // into the queue.
        queue.Append(Entry{});
        h.RunUntilIdle();
    }

    PageHarness h;
};

TEST_P(ServicePageLooksTest, HardwareConfiguration)
{
    const HWND window = Open(Cid::PageHardwareConfig);
    CHardwareConfigItem imprinter{.identifier = 0, .value = 1, .maximum = 1, .name = u"Imprinter"};
    CHardwareConfigItem pockets{.identifier = 1, .value = 4, .minimum = 1, .maximum = 8, .name = u"Pockets"};
    CHardwareConfigItem speed{.identifier = 2, .value = 220, .minimum = 100, .maximum = 250, .name = u"Top speed"};
    List(h.System().Values().hardwareConfig, {imprinter, pockets, speed});
    Shoot("service-hardware", window);
}

TEST_P(ServicePageLooksTest, SensorsWithAMixedAnswer)
{
    const HWND window = Open(Cid::PageSensors);
    h.SetAnswer(h.System().Values().feederSensors, CFeederSensors{{1, 2, 4, 6, 0, 2, 4, 10, 1, 1}});
    h.SetAnswer(h.System().Values().rearSensors, CRearSensors{{0x29, 0x16, 0x5, 2, 17, 0}});
    Shoot("service-sensors", window);
}

TEST_P(ServicePageLooksTest, ComponentTestWithInformationLines)
{
    const HWND window = Open(Cid::PageTestComponent);
    List(h.System().Values().componentTestNames, {CTestText{1, u"Transport motor"}, CTestText{2, u"Lamps"}});
    AnswerValues& values = h.System().Values();
    values.componentTestInfo.Append(CTestInfoText{0, u"Transport motor: 1450 rpm"});
    values.componentTestInfo.Append(CTestInfoText{2, u"Current 1.2 A"});
    values.componentTestInfo.Append(CTestInfoText{7, u"Line 8"});
    // List ran the loop before these three lines were appended, so they need a run of their own
    // before the picture.
    h.RunUntilIdle();
    Shoot("service-component", window);
}

TEST_P(ServicePageLooksTest, ScanTest)
{
    const HWND window = Open(Cid::PageTestScan);
    h.SetAnswer(h.System().Values().scanTestState, 2);
    List(h.System().Values().scanTestNames, {CTestText{0, u"Off"}, CTestText{2, u"White reference"}});
    Shoot("service-scan", window);
}

// Both the picture suffix and this name treat any value but 7 as English. A third language needs
// both places extended: GoogleTest rejects duplicate names, and its pictures would share the "-en"
// names.
INSTANTIATE_TEST_SUITE_P(Languages, ServicePageLooksTest, ::testing::Values(7, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 7 ? "German" : "English";
                         });

}  // namespace
}  // namespace pagetest
