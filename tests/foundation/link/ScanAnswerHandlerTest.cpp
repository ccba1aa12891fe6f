/*
 * Feeds scanner answers as text to the handlers behind a link engine and checks their three
 * effects: the shared values they write, the window messages those values post, and the follow-up
 * requests they return. The tests are tables: a row is started with Request or TimeOut where it
 * needs one, SendText delivers the answer and returns what goes out in reply, and the row's check
 * reads m_host.values. The values live as long as the fixture, so a row sees what earlier rows
 * left unless the loop resets it.
 */
#include "foundation/link/ScanHandlerFixture.h"

#include <functional>

using namespace handlertest;

namespace {

// Closes a listing of diagnostic lines. These are bare strings, whereas the other listings end
// with an entry whose name is empty.
const WString kFinished = u"\u00B6Finished";

// Subscribes the main window to the values, so that a stored answer shows up as a posted message
// id. A value left out here, such as clipDetection, changes without a message.
class AnswerHandlerTest : public HandlerTest {
protected:
    AnswerHandlerTest()
    {
        AnswerValues& v = m_host.values;
        for (CSharedValueBase* value : std::initializer_list<CSharedValueBase*>{
                 &v.identifierCheck, &v.feederSensors, &v.lifeCounters, &v.powerDownAnswer, &v.speedReport,
                 &v.motorVersionReport, &v.paperOffsets, &v.startupState, &v.rearSensors, &v.headCount, &v.scannerInfo,
                 &v.lengthLimits, &v.componentTestState, &v.scanTestState, &v.whiteCalAnswer, &v.startupExchangeEnd,
                 &v.paperCalAnswer, &v.paperOffsetsWritten}) {
            EXPECT_TRUE(value->Subscribe(kMainWnd, true));
        }
        // These hold a series of entries, which the tests take out with Pop or Drain instead of
        // Read.
        v.inkCounters.Subscribe(kMainWnd, true);
        v.hardwareConfig.Subscribe(kMainWnd, true);
        v.componentTestNames.Subscribe(kMainWnd, true);
        v.scanTestNames.Subscribe(kMainWnd, true);
        v.diagnosticLines.Subscribe(kMainWnd, true);
    }
};

}  // namespace

TEST_F(AnswerHandlerTest, AnswersAreStoredInTheirValues)
{
    struct Case {
        const char* answer;
        bool ready;  // the link state when the answer arrives
        std::vector<UINT> posted;
        std::function<void(AnswerValues&)> check;
    };
    using A2 = std::array<std::int32_t, 2>;
    // The order of the rows matters: "rpoffset:5,..." expects the offsets of the row before it,
    // "rtmc:1,5" the 4 and "wcalrm:2,8" the 7 stored earlier. Most rows lead with a result that
    // must be 0, and "rtms:00,5" shows that "00" does not pass for it. The first field of pwrdwn,
    // pagecal and wpoffset is itself the stored value, and checkid stores its 5 although its first
    // field is 1.
    const Case cases[] = {
        {"checkid:1,5", false, {510}, [](AnswerValues& v) { EXPECT_EQ(v.identifierCheck.Read(), 5); }},
        {"fsensor:0,1,2,3,4,5,6,7",
         false,
         {513},
         [](AnswerValues& v) {
             // The fields after the result are put in another order: 1, 2 and 3 go to indexes 4, 2
             // and 0, and 4 to 7 go to indexes 5 to 8. Indexes 1, 3 and 9 have no field in this
             // answer and stay 0.
             EXPECT_EQ(v.feederSensors.Read().values, (std::array<std::int32_t, 10>{3, 0, 2, 0, 1, 4, 5, 6, 7, 0}));
         }},
        {"fsensor5:0,1,2,3,4,5,6,7,8,9,10",
         false,
         {513},
         [](AnswerValues& v) {
             // The longer answer fills all ten places: 1 to 5 go in reverse to indexes 4 to 0, 6
             // goes to the last index, and 7 to 10 go to indexes 5 to 8.
             EXPECT_EQ(v.feederSensors.Read().values, (std::array<std::int32_t, 10>{5, 4, 3, 2, 1, 7, 8, 9, 10, 6}));
         }},
        {"lifecnt:0,11,22",
         false,
         {518},
         [](AnswerValues& v) {
             EXPECT_EQ(v.lifeCounters.Read().values, (A2{11, 22}));
         }},
        {"pwrdwn:3", false, {525}, [](AnswerValues& v) { EXPECT_EQ(v.powerDownAnswer.Read(), 3); }},
        {"rdpm:0,5,200",
         false,
         {},
         [](AnswerValues& v) {
             // Until the link is ready the report is dropped, so the initial zeros remain; the
             // next row sends the same answer with the link ready.
             EXPECT_EQ(v.speedReport.Read().values, (A2{0, 0}));
         }},
        {"rdpm:0,5,200",
         true,
         {527},
         [](AnswerValues& v) {
             EXPECT_EQ(v.speedReport.Read().values, (A2{5, 200}));
         }},
        {"rink:0,7,8",
         false,
         {528},
         [](AnswerValues& v) {
             CInkCounters ink;
             ASSERT_TRUE(v.inkCounters.Pop(ink));
             EXPECT_EQ(ink.values, (A2{7, 8}));
         }},
        {"rmotver:0,2", false, {529}, [](AnswerValues& v) { EXPECT_EQ(v.motorVersionReport.Read(), 2); }},
        {"rpoffset:0,1,2,3,4,5,6,7",
         false,
         {530},
         [](AnswerValues& v) {
             EXPECT_EQ(v.paperOffsets.Read().values, (std::array<std::int32_t, 7>{1, 2, 3, 4, 5, 6, 7}));
         }},
        // A refused read leaves the offsets and tells nobody.
        {"rpoffset:5,9,9,9,9,9,9,9",
         false,
         {},
         [](AnswerValues& v) {
             EXPECT_EQ(v.paperOffsets.Read().values, (std::array<std::int32_t, 7>{1, 2, 3, 4, 5, 6, 7}));
         }},
        {"rscnsta:0,1", false, {532}, [](AnswerValues& v) { EXPECT_EQ(v.startupState.Read(), 1); }},
        {"rsensor:0,1,2,3,4,5,6",
         false,
         {533},
         [](AnswerValues& v) {
             // The last two fields change places: 5 is stored at index 5 and 6 at index 4.
             EXPECT_EQ(v.rearSensors.Read().values, (std::array<std::int32_t, 6>{1, 2, 3, 4, 6, 5}));
         }},
        {"rshcnt:0,99", false, {534}, [](AnswerValues& v) { EXPECT_EQ(v.headCount.Read(), 99); }},
        {"rsinfo:0,{3}abc,{0},{2}\xE9x",
         false,
         {535},
         [](AnswerValues& v) {
             // The number in braces is the length in bytes of the text after it, so {0} is an
             // empty text. The byte E9 becomes the character U+00E9.
             EXPECT_EQ(v.scannerInfo.Read(), (CScannerInfo{{u"abc", u"", u"\u00E9x"}}));
         }},
        // The last answer of the start-up exchange also tells the main window that it is over.
        {"rstainf:0,1",
         false,
         {550},
         [](AnswerValues& v) {
             // Both values are written, but only startupExchangeEnd has a subscriber, hence the
             // single message 550.
             EXPECT_EQ(v.clipDetection.Read(), 1);
             EXPECT_EQ(v.startupExchangeEnd.Read(), 1);
         }},
        {"rstyp:0,3", false, {}, [](AnswerValues& v) { EXPECT_EQ(v.words.featureBits.load(), 3); }},
        {"rsxlen:0,100,900",
         false,
         {536},
         [](AnswerValues& v) {
             EXPECT_EQ(v.lengthLimits.Read().values, (A2{100, 900}));
         }},
        {"rtmc:0,4", false, {537}, [](AnswerValues& v) { EXPECT_EQ(v.componentTestState.Read(), 4); }},
        {"rtmc:1,5", false, {}, [](AnswerValues& v) { EXPECT_EQ(v.componentTestState.Read(), 4); }},
        {"rtms:0,3", false, {538}, [](AnswerValues& v) { EXPECT_EQ(v.scanTestState.Read(), 3); }},
        {"rtms:00,5", false, {}, [](AnswerValues& v) { EXPECT_EQ(v.scanTestState.Read(), 3); }},
        {"wcalrm:0,7", false, {}, [](AnswerValues& v) { EXPECT_EQ(v.whiteCalAnswer.Read().value, 0); }},
        {"wcalrm:0,7",
         true,
         {548},
         [](AnswerValues& v) {
             // The flag is true for an answer from the scanner; the error callback stores -1 with
             // false.
             EXPECT_EQ(v.whiteCalAnswer.Read(), (CWhiteCalAnswer{7, true}));
         }},
        {"wcalrm:2,8", true, {}, [](AnswerValues& v) { EXPECT_EQ(v.whiteCalAnswer.Read().value, 7); }},
        {"pagecal:0", false, {551}, [](AnswerValues& v) { EXPECT_EQ(v.paperCalAnswer.Read(), 0); }},
        {"pagecal:3", false, {551}, [](AnswerValues& v) { EXPECT_EQ(v.paperCalAnswer.Read(), 3); }},
        {"wpoffset:1", false, {552}, [](AnswerValues& v) { EXPECT_EQ(v.paperOffsetsWritten.Read(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Set before the poster is cleared, so a message caused by the link state itself is not
        // counted for the row.
        m_host.values.linkState.Set(c.ready ? 1 : 0);
        m_poster.Clear();
        // No row sends a request first: these answers are stored even when nothing waits for them,
        // and none draws a follow-up.
        EXPECT_TRUE(SendText(c.answer).empty());
        EXPECT_EQ(PostedIds(), c.posted);
        c.check(m_host.values);
    }
    // Messages the handlers post through the host are recorded apart from those of the values; of
    // the answers in this file only "sort" expects one.
    EXPECT_TRUE(m_host.posts.empty());
}

TEST_F(AnswerHandlerTest, SortOpensItsPageOnlyWhenReadyAndSuccessful)
{
    EXPECT_TRUE(SendText("sort:0").empty());
    MakeReady();
    EXPECT_TRUE(SendText("sort:1").empty());
    // Covers both answers so far: a successful one before the link was ready and a failed one
    // after it.
    EXPECT_TRUE(m_host.posts.empty());
    EXPECT_TRUE(SendText("sort:0").empty());
    EXPECT_EQ(m_host.posts, (std::vector<std::pair<UINT, LPARAM>>{{540, 0}}));
}

// Each row's own error callback, for a time-out (kind 1) and an answer whose fields do not
// match (kind 2).
TEST_F(AnswerHandlerTest, OwnErrorCallbacks)
{
    struct Case {
        const char* request;
        const char* badAnswer;
        // Whether a time-out goes to the event log. A bad answer is not logged for any row.
        bool logsTimeout;
        std::function<void(AnswerValues&)> check;
    };
    const CHardwareConfigItem closing{};
    // The bad answers have too few fields ("hwctext:0,1"), too many ("pwrdwn:0,1") or none
    // ("wpoffset"). A listing then gets a default entry that closes it, and a single value gets
    // -1, so whoever waits for either is told of the end.
    const Case cases[] = {
        {"HWCTEXT:1", "hwctext:0,1", false,
         [&](AnswerValues& v) { EXPECT_EQ(Drain(v.hardwareConfig), std::vector<CHardwareConfigItem>{closing}); }},
        {"TMCTEXT:0", "tmctext:0", false,
         [](AnswerValues& v) { EXPECT_EQ(Drain(v.componentTestNames), std::vector<CTestText>{CTestText{}}); }},
        {"TMSTEXT:0", "tmstext:0,1", false,
         [](AnswerValues& v) { EXPECT_EQ(Drain(v.scanTestNames), std::vector<CTestText>{CTestText{}}); }},
        {"PWRDWN", "pwrdwn:0,1", true, [](AnswerValues& v) { EXPECT_EQ(v.powerDownAnswer.Read(), -1); }},
        {"RSCNSTA", "rscnsta:0", true, [](AnswerValues& v) { EXPECT_EQ(v.startupState.Read(), -1); }},
        {"WCALRM", "wcalrm:0", true,
         [](AnswerValues& v) {
             EXPECT_EQ(v.whiteCalAnswer.Read(), (CWhiteCalAnswer{-1, false}));
         }},
        {"PAGECAL", "pagecal:0,1", true, [](AnswerValues& v) { EXPECT_EQ(v.paperCalAnswer.Read(), -1); }},
        {"WPOFFSET:1,2,3,4,5,6,7", "wpoffset", true,
         [](AnswerValues& v) { EXPECT_EQ(v.paperOffsetsWritten.Read(), -1); }},
        {"RSTAINF", "rstainf:0", false,
         [](AnswerValues& v) {
             // The exchange is over after a failure too, which -1 tells apart from the 1 of a good
             // answer.
             EXPECT_EQ(v.startupExchangeEnd.Read(), -1);
             EXPECT_EQ(v.clipDetection.Read(), 0);
         }},
    };
    for (const Case& c : cases) {
        // Both kinds of failure must leave the same value; they differ only in the log.
        for (const bool timeout : {true, false}) {
            SCOPED_TRACE(std::string(c.request) + (timeout ? " timed out" : " answered badly"));
            m_engine.Begin();
            m_log.timeouts.clear();
            // Back to 0, so that the -1 of the time-out round cannot pass for the result of the
            // second round. The listings need no reset because their check drains them.
            m_host.values.powerDownAnswer.Set(0);
            m_host.values.startupState.Set(0);
            m_host.values.whiteCalAnswer.Set({});
            m_host.values.startupExchangeEnd.Set(0);
            m_host.values.paperCalAnswer.Set(0);
            m_host.values.paperOffsetsWritten.Set(0);
            if (timeout) {
                TimeOut(c.request);
            } else {
                Request(c.request);
                EXPECT_TRUE(SendText(c.badAnswer).empty());
            }
            c.check(m_host.values);
            const bool logged = timeout && c.logsTimeout;
            // The logged text is the whole request with its parameters, for example
            // "WPOFFSET:1,2,3,4,5,6,7".
            EXPECT_EQ(m_log.timeouts, logged ? std::vector<std::string>{c.request} : std::vector<std::string>{});
        }
    }
}

TEST_F(AnswerHandlerTest, ChainedListingsAskForTheNextEntry)
{
    struct Step {
        const char* answer;
        std::vector<std::string> followUp;
    };
    struct Case {
        const char* first;
        std::vector<Step> steps;
        std::function<void(AnswerValues&)> check;
    };
    // HWCTEXT, TMCTEXT and TMSTEXT ask for the number in the answer plus one. An rdiag answer has
    // no number, so diagLineNumber supplies it. An empty text or a result other than 0 ends a
    // listing, and then the follow-up list is empty.
    const Case cases[] = {
        {"HWCTEXT:1",
         {{"hwctext:0,1,5,0,1,9,{4}Lamp", {"HWCTEXT:2"}},
          {"hwctext:0,2,1,0,0,1,{5}Motor", {"HWCTEXT:3"}},
          {"hwctext:0,3,7,2,4,8,{4}Belt", {"HWCTEXT:4"}},
          {"hwctext:0,4,0,0,0,0,{0}", {}}},
         [](AnswerValues& v) {
             const std::vector<CHardwareConfigItem> items = Drain(v.hardwareConfig);
             ASSERT_EQ(items.size(), 4u);
             EXPECT_EQ(items[0], (CHardwareConfigItem{1, 5, 0, 1, 9, u"Lamp"}));
             EXPECT_EQ(items[2], (CHardwareConfigItem{3, 7, 2, 4, 8, u"Belt"}));
             // The empty entry that ends the listing is stored as it came, with its number 4.
             EXPECT_EQ(items[3], (CHardwareConfigItem{4, 0, 0, 0, 0, u""}));
         }},
        {"HWCTEXT:1",
         {{"hwctext:0,1,5,0,1,9,{4}Lamp", {"HWCTEXT:2"}}, {"hwctext:3,2,0,0,0,0,{5}Motor", {}}},
         [](AnswerValues& v) {
             const std::vector<CHardwareConfigItem> items = Drain(v.hardwareConfig);
             ASSERT_EQ(items.size(), 2u);
             // After the result 3 the other fields are ignored: a default entry closes the
             // listing, not entry 2 with "Motor".
             EXPECT_EQ(items[1], CHardwareConfigItem{});
         }},
        {"TMCTEXT:0",
         {{"tmctext:0,0,{4}Feed", {"TMCTEXT:1"}}, {"tmctext:0,1,{0}", {}}},
         [](AnswerValues& v) {
             EXPECT_EQ(Drain(v.componentTestNames), (std::vector<CTestText>{{0, u"Feed"}, {1, u""}}));
         }},
        {"TMSTEXT:4",
         {{"tmstext:0,4,{4}Scan", {"TMSTEXT:5"}}, {"tmstext:1,5,{4}Next", {}}},
         [](AnswerValues& v) {
             // The closing entry has number 0, not the 5 of the failed answer; in the listing
             // above, the empty entry kept its number 1.
             EXPECT_EQ(Drain(v.scanTestNames), (std::vector<CTestText>{{4, u"Scan"}, {0, u""}}));
         }},
        {"RDIAG:0",
         {{"rdiag:0,{5}line1", {"RDIAG:1"}}, {"rdiag:0,{5}line2", {"RDIAG:2"}}, {"rdiag:0,{0}", {}}},
         [](AnswerValues& v) {
             EXPECT_EQ(Drain(v.diagnosticLines), (std::vector<WString>{u"line1", u"line2", kFinished}));
             // From 1, the two lines ask for RDIAG:1 and RDIAG:2 and raise the number to 3; the
             // closing answer leaves it there.
             EXPECT_EQ(v.diagLineNumber.Read(), 3);
         }},
        {"RDIAG:0",
         {{"rdiag:0,{1}a", {"RDIAG:1"}}, {"rdiag:7,{1}b", {}}},
         [](AnswerValues& v) {
             EXPECT_EQ(Drain(v.diagnosticLines), (std::vector<WString>{u"a", kFinished}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        m_engine.Begin();
        m_host.values.diagLineNumber.Set(1);  // as the sender of "RDIAG:0" does
        Request(c.first);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.answer);
            // Compares the whole list, so an answer may cause one request at most.
            EXPECT_EQ(SendText(step.answer), step.followUp);
        }
        c.check(m_host.values);
    }
}

// A peer that keeps answering with the same entry cannot keep the panel asking: the listing is
// closed after 4096 entries.
TEST_F(AnswerHandlerTest, ListingsCloseAfter4096Entries)
{
    struct Case {
        const char* first;
        const char* answer;
        const char* next;
        // How many elements were appended, and whether the last one closes the listing.
        std::function<std::pair<std::size_t, bool>(AnswerValues&)> drain;
    };
    // Gives the number of entries and whether the last has an empty name. It needs at least one
    // entry, as back() on an empty list is undefined.
    auto summary = [](const auto& items) { return std::make_pair(items.size(), items.back().name.empty()); };
    const Case cases[] = {
        {"HWCTEXT:7", "hwctext:0,7,0,0,0,0,{1}a", "HWCTEXT:8",
         [&](AnswerValues& v) { return summary(Drain(v.hardwareConfig)); }},
        {"TMCTEXT:7", "tmctext:0,7,{1}a", "TMCTEXT:8",
         [&](AnswerValues& v) { return summary(Drain(v.componentTestNames)); }},
        {"TMSTEXT:7", "tmstext:0,7,{1}a", "TMSTEXT:8",
         [&](AnswerValues& v) { return summary(Drain(v.scanTestNames)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        m_engine.Begin();
        Request(c.first);
        std::size_t followUps = 0;
        for (int i = 0; i < 4096; ++i) {
            const std::vector<std::string> out = SendText(c.answer);
            followUps += out.size();
            // The last answer, i = 4095, is left out: its entry is still stored, but no request
            // follows. The total of 4095 below confirms that.
            if (i < 4095) {
                ASSERT_EQ(out, std::vector<std::string>{c.next}) << i;
            }
        }
        EXPECT_EQ(followUps, 4095u);
        EXPECT_EQ(c.drain(m_host.values), std::make_pair(std::size_t{4097}, true));  // 4096 entries and the closing one
        // The next answer begins a listing of its own.
        m_engine.Begin();
        // The count starts again with the new listing; otherwise this answer would still be over
        // the limit and ask for nothing.
        EXPECT_EQ(SendText(c.answer), std::vector<std::string>{c.next});
        (void)c.drain(m_host.values);
    }
    m_engine.Begin();
    m_host.values.diagLineNumber.Set(1);
    Request("RDIAG:0");
    // Answer i asks for line i, from RDIAG:1 to RDIAG:4095. The 4096th answer follows the loop and
    // must stay without a request.
    for (int i = 1; i < 4096; ++i) {
        ASSERT_EQ(SendText("rdiag:0,{1}x"), std::vector<std::string>{"RDIAG:" + std::to_string(i)});
    }
    EXPECT_TRUE(SendText("rdiag:0,{1}x").empty());
    const std::vector<WString> lines = Drain(m_host.values.diagnosticLines);
    // The 4096 lines, the last one included, and kFinished after them.
    ASSERT_EQ(lines.size(), 4097u);
    EXPECT_EQ(lines.back(), kFinished);
}
