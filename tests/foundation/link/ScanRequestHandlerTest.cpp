/*
 * Tests the handlers for requests that the scanner sends to the panel. Most tests push a frame
 * through the link engine and compare three results: the answer frame, the notifications posted
 * for changed values, and what the fake host recorded or stored. Two go another way: one calls a
 * handler directly from two threads, and one runs an engine without a suitable host. Within a test
 * the host, its values and the clock carry over from frame to frame, so the order of the cases
 * matters.
 */
#include "foundation/link/ScanHandlers.h"

#include "foundation/link/ScanHandlerFixture.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace handlertest;

namespace {

// Registers the main window with the values whose changes the tests expect to see posted. The
// componentTestInfo queue is left out on purpose, as one test needs it without a window first.
class RequestHandlerTest : public HandlerTest {
protected:
    RequestHandlerTest()
    {
        AnswerValues& v = m_host.values;
        for (CSharedValueBase* value : std::initializer_list<CSharedValueBase*>{
                 &v.scannerState, &v.triggerToggle, &v.tablePosition, &v.profileRequest, &v.endorserText1,
                 &v.endorserText2, &v.counters, &v.lifeCounters, &v.paperCalResult, &v.scannerError, &v.patchEvent,
                 &v.sortCounts, &v.whiteCalProgress}) {
            // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used
            // in a constructor.
            EXPECT_TRUE(value->Subscribe(kMainWnd, true));
        }
    }
};

struct RequestCase {
    const char* frame;
    std::vector<std::string> answer;  // the panel's answers (none for requests never answered)
    // Collected by the poster, apart from the messages that a handler sends through the host,
    // which end up in FakeScanHost::posts.
    std::vector<UINT> posted;         // WM_COMMAND identifiers of the answer values
    // May be left empty when the answer and the notifications say enough.
    std::function<void(FakeScanHost&)> check;
};

}  // namespace

// Every report that the ready rule covers is refused with 503 while the link state is 0 and
// changes nothing; once it is ready the same report is stored and notified.
TEST_F(RequestHandlerTest, ReportsWaitForTheReadyLink)
{
    struct ReadyCase {
        const char* frame;
        // Without an answer the expected list of frames is empty; that is different from an answer
        // with an empty text.
        const char* before;  // nullptr: never answered
        const char* after;
        UINT posted;  // notification after it is ready (0: none)
        // Messages sent through the host. SENDALL is the one case here that has any, and it posts
        // nothing through a shared value.
        std::vector<std::pair<UINT, LPARAM>> hostPosts;
        int activity;
    };
    // The number 503 has two meanings in these rows: in an answer it is the refusal code, in the
    // posted column (PCOUNT, PTEXT) it is a window command identifier.
    const ReadyCase cases[] = {
        {"PCALRES:1,2,3,4,5,6", "pcalres:503", "pcalres:0", 521, {}, 0},
        {"PCOUNT:1,2,3,4,5,6,7,8,9,10,11,12", nullptr, nullptr, 503, {}, 0},
        {"PERROR:12,3,{4}Jam!", "perror:503", "perror:0", 522, {}, 0},
        {"PPATCH:4,1", "ppatch:503", "ppatch:0", 523, {}, 0},
        {"PSTATUS:2", "pstatus:503", "pstatus:0", 524, {}, 0},
        {"PTEXT:0,{5}Line1", nullptr, nullptr, 503, {}, 1},
        {"SENDALL", "sendall:503", "sendall:0", 0, {{539, 0}}, 0},
        {"SORTPR:1,2,3", "sortpr:503", "sortpr:0", 541, {}, 1},
        {"WCALPR:1,2,3,4", "wcalpr:503", "wcalpr:0", 547, {}, 1},
        {"WPROF:3", "wprof:503", "wprof:0", 549, {}, 0},
    };
    // First pass with the link state still at 0. The whole list runs before the state changes, so
    // a report stored too early would show up as a post, as activity or in the report counter.
    for (const ReadyCase& c : cases) {
        SCOPED_TRACE(c.frame);
        const std::vector<std::string> none;
        EXPECT_EQ(SendText(c.frame), c.before ? std::vector<std::string>{c.before} : none);
        EXPECT_TRUE(m_poster.Commands().empty());
        EXPECT_TRUE(m_host.posts.empty());
        EXPECT_EQ(m_host.activity, 0);
        // Checked after each frame because PCOUNT is never answered: a wrongly accepted report
        // would not be visible in the reply.
        EXPECT_EQ(m_host.values.words.counterReports.load(), 0u);
    }
    // From here on the same frames must be accepted, so the link state is the one thing that
    // differs between the two passes.
    MakeReady();
    for (const ReadyCase& c : cases) {
        SCOPED_TRACE(c.frame);
        // Clears the earlier records, so that each comparison below sees the effects of one frame
        // alone.
        m_poster.Clear();
        m_host.posts.clear();
        m_host.activity = 0;
        const std::vector<std::string> none;
        EXPECT_EQ(SendText(c.frame), c.after ? std::vector<std::string>{c.after} : none);
        // A posted value of 0 stands for no notification and has to become an empty list, not a
        // list that holds 0.
        EXPECT_EQ(PostedIds(), c.posted ? std::vector<UINT>{c.posted} : std::vector<UINT>{});
        EXPECT_EQ(m_host.posts, c.hostPosts);
        EXPECT_EQ(m_host.activity, c.activity);
    }
    AnswerValues& v = m_host.values;
    EXPECT_EQ(v.paperCalResult.Read().values, (std::array<std::int32_t, 6>{1, 2, 3, 4, 5, 6}));
    // PCOUNT carries twelve numbers, and this value holds the second to the sixth: from 1 to 12 it
    // keeps 2, 3, 4, 5 and 6.
    EXPECT_EQ(v.counters.Read().values, (std::array<std::int32_t, 5>{2, 3, 4, 5, 6}));
    // PCOUNT was sent twice, but the refused report did not count.
    EXPECT_EQ(v.words.counterReports.load(), 1u);
    // The count in "{4}Jam!" covers the four characters of the text and is not part of what is
    // stored.
    EXPECT_EQ(v.scannerError.Read(), (CScannerError{12, 3, u"Jam!"}));
    EXPECT_EQ(v.patchEvent.Read().values, (std::array<std::int32_t, 2>{4, 1}));
    EXPECT_EQ(v.scannerState.Read(), 2);
    EXPECT_EQ(v.endorserText1.Read(), u"Line1");
    EXPECT_EQ(v.sortCounts.Read().values, (std::array<std::int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(v.whiteCalProgress.Read().values, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(v.profileRequest.Read(), 3);
}

TEST_F(RequestHandlerTest, AnswersStoresAndRefusals)
{
    MakeReady();
    // Read back by the RPROF case, which answers "rprof:0,7".
    m_host.values.currentProfile.Set(7);
    // The cases share one host and build on each other. WPROF:11 is refused and must leave the 10
    // that WPROF:10 stored; the bounds are 1 to 10, as 0 is refused too. RDATE answers day, month,
    // year and then the time, here 2 March 2024 at 09:08:07 from the fixture's clock.
    const std::vector<RequestCase> cases = {
        {"PSTATUS:4", {"pstatus:502"}, {}, [](FakeScanHost& h) { EXPECT_EQ(h.values.scannerState.Read(), 0); }},
        {"PSTATUS:-1", {"pstatus:502"}, {}, {}},
        {"PSTATUS:3", {"pstatus:0"}, {524}, [](FakeScanHost& h) { EXPECT_EQ(h.values.scannerState.Read(), 3); }},
        {"PTEXT:1,{3}two", {}, {503}, [](FakeScanHost& h) { EXPECT_EQ(h.values.endorserText2.Read(), u"two"); }},
        // Line 2 is neither stored nor answered, but the countdown restarts.
        {"PTEXT:2,{5}three",
         {},
         {},
         [](FakeScanHost& h) {
             EXPECT_EQ(h.activity, 1);
             EXPECT_EQ(h.values.endorserText1.Read(), u"");
             // Still the text from the case before, which shows that the unknown line did not
             // overwrite it.
             EXPECT_EQ(h.values.endorserText2.Read(), u"two");
         }},
        {"WPROF:10", {"wprof:0"}, {549}, [](FakeScanHost& h) { EXPECT_EQ(h.values.profileRequest.Read(), 10); }},
        {"WPROF:0", {"wprof:502"}, {}, {}},
        {"WPROF:11", {"wprof:502"}, {}, [](FakeScanHost& h) { EXPECT_EQ(h.values.profileRequest.Read(), 10); }},
        {"ESTAR:0", {"estar:0"}, {}, [](FakeScanHost& h) { EXPECT_EQ(h.values.powerDownPermission.Read(), 0); }},
        {"LCNTRES",
         {"lcntres:0"},
         {518},
         [](FakeScanHost& h) { EXPECT_EQ(h.values.lifeCounters.Read(), CLifeCounters{}); }},
        {"TABPOS:5", {"tabpos:0"}, {542}, [](FakeScanHost& h) { EXPECT_EQ(h.values.tablePosition.Read(), 5); }},
        {"RDSPSTA", {"rdspsta:0,1"}, {}, {}},
        {"RPROF", {"rprof:0,7"}, {}, {}},
        {"RDATE", {"rdate:0,2,3,2024,9,8,7"}, {}, {}},
        {"UDPMODE:1", {"udpmode:0"}, {}, {}},
        {"Z_TEST", {"z_test:0"}, {}, {}},
        {"Z_UPDATE", {"z_update:599"}, {}, {}},
        {"GOODBYE",
         {"goodbye:0"},
         {},
         [](FakeScanHost& h) {
             EXPECT_EQ(h.logged, (std::vector<std::pair<std::uint16_t, WString>>{{2, u""}}));
             EXPECT_EQ(h.flushes, 1);
         }},
        {"PWRDWN", {"pwrdwn:0"}, {}, {}},
        {"WDFEED0", {"wdfeed0:0"}, {}, {}},
        {"WSTAP0", {"wstap0:0"}, {}, {}},
        {"Z_SERVICE",
         {"z_service:0"},
         {},
         [](FakeScanHost& h) {
             // The order of the four messages is part of the check. The host's posts are not
             // cleared between cases, so this also proves that no earlier case posted through the
             // host.
             EXPECT_EQ(h.posts, (std::vector<std::pair<UINT, LPARAM>>{{566, 0}, {511, 0}, {520, 0}, {598, 0}}));
         }},
        {"Z_QUIT", {"z_quit:0"}, {}, [](FakeScanHost& h) { EXPECT_EQ(h.quits, 1); }},
        {"Z_BMPCACHE", {"z_bmpcache:0"}, {}, [](FakeScanHost& h) { EXPECT_EQ(h.dumps, 1); }},
        {"Z_GENERATION:2",
         {"z_generation:0"},
         {},
         [](FakeScanHost& h) { EXPECT_EQ(h.models, std::vector<std::int32_t>{2}); }},
        // No window registered for the component test's information: not allowed.
        {"TMCITEXT:1,{4}info",
         {"tmcitext:503"},
         {},
         [](FakeScanHost& h) { EXPECT_EQ(h.values.componentTestInfo.Size(), 0u); }},
    };
    // Clears just the notifications and the activity count. Quits, flushes, dumps and stored
    // values add up over the list, so a second case that causes one of them would change the
    // totals expected here.
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.frame);
        m_poster.Clear();
        m_host.activity = 0;
        EXPECT_EQ(SendText(c.frame), c.answer);
        EXPECT_EQ(PostedIds(), c.posted);
        // Calling an empty std::function would throw.
        if (c.check) {
            c.check(m_host);
        }
    }

    // With a window registered, the frame refused in the last case above is now accepted.
    m_host.values.componentTestInfo.Subscribe(kMainWnd, true);
    m_poster.Clear();
    EXPECT_EQ(SendText("TMCITEXT:1,{4}info"), std::vector<std::string>{"tmcitext:0"});
    EXPECT_EQ(PostedIds(), std::vector<UINT>{543});
    // Exactly one entry: the refused text was not queued for later delivery.
    EXPECT_EQ(Drain(m_host.values.componentTestInfo), (std::vector<CTestInfoText>{{1, u"info"}}));
}

// The handler's own read clears the changed flag before it stores, so each toggle notifies,
// and two toggles bring the value back.
TEST_F(RequestHandlerTest, TrigStarTogglesAndNotifiesEachTime)
{
    // Sent without MakeReady, so the ready rule does not hold this request back.
    EXPECT_EQ(SendText("TRIGSTAR"), std::vector<std::string>{"trigstar:0"});
    // Nobody has read the new value yet, so the flag is still set when the second toggle arrives.
    EXPECT_EQ(m_host.values.triggerToggle.IsChanged(), true);
    EXPECT_EQ(SendText("TRIGSTAR"), std::vector<std::string>{"trigstar:0"});
    EXPECT_EQ(PostedIds(), (std::vector<UINT>{546, 546}));
    // From 0 to 1 and back to 0.
    EXPECT_EQ(m_host.values.triggerToggle.Read(), 0);
}

// Index 0 and the first field belong to the imprinter, index 1 and the second field to the
// endorser. A request is refused with 597 when a device it uses has a level that was read, that
// level is 0 and the allowance is used up.
TEST_F(RequestHandlerTest, CanScanRefusesEmptyInkOnceTheAllowanceIsUsed)
{
    ScanSharedWords& words = m_host.values.words;
    // No level read since the start: nothing is refused and nothing is taken.
    words.inkLevels[0] = 0;
    words.inkLevels[1] = 0;
    words.scanAllowance = 0;
    EXPECT_EQ(SendText("CANSCAN:1,1"), std::vector<std::string>{"canscan:0"});

    // Only the imprinter's level is known: the endorser at 0 % is not taken for empty.
    words.inkLevelRead[0] = true;
    // The allowance is 0 and the endorser's level is 0, so the missing read mark is all that keeps
    // this from being refused.
    EXPECT_EQ(SendText("CANSCAN:0,1"), std::vector<std::string>{"canscan:0"});
    words.inkLevelRead[1] = true;
    words.inkLevels[1] = 40;
    // One scan is left. The first two cases below must not touch it, the third takes it and the
    // fourth finds none.
    words.scanAllowance = 1;
    struct Case {
        const char* frame;
        const char* answer;
        std::int32_t allowanceAfter;
    };
    // The allowance stays at 0 after the refusal and does not go negative. The last case is
    // granted even so, because it uses neither device.
    const Case cases[] = {
        {"CANSCAN:0,0", "canscan:0", 1},  // neither in use
        {"CANSCAN:0,1", "canscan:0", 1},  // the endorser has ink
        {"CANSCAN:1,0", "canscan:0", 0},  // the imprinter is empty: the allowance goes
        {"CANSCAN:1,0", "canscan:597", 0}, {"CANSCAN:0,0", "canscan:0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(SendText(c.frame), std::vector<std::string>{c.answer});
        EXPECT_EQ(words.scanAllowance.load(), c.allowanceAfter);
    }
    words.inkLevels[0] = 1;  // 1 % is enough
    EXPECT_EQ(SendText("CANSCAN:1,0"), std::vector<std::string>{"canscan:0"});
    // The same refusal for the second device, which was granted above while its level was 40.
    words.inkLevels[1] = 0;
    EXPECT_EQ(SendText("CANSCAN:0,1"), std::vector<std::string>{"canscan:597"});
}

// Both links may ask at once: every grant takes exactly one scan from the allowance.
TEST(RequestHandlerConcurrentTest, CanScanTakesTheAllowanceAtomically)
{
    // The handler is called directly, without an engine, so that the threads compete for nothing
    // but the host's shared words.
    FakeScanHost host;
    host.values.words.inkLevelRead[0] = true;
    // A level known to be 0 makes each request draw on the allowance; with any ink left the
    // counter would not be touched.
    host.values.words.inkLevels[0] = 0;
    host.values.words.scanAllowance = 500;
    std::atomic<int> granted{0};
    // Message and buffer are local to each thread; the host and the grant counter are what they
    // share.
    auto link = [&] {
        CScanMessage message;
        for (const char c : std::string_view("\nCANSCAN:1,0\r")) {
            (void)message.PutByte(static_cast<std::uint8_t>(c));
        }
        std::array<char, 64> buffer{};
        for (int i = 0; i < 400; ++i) {
            if (OnCanScanRequest(ScanCall{message, buffer, &host}) == HandlerResult::Success()) {
                ++granted;
            }
        }
    };
    std::thread serial(link);
    std::thread udp(link);
    serial.join();
    udp.join();
    // Two threads with 400 requests each make 800 for 500 scans, so 300 must be refused. If the
    // check and the decrement were separate steps, both threads could take the last scan, and the
    // grants would exceed 500 or the allowance would drop below 0.
    EXPECT_EQ(granted.load(), 500);
    EXPECT_EQ(host.values.words.scanAllowance.load(), 0);
}

TEST_F(RequestHandlerTest, WDateSetsAValidLocalTime)
{
    struct Case {
        const char* frame;
        const char* answer;
    };
    // Fields are day, month, year, hour, minute, second. Each row breaks one of them: 31 April, 29
    // February in a year that is no leap year, and 1969 and 2100 just outside the accepted years.
    const Case refused[] = {
        {"WDATE:1,13,2024,0,0,0", "wdate:502"}, {"WDATE:1,0,2024,0,0,0", "wdate:502"},
        {"WDATE:31,4,2024,0,0,0", "wdate:502"}, {"WDATE:29,2,2023,0,0,0", "wdate:502"},
        {"WDATE:0,1,2024,0,0,0", "wdate:502"},  {"WDATE:1,1,1969,0,0,0", "wdate:502"},
        {"WDATE:1,1,2100,0,0,0", "wdate:502"},  {"WDATE:1,1,2024,24,0,0", "wdate:502"},
        {"WDATE:1,1,2024,0,60,0", "wdate:502"}, {"WDATE:1,1,2024,0,0,60", "wdate:502"},
        {"WDATE:1,1,2024,-1,0,0", "wdate:502"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(SendText(c.frame), std::vector<std::string>{c.answer});
        // The fake clock does not move by itself, so an unchanged reading after each refusal
        // proves that nothing was set, not even in part.
        EXPECT_EQ(SendText("RDATE"), std::vector<std::string>{"rdate:0,2,3,2024,9,8,7"});
    }
    // 29 February is valid in 2024, the counterpart of the refused 2023 date.
    EXPECT_EQ(SendText("WDATE:29,2,2024,23,59,58"), std::vector<std::string>{"wdate:0"});
    EXPECT_EQ(SendText("RDATE"), std::vector<std::string>{"rdate:0,29,2,2024,23,59,58"});
    // This and the next frame are the first and last accepted years, 1970 and 2099.
    EXPECT_EQ(SendText("WDATE:1,1,1970,0,0,0"), std::vector<std::string>{"wdate:0"});
    EXPECT_EQ(SendText("WDATE:31,12,2099,0,0,0"), std::vector<std::string>{"wdate:0"});

    // A clock that cannot be set.
    struct FixedClock final : platform::IClock {
        std::uint32_t TickCount() const override { return 0; }
        platform::LocalTime Now() const override { return {}; }
    } fixed;
    // The date sent next is valid, so the answer is 599 for a clock that did not take it, not 502
    // for a bad value.
    platform::SetClock(&fixed);
    EXPECT_EQ(SendText("WDATE:1,1,2024,0,0,0"), std::vector<std::string>{"wdate:599"});
    // The replacement clock is a local of this test, so the pointer must be changed back before it
    // goes out of scope.
    platform::SetClock(&m_clock);
}

namespace {

// Writes the lowest byte first and grows the image when needed, so fields can be added in order
// without sizing it beforehand. The value 0x0409 with size 2 becomes the bytes 09 04. Size must
// not exceed 8, since the shift would then reach the width of the value.
void Put(std::string& image, std::size_t at, std::uint64_t value, unsigned size)
{
    if (image.size() < at + size) {
        image.resize(at + size, '\0');
    }
    for (unsigned i = 0; i < size; ++i) {
        image[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// A 64-bit ELF image whose one note segment holds the program's version note.
std::string ProgramWithVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t build)
{
    std::string desc;
    Put(desc, 0, 1, 4);
    // Major goes in the upper half and minor in the lower: 3 and 14 give 0x0003000E. The build
    // sits in the upper half of the next word, so 159 gives 0x009F0000.
    Put(desc, 4, (std::uint32_t(major) << 16) | minor, 4);
    Put(desc, 8, std::uint32_t(build) << 16, 4);
    Put(desc, 12, (std::uint32_t(major) << 16) | minor, 4);
    Put(desc, 16, std::uint32_t(build) << 16, 4);
    Put(desc, 20, 0x0409, 2);
    Put(desc, 22, 0x04B0, 2);
    // The explicit lengths keep the zero bytes inside the strings; built from the literal alone,
    // each string would end before its first zero.
    desc += std::string("ProductVersion\0", 15) + std::string("1.0\0", 4) + std::string(1, '\0');
    // The descriptor is 24 + 15 + 4 + 1 = 44 bytes here, so nothing is added; the loop matters
    // once a text changes length.
    while (desc.size() % 4) {
        desc.push_back('\0');
    }
    std::string note;
    // The note header holds the name's size, the descriptor's size and the type. The name has 11
    // letters and a zero byte, 12 in all, which is already a multiple of 4, so the descriptor can
    // follow without padding.
    Put(note, 0, 12, 4);
    Put(note, 4, desc.size(), 4);
    Put(note, 8, 1, 4);
    note += std::string("Brindlewick\0", 12) + desc;

    std::string image(0x100, '\0');
    // The literal is split after \x7F because the E of ELF is a hex digit and would be read as
    // part of the escape. The three bytes after the magic select 64-bit, little-endian and version
    // 1.
    image.replace(0, 7,
                  "\x7F"
                  "ELF\x02\x01\x01");
    image += note;
    // The program header table comes after the note. With a 68-byte note at 0x100 it starts at
    // 0x144, and the ELF header must point to that offset.
    const std::size_t table = image.size();
    image.resize(table + 0x38, '\0');
    Put(image, table, 4, 4);             // PT_NOTE
    Put(image, table + 0x08, 0x100, 8);  // offset
    Put(image, table + 0x20, note.size(), 8);
    Put(image, table + 0x30, 4, 8);  // alignment
    Put(image, 0x20, table, 8);      // program header table
    // Size of one program header, followed by their number, which is 1.
    Put(image, 0x36, 0x38, 2);
    Put(image, 0x38, 1, 2);
    return image;
}

}  // namespace

TEST_F(RequestHandlerTest, RVersionAnswersTheProgramsVersionNote)
{
    // No program file exists yet in the test's storage root; a missing file and an unreadable one
    // must give the same answer.
    EXPECT_EQ(SendText("RVERSION"), std::vector<std::string>{"rversion:599"});
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Brindlewick\\Brindlewick.exe", "not a program"));
    EXPECT_EQ(SendText("RVERSION"), std::vector<std::string>{"rversion:599"});
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Brindlewick\\Brindlewick.exe", ProgramWithVersion(3, 14, 159)));
    // Major, minor and build come from the packed words; the "1.0" text in the same note must not
    // show up.
    EXPECT_EQ(SendText("RVERSION"), std::vector<std::string>{"rversion:0,3,14,159"});
}

// The echo carries every byte as it came; cut to fit 1030 bytes, its count is what was echoed.
TEST_F(RequestHandlerTest, ZCmdTestEchoesCountedBytes)
{
    // The length is passed because the text contains a zero byte. Line feed, carriage return,
    // comma and colon are in it as well, so the receiver has to go by the count and not by
    // separators.
    const std::string raw("a\nb\rc,d:e\0f", 11);
    EXPECT_EQ(SendText("Z_CMDTEST:{11}" + raw), std::vector<std::string>{"z_cmdtest:0,{11}" + raw});
    EXPECT_EQ(SendText("Z_CMDTEST:{0}"), std::vector<std::string>{"z_cmdtest:0,{0}"});

    std::string longText;
    for (int i = 0; i < 1021; ++i) {
        // The bytes run from 0 to 250 and repeat, so a lost or shifted byte shows as a difference.
        longText.push_back(static_cast<char>(i % 251));
    }
    const std::vector<std::string> answer = SendText("Z_CMDTEST:{1021}" + longText);
    // Guards the access to answer[0] below.
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].size(), 1030u);
    // "z_cmdtest:0," takes 12 bytes and "{1012}" another 6, which leaves 1030 - 18 = 1012 bytes
    // for the text. The count must be the shortened one, or a reader would wait for 9 bytes that
    // do not come.
    EXPECT_EQ(answer[0], "z_cmdtest:0,{1012}" + longText.substr(0, 1012));
}

// A link without a host, or with a host of another kind, refuses what it cannot handle instead of
// touching anything.
TEST(RequestHandlerWithoutHostTest, RequestsAreUnavailable)
{
    struct OtherHost final : ILinkHandlerHost {
    } other;
    // The second host is a valid pointer to the base type but no IScanHost, so testing for null
    // would not be enough to refuse it.
    for (ILinkHandlerHost* host : {static_cast<ILinkHandlerHost*>(nullptr), static_cast<ILinkHandlerHost*>(&other)}) {
        linktest::RecordingTransport transport;
        LinkOptions options;
        options.handlerHost = host;
        CLinkEngine engine(options, transport);
        engine.Begin();
        const std::string frames =
            linktest::Frame("PSTATUS:1") + linktest::Frame("Z_TEST") + linktest::Frame("hwctext:0,1,0,0,0,0,{1}a");
        // The three frames arrive in one block, so the refusal of one must not stop the next from
        // being handled.
        engine.HandleBytes({reinterpret_cast<const std::uint8_t*>(frames.data()), frames.size()});
        engine.Service();
        // Two answers for three frames: the requests are refused with 599, while the "hwctext"
        // frame is itself an answer and gets no reply.
        EXPECT_EQ(transport.Take(),
                  (std::vector<std::string>{linktest::Frame("pstatus:599"), linktest::Frame("z_test:599")}));
    }
}
