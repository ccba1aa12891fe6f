/*
 * Checks how the system object reacts to what reaches it from the scanner: error and patch events,
 * image transfers, ink counters and the life counter poll. A test usually calls Start, sets a
 * value or calls a handler, and then compares the state word, the recorded calls of the user
 * interface, the log or the lines sent. TakeLines hands over the lines sent since its previous
 * call, so the order of the calls is part of each check. Files and the image cache that Start is
 * to use have to be in place before it, and time is moved by advancing the test's clock.
 */
#include "core/SystemFixture.h"

#include "core/SettingsPushRules.h"

#include <climits>

using namespace systemtest;

namespace {

using Lines = std::vector<std::string>;

// Stands in for the real cache and records what the image tests look at: the number of starts, and
// the name and size of each JPEG. The other methods do nothing.
class CRecordingImageCache final : public IImageCache {
public:
    bool GetImageInfo(WStringView, std::span<std::uint8_t, 24>) override { return false; }
    void Start(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { ++m_started; }
    bool AddJpeg(WStringView name, std::span<const std::uint8_t> jpeg) override
    {
        // Recorded before the result is returned, so an image that is made to fail decoding is
        // listed too.
        m_added.emplace_back(name);
        m_sizes.push_back(jpeg.size());
        return m_decodes;
    }
    std::unique_ptr<IScreenImage> LoadScreenImage(WStringView) override { return nullptr; }
    void DrawOnScreen(const IScreenImage&, int, int, std::span<const ScreenBlit>) override {}
    void Dump() override {}

    int m_started = 0;
    bool m_decodes = true;
    std::vector<WString> m_added;
    std::vector<std::size_t> m_sizes;
};

class ScannerEventsTest : public SystemTest {
protected:
    // Picks the log lines of one event. The number stands at columns 20 and 21 with a space behind
    // it, so the event must be given as two characters. What comes back starts at the number,
    // without the 20 characters in front.
    std::vector<std::string> EventLines(const char* event)
    {
        std::vector<std::string> lines;
        for (const std::string& line : LogLines()) {
            if (line.size() > 22 && line.compare(20, 2, event) == 0 && line[22] == ' ') {
                lines.push_back(line.substr(20));
            }
        }
        return lines;
    }
};

TEST_F(ScannerEventsTest, ErrorsSetTheStateWordAndShowTheErrorPage)
{
    Start();
    // Codes 220 and 214 have state words of their own, while 17 and 599 share the general error
    // word. The sub-code 4 only appears in the call that opens the page.
    const struct {
        std::int32_t code;
        std::uint32_t word;
    } rows[] = {{220, kStateDoublePaper}, {214, kStateStopEnd}, {17, kStateError}, {599, kStateError}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        m_ui.m_calls.clear();
        System().OnScannerEvent(row.code, 4, u"text of the scanner");
        EXPECT_EQ(System().StateWord(), row.word);
        EXPECT_EQ(m_ui.m_calls, std::vector<std::string>{"ShowErrorPage " + std::to_string(row.code) + ",4"});
        EXPECT_EQ(m_ui.m_errorText, u"text of the scanner");
    }
    // Selecting a main screen closes the page and sets the word from the scanner state.
    const struct {
        std::int32_t shown;
        std::uint32_t word;
    } states[] = {{1, kStateIdle}, {2, kStateScanning}, {3, kStatePaused}, {0, 0}, {-1, 0}, {4, 0}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.shown);
        System().SetStateShown(state.shown);
        // Cleared after SetStateShown, so that only the calls made by UpdateStateMask are
        // compared.
        m_ui.m_calls.clear();
        System().UpdateStateMask();
        EXPECT_EQ(System().StateWord(), state.word);
        EXPECT_EQ(m_ui.m_calls, std::vector<std::string>{"CloseErrorPage"});
    }
}

TEST_F(ScannerEventsTest, ErrorEventCountsTheScansSinceTheLastError)
{
    // Has to be written before Start, which takes the saved count from it: 1000 is expected before
    // any scan is reported.
    WriteProgramFile(u"DataBackup.txt", "PowerOnScan=1000\r\n");
    Start();
    EXPECT_EQ(System().PowerOnScanCount(), 1000);
    // The total is the saved count plus the reports, 1000 + 5 + 2 = 1007. Each error logs only the
    // reports since the one before: 5, then 2, then 0 for the last, which follows at once.
    System().Values().words.counterReports.fetch_add(5);
    System().OnScannerEvent(17, 3, u"jam");
    System().Values().words.counterReports.fetch_add(2);
    System().OnScannerEvent(214, 0, u"");
    System().OnScannerEvent(220, 1, u"");
    EXPECT_EQ(System().PowerOnScanCount(), 1007);
    // Event 60: code x 100 + sub-code, then the scans since the previous error; no text.
    EXPECT_EQ(EventLines("60"), (Lines{"60     1703        5 ", "60    21400        2 ", "60    22001        0 "}));
    // The 43 line carries the 1000 that was loaded, not the 1007 reached by now.
    EXPECT_EQ(EventLines("43"), Lines{"43     1000"});
}

TEST_F(ScannerEventsTest, PatchEventsSwitchDoublePaperDetection)
{
    Start();
    MakeReady();
    Profile().m_doublePaper = 0;
    // Sends the profile with detection off and drops the lines, so that the rows below see only
    // what the patch events change.
    System().SendSettings(PushScope::ChangedOnly);
    (void)TakeLines();
    // The rows build on each other and must stay in this order. Repeating 10 or 12 sends nothing
    // because the setting already holds. 11 takes back both the single-sheet setting and the
    // detection, with a line for each, so 13 finds nothing left to change.
    const struct {
        std::int32_t action;
        std::int32_t detection;
        bool once;
        Lines lines;
    } rows[] = {
        {10, 1, false, {"WDFEED:1,1,1,0,0,1,0,0,0,100"}},
        {10, 1, false, {}},
        {12, 1, true, {"WDFEED1:1"}},
        {12, 1, true, {}},
        {11, 0, false, {"WDFEED1:0", "WDFEED:0,0,0,0,0,1,0,0,0,100"}},
        {13, 0, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        // The first number is not used.
        System().Values().patchEvent.Set(CPatchEvent{{99, row.action}});
        System().OnPatchEvent();
        EXPECT_EQ(Profile().m_doublePaper, row.detection);
        EXPECT_EQ(System().DoubleFeedOnce(), row.once);
        EXPECT_EQ(TakeLines(), row.lines);
    }
}

TEST_F(ScannerEventsTest, ImagesAreFetchedOneAtATime)
{
    auto cache = std::make_unique<CRecordingImageCache>();
    // The raw pointer is taken before ownership moves to the fixture, so the test can still read
    // the records. The cache must be handed over before Start, which starts it once.
    CRecordingImageCache* images = cache.get();
    m_imageCache = std::move(cache);
    Start();
    EXPECT_EQ(images->m_started, 1);
    CRecordingButton first(4731);
    CRecordingButton second(4732);
    CRecordingButton third(4733);
    System().RegisterButton(7, &first);
    System().RegisterButton(8, &second);
    System().RegisterButton(9, &third);
    System().QueueImageRequest(7, 0, 0);
    System().QueueImageRequest(8, 1, 1);
    System().QueueImageRequest(9, 2, 0);
    // The test plays the link by writing the transfer state itself. In this test 1 means asked
    // for, 3 blocks arriving, 4 complete, -1 failed and 0 idle.
    auto& transfer = System().Values().imageTransfer;

    System().OnImageAvailable(1);
    EXPECT_EQ(TakeLines(), Lines{"IMGAVAIL"});
    CImageTransferState state = transfer.Read();
    EXPECT_EQ(state.state, 1);
    EXPECT_EQ(state.buttonSerial, 7);
    EXPECT_EQ(state.bufferSize, kImageBufferSize);
    ASSERT_NE(state.buffer, nullptr);
    // While it runs, nothing else is asked.
    System().OnImageAvailable(1);
    // Blocks are arriving now, and a further call still sends nothing. Of the three requests one
    // is running, so two are pending.
    state.state = 3;
    transfer.Set(state);
    System().OnImageAvailable(1);
    EXPECT_EQ(TakeLines(), Lines{});
    EXPECT_EQ(System().PendingImageRequests(), 2u);

    // Complete: decoded under its name, the button shows it, the next request goes out.
    state.state = 4;
    // The cache must be given these 1500 bytes, not the full size of the buffer.
    state.imageSize = 1500;
    state.buffer[0] = 0xFF;
    transfer.Set(state);
    System().OnImageAvailable(1);
    EXPECT_EQ(images->m_added, std::vector<WString>{u"ImageScan_0_0.jpg"});
    EXPECT_EQ(images->m_sizes, std::vector<std::size_t>{1500});
    EXPECT_FALSE(first.m_waiting);
    EXPECT_EQ(first.m_symbolImage, u"ImageScan_0_0.jpg");
    EXPECT_EQ(first.m_symbolCells, 1);
    EXPECT_EQ(TakeLines(), Lines{"IMGAVAIL"});
    // The call that finished the first image also started the second, so the transfer already
    // belongs to button 8.
    EXPECT_EQ(transfer.Read().buttonSerial, 8);

    // Failed in the link: the no-image symbol.
    state = transfer.Read();
    // A failure does not stop the queue: the same call shows the symbol and asks for the image of
    // button 9.
    state.state = -1;
    transfer.Set(state);
    System().OnImageAvailable(1);
    EXPECT_EQ(second.m_symbolId, 4735u);
    EXPECT_FALSE(second.m_waiting);
    EXPECT_EQ(TakeLines(), Lines{"IMGAVAIL"});

    // The guard timer ran out while blocks were arriving; the button went away meanwhile.
    System().UnregisterButton(9);
    state = transfer.Read();
    state.state = 3;
    transfer.Set(state);
    // With 0 the running transfer is given up and the state returns to idle. Button 9 is no longer
    // registered, so it is left untouched and still shows as waiting.
    System().OnImageAvailable(0);
    EXPECT_TRUE(third.m_waiting);
    EXPECT_EQ(transfer.Read().state, 0);
    EXPECT_EQ(TakeLines(), Lines{});
    EXPECT_EQ(System().PendingImageRequests(), 0u);

    // An image that does not decode shows the no-image symbol too.
    images->m_decodes = false;
    System().QueueImageRequest(7, 3, 1);
    // Two calls are needed: this one sends the request, and the one after state 4 hands the data
    // to the cache, which now reports failure.
    System().OnImageAvailable(1);
    state = transfer.Read();
    state.state = 4;
    state.imageSize = 10;
    transfer.Set(state);
    System().OnImageAvailable(1);
    EXPECT_EQ(first.m_symbolId, 4735u);
    // The buttons are locals registered by address, so they are taken out before they go out of
    // scope.
    System().UnregisterButton(7);
    System().UnregisterButton(8);
}

TEST_F(ScannerEventsTest, ARefusedImageRequestIsAskedAgain)
{
    Start();
    CRecordingButton button(4731);
    System().RegisterButton(7, &button);
    System().QueueImageRequest(7, 0, 0);
    // A refused line must leave the transfer idle and the request in the queue. Otherwise the
    // button would wait for an image that nobody has asked for.
    m_sender.SetRefusing(true);
    System().OnImageAvailable(1);
    EXPECT_EQ(System().Values().imageTransfer.Read().state, 0);
    EXPECT_EQ(System().PendingImageRequests(), 1u);
    m_sender.SetRefusing(false);
    System().OnImageAvailable(1);
    EXPECT_EQ(TakeLines(), Lines{"IMGAVAIL"});
    EXPECT_EQ(System().PendingImageRequests(), 0u);
    System().UnregisterButton(7);
}

TEST_F(ScannerEventsTest, InkLevelsAndTheirErrorListItems)
{
    Start();
    EXPECT_FALSE(System().Values().words.inkLevelRead[0].load());
    EXPECT_FALSE(System().Values().words.inkLevelRead[1].load());
    // The default maximum is 80000000 drops, so 79200000 used leaves 800000, or 1 percent. Below
    // 10 percent there is a warning, at 0 an error, and from 10 up the item disappears. Use beyond
    // the maximum counts as 0 percent and negative use as 100. The count covers both heads, so the
    // last row of head 0 has to leave no item before head 1 begins.
    const struct {
        std::int32_t head;
        std::int32_t used;
        std::int32_t percent;
        int items;
        std::int32_t level;  // of the head's item
    } rows[] = {
        {0, 79200000, 1, 1, ERROR_LEVEL_WARNING},
        {0, 80000000, 0, 1, ERROR_LEVEL_ERROR},
        {0, 76000000, 5, 1, ERROR_LEVEL_WARNING},
        {0, 72800000, 9, 1, ERROR_LEVEL_WARNING},
        {0, 72000000, 10, 0, -1},
        {0, 0, 100, 0, -1},
        {1, 90000000, 0, 1, ERROR_LEVEL_ERROR},
        {1, INT_MIN, 100, 0, -1},
        {1, INT_MAX, 0, 1, ERROR_LEVEL_ERROR},
        {1, -5, 100, 0, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.head) + " " + std::to_string(row.used));
        System().UpdateInkLevels(row.head, row.used);
        EXPECT_EQ(System().InkLevel(row.head), row.percent);
        EXPECT_EQ(System().ErrorList().Count(), row.items);
        if (row.items == 1) {
            EXPECT_EQ(System().ErrorList().Items().front()->GetKind(), row.head);
            EXPECT_EQ(System().ErrorList().Items().front()->GetLevel(), row.level);
        }
    }
    EXPECT_TRUE(System().Values().words.inkLevelRead[0].load());
    EXPECT_TRUE(System().Values().words.inkLevelRead[1].load());
    System().UpdateInkLevels(2, 0);  // no such head
    EXPECT_EQ(System().InkLevel(2), 0);
}

TEST_F(ScannerEventsTest, DropCountMaximaFromTheSettings)
{
    // A maximum of zero or less is replaced by the default and noted in the log. A missing entry
    // gets the default without a note.
    const struct {
        const char* settings;
        std::int32_t imprinter;
        std::int32_t endorser;
        bool note;
    } rows[] = {
        {"", 80000000, 80000000, false},
        {"Imprinter.Drop.Count.Max=1000\r\nEndorser.Drop.Count.Max=2000\r\n", 1000, 2000, false},
        {"Imprinter.Drop.Count.Max=0\r\nEndorser.Drop.Count.Max=-7\r\n", 80000000, 80000000, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.settings);
        // Every row needs its own program folder and log, or the note of one row would be found in
        // another.
        FreshRoot();
        WriteProgramFile(u"Settings.txt", row.settings);
        Start();
        EXPECT_EQ(System().DropCountMax(0), row.imprinter);
        EXPECT_EQ(System().DropCountMax(1), row.endorser);
        // Half of the maximum must give 50 percent, for example 500 of 1000, which shows that the
        // level is worked out from the configured value.
        System().UpdateInkLevels(0, row.imprinter / 2);
        EXPECT_EQ(System().InkLevel(0), 50);
        bool noted = false;
        for (const std::string& line : LogLines()) {
            noted |= line.find("Drop.Count.Max") != std::string::npos;
        }
        EXPECT_EQ(noted, row.note);
    }
}

// The first argument is the maximum and the second the drops used. A maximum of zero or less gives
// 0 percent. INT_MAX minus INT_MIN does not fit in 32 bits, yet the result must still be 100.
TEST_F(ScannerEventsTest, InkPercentNeverDividesByZero)
{
    EXPECT_EQ(InkPercent(0, 0), 0);
    EXPECT_EQ(InkPercent(-1, 5), 0);
    EXPECT_EQ(InkPercent(INT_MAX, INT_MIN), 100);
    EXPECT_EQ(InkPercent(1, 0), 100);
}

TEST_F(ScannerEventsTest, LifeCounterPoll)
{
    Start();
    System().SetStateShown(1);
    // Not before the first "SENDALL" has set the poll time.
    System().PollLifeCount();
    // However much time passes, no poll may go out until one has been scheduled.
    m_clock.Advance(kLifeCountPollInterval * 2);
    System().PollLifeCount();
    EXPECT_EQ(TakeLines(), Lines{});
    EXPECT_FALSE(System().IsLifeCountPollScheduled());

    // The clock starts just below the 32-bit wrap: the first poll falls after it.
    m_clock.SetTick(FakeClock::kNearWrap);
    System().ScheduleLifeCountPoll(kLifeCountFirstPollDelay);
    // Exactly at the delay the poll is not yet due; one tick later it is. The second of the two
    // calls then sends nothing, because the first has already set the next time.
    m_clock.Advance(kLifeCountFirstPollDelay);
    System().PollLifeCount();
    EXPECT_EQ(TakeLines(), Lines{});
    m_clock.Advance(1);
    System().PollLifeCount();
    System().PollLifeCount();
    EXPECT_EQ(TakeLines(), Lines{"LIFECNT"});
    // At most every 30 minutes; not while scanning; an error polls too.
    m_clock.Advance(kLifeCountPollInterval);
    System().PollLifeCount();
    EXPECT_EQ(TakeLines(), Lines{});
    m_clock.Advance(1);
    // The poll is due by now, but state 2 holds it back without using it up, so the error event
    // below can still send it.
    System().SetStateShown(2);
    System().PollLifeCount();
    EXPECT_EQ(TakeLines(), Lines{});
    System().SetStateShown(3);
    System().OnScannerEvent(17, 0, u"");
    EXPECT_EQ(TakeLines(), Lines{"LIFECNT"});
}

}  // namespace
