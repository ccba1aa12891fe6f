// The information page and the scanner-identifier page against the simulator, through the
// program's own links: what the scanner reports reaches the list and the stick's file, and the
// identifier's lines reach the wire.

#include "e2e/PagesAgainstSim.h"

#include "core/ContentIds.h"
#include "pages/info/CPageCfgDlgInfo.h"
#include "pages/info/InfoText.h"
#include "pages/settings/CPageCfgDlgScannerID.h"
#include "foundation/util/CVersionInfo.h"
#include "platform/fs/Files.h"
#include "support/ListEntryTexts.h"
#include "support/ProgramInstall.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"

#include <algorithm>

namespace e2e {
namespace {

// The tests open the information page and the scanner-identifier page on a panel linked to the
// simulator and compare both ends: what the page shows, and what reached the wire or the stick.
// The simulator's model is set while the panel starts, so its values are in place before a page
// asks for them. Collect opens the information page and returns it once its background work has
// finished; the list is read only after that. Frame counts taken before a page opens separate its
// requests from those of the start-up.
class InfoPagesEndToEnd : public PagesAgainstSim {
protected:
    static std::vector<WString> Listed(CPageCfgDlgInfo& page) { return testsupport::EntryTexts(page.List()); }
    // Compares whole lines, including the leading blanks and the tab between label and value.
    static bool Has(const std::vector<WString>& lines, WStringView line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Runs the same checks on either link. A fatal assertion in here leaves only this function, so
    // a caller that adds steps after it would still run them.
    void ShowsWhatTheScannerReports(PanelLink link, int pair);
    // Opens the information page and waits for the collector and the diagnosis.
    CPageCfgDlgInfo* Collect()
    {
        OpenPage(Cid::PageInfo);
        CPageCfgDlgInfo* page = Find<CPageCfgDlgInfo>();
        // ASSERT macros need a void function, so the failure is recorded by hand and the caller
        // tests for null.
        if (page == nullptr) {
            ADD_FAILURE() << "no information page";
            return nullptr;
        }
        // Both jobs must have ended, as each contributes lines to the list. A timeout is recorded
        // but the page is still returned.
        EXPECT_TRUE(h().RunUntil([page] {
            return page->Collector().Done().IsSet() && page->IsDiagnosisFinished();
        })) << "the collector or the diagnosis did not end";
        // Handles what is still queued after the two jobs, so that the list is complete when the
        // caller reads it.
        h().RunUntilIdle();
        return page;
    }
};

// The scanner's life counters, software (with a Windows-1252 0xE9), serial, shutter count
// (model B only) and diagnosis lines.
void InfoPagesEndToEnd::ShowsWhatTheScannerReports(PanelLink link, int pair)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel(link, pair, [](SimScannerModel& m) {
        // 90061 seconds are 86400 + 3600 + 60 + 1, one of each unit in the expected "1T 1h 1m 1s".
        // The second counter is long enough to need two thousands separators.
        m.lifeCounters = {90061, 1234567};
        m.info = {"SimCtl 1.0\xE9", "SIM-0042", "Simulated controller"};
        // Set on both links, so a missing line on the serial link shows that the page leaves the
        // count out, not that the scanner had none.
        m.headCount = 31337;
    }));
    const std::size_t first = m_sim.PanelFrameCount();
    CPageCfgDlgInfo* page = Collect();
    ASSERT_NE(page, nullptr);
    const std::vector<WString> lines = Listed(*page);
    EXPECT_TRUE(Has(lines, u"   Operating time\t1T 1h 1m 1s"));
    EXPECT_TRUE(Has(lines, u"   Documents scanned\t1,234,567"));
    EXPECT_TRUE(Has(lines, u"   Scanner software\tSimCtl 1.0\u00E9"));
    EXPECT_TRUE(Has(lines, u"   Serial number\tSIM-0042"));
    // Comparing the two truth values checks presence on UDP and absence on the serial link in one
    // statement.
    EXPECT_EQ(Has(lines, u"   Shutter movements\t31337"), link == PanelLink::Udp) << "model B only";
    EXPECT_TRUE(Has(lines, u"Controller self test passed"));
    EXPECT_TRUE(Has(lines, u"Transport sensors ok"));
    // On the serial link the count must not even be requested, which the list alone could not
    // show.
    EXPECT_EQ(Sent(first, "RSHCNT").size(), link == PanelLink::Udp ? 1u : 0u);
    EXPECT_EQ(Sent(first, "RDIAG:0").size(), 1u);
    ASSERT_TRUE(h().Tap(kOkButtonId));
    h().RunUntilIdle();
}

TEST_F(InfoPagesEndToEnd, TheInformationPageOnModelBOverUdp) { ShowsWhatTheScannerReports(PanelLink::Udp, 150); }

TEST_F(InfoPagesEndToEnd, TheInformationPageOnModelAOverAPseudoTerminal)
{
    ShowsWhatTheScannerReports(PanelLink::Serial, 151);
}

TEST_F(InfoPagesEndToEnd, SaveWritesTheListAsTavoInfoOnTheStick)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel(PanelLink::Udp, 152));
    // The program of this build as the panel's own, with its version record.
    const WString program = u"\\NandFlash\\Brindlewick\\Brindlewick.exe";
    // Installed before the page collects its data. The expected version is read from this same
    // file below, so the test needs no change when the version does.
    ASSERT_TRUE(InstallHostProgram(BW_BRINDLEWICK_PROGRAM, program));
    CVersionInfo versionInfo;
    WString version;
    ASSERT_EQ(versionInfo.Load(program), 1);
    ASSERT_EQ(versionInfo.GetString(u"ProductVersion", version), 1);
    CPageCfgDlgInfo* page = Collect();
    ASSERT_NE(page, nullptr);
    // A stick arrives: the storage monitor reports it, or the test does as the monitor would.
    ASSERT_EQ(platform::CreateFolder(u"\\Festplatte"), platform::ERROR_SUCCESS);
    if (!h().RunUntil([this] { return h().System().Stick().index >= 0; }, 3000)) {
        const std::uint32_t arrived = 1;
        h().System().OnStickArrived(&arrived);
    }
    h().Advance(100);
    ASSERT_TRUE(page->SaveButton().IsEnabled());
    // Set before the tap that starts the save. The check further down expects no stick box to be
    // left once the writer has finished.
    page->SetSavedBoxDelay(0);
    ASSERT_TRUE(h().Tap(CPageCfgDlgInfo::kSaveId));
    // The file is read only after the writer reports its end; an earlier read could find it absent
    // or half written.
    ASSERT_TRUE(h().RunUntil([page] { return page->Writer().Done().IsSet(); }));
    h().RunUntilIdle();
    EXPECT_EQ(h().Ui().UsbStickBox(), HWND(0));

    const auto file = platform::ReadWholeFile(u"\\Festplatte\\Updates\\TavoInfo.txt");
    ASSERT_TRUE(file.Ok());
    // The simulator's healthy answers, the shipped languages and theme in folder order.
    const std::vector<WString> expected = {
        u"Panel and scanner",
        u"   Operating time\t1T 9h 20m 0s",
        u"   Documents scanned\t4,500",
        u"   Panel software\t" + version,
        u"   Scanner software\tSimCtl 1.00",
        u"   Serial number\tSIM-0042",
        u"   Shutter movements\t0",
        u"Panel",
        u"   Software version\t" + version,
        u"   Deutsch\t1.0",
        u"   English\t1.0",
        u"   Metal\t1.0",
        u"",
        u"Controller self test passed",
        u"Transport sensors ok",
    };
    EXPECT_EQ(Listed(*page), expected);
    // The expected bytes come from the program's own formatting function, so this shows that the
    // whole list was written but not that the format is right. The checks below spell out the
    // layout independently.
    EXPECT_EQ(file.value, infotext::FileBytes(expected));
    // One line as it stands in the file: 40 characters, its value flush right.
    const WString serial = u"   Serial number" + WString(16, u' ') + u"SIM-0042\r\n";
    std::vector<std::uint8_t> bytes;
    for (const WChar unit : serial) {
        // Low byte first, as in UTF-16 little-endian: "S" becomes 53 00.
        bytes.push_back(std::uint8_t(unit & 0xFF));
        bytes.push_back(std::uint8_t(unit >> 8));
    }
    EXPECT_NE(std::search(file.value.begin(), file.value.end(), bytes.begin(), bytes.end()), file.value.end());
    ASSERT_GE(file.value.size(), 2u);
    // FF FE is the byte order mark of UTF-16 little-endian. The size check above keeps both index
    // accesses within the file.
    EXPECT_EQ(file.value[0], 0xFF);
    EXPECT_EQ(file.value[1], 0xFE);
}

TEST_F(InfoPagesEndToEnd, TheScannerIdPageReadsTheIdentifierAndSendsTheTemporaryOne)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel(PanelLink::Serial, 153, [](SimScannerModel& m) { m.checkId = 0; }));
    ASSERT_EQ(h().System().LogOnService(), 1);
    h().RunUntilIdle();
    std::size_t first = m_sim.PanelFrameCount();
    OpenPage(Cid::PageScannerId);
    CPageCfgDlgScannerID* page = Find<CPageCfgDlgScannerID>();
    ASSERT_NE(page, nullptr);
    // The field holds a number, so the leading zeros of "0042" are gone, and the TEMPID lines
    // below carry 42 too.
    EXPECT_EQ(page->Fields().Field(0).GetValue(), 42) << "the last four characters of SIM-0042";
    EXPECT_EQ(Sent(first, "RSINFO").size(), 1u);
    EXPECT_EQ(Sent(first, "CHECKID").size(), 1u);
    EXPECT_TRUE(page->Apply1Button().IsEnabled());
    EXPECT_TRUE(page->Apply30Button().IsEnabled());

    // The answer is arranged before the tap that brings up the message box, so that the box finds
    // it waiting.
    h().AnswerModalWithResult(kMessageBoxId, kModalOk);
    ASSERT_TRUE(h().Tap(2026));
    h().RunUntilIdle();
    // A separate cursor for the search leaves first as the mark where this part of the test began.
    std::size_t cursor = first;
    EXPECT_TRUE(m_sim.WaitForPanelText("TEMPID:0,42", cursor, kGenerousMs));

    // A new mark keeps the earlier "TEMPID:0,42" out of the final check, which allows exactly one
    // TEMPID line.
    first = m_sim.PanelFrameCount();
    OpenPage(Cid::PageScannerId);
    // The page was opened anew, so it is looked up again instead of using the earlier pointer.
    page = Find<CPageCfgDlgScannerID>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Apply1Button().IsEnabled()) << "once per run";
    // Two answers are arranged for this button, where the first one was given a single answer.
    h().AnswerModalWithResult(kMessageBoxId, kModalOk);
    h().AnswerModalWithResult(kMessageBoxId, kModalOk);
    ASSERT_TRUE(h().Tap(2027));
    h().RunUntilIdle();
    cursor = first;
    EXPECT_TRUE(m_sim.WaitForPanelText("TEMPID:1,42", cursor, kGenerousMs));
    EXPECT_EQ(Sent(first, "TEMPID"), Lines{"TEMPID:1,42"});
}

}  // namespace
}  // namespace e2e
