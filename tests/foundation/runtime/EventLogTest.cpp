/*
 * Checks the event log's ring, its background writing and its files, mostly by comparing exact
 * contents under a fake clock that starts at 5 March 2024, 14:07:09. Events may be queued before
 * Start; they reach "Log.txt" when more than 128 wait, on a flush or at the stop. A file past 1
 * MiB moves to a dated name, and old logs go while space is low. Where the log acts by itself the
 * tests poll with WaitUntil, elsewhere Flush(true) forces the write. Export is followed through
 * its posted messages as well as the files.
 */
#include "foundation/runtime/CEventLog.h"

#include "platform/fs/FaultInjection.h"
#include "platform/fs/FileSearch.h"
#include "platform/fs/Files.h"

#include "support/FakeClock.h"
#include "support/RecordingPoster.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using testsupport::PostedMessage;
using testsupport::RecordingPoster;

constexpr HWND MainWnd = 0x77;
const WString Folder = u"\\NandFlash\\Brindlewick\\Logging\\";
const WString LogTxt = Folder + u"Log.txt";

// Polls until `done` holds; generous, so that a slow machine passes.
bool WaitUntil(const std::function<bool()>& done)
{
    // A condition that does not come true gives false after 20 seconds instead of hanging the test
    // run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Text after the last CR LF is dropped, so an unfinished line is not counted.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A search that is not Ok gives an empty list too, the same as a folder without files.
std::vector<WString> FilesInFolder()
{
    std::vector<WString> names;
    if (auto found = platform::FindFiles(Folder + u"*.*"); found.Ok())
        for (const auto& e : found.value)
            names.push_back(e.name);
    return names;
}

class EventLog : public TempRootTest {
protected:
    // The 2 between month and day is the weekday: 5 March 2024 was a Tuesday.
    FakeClock m_clock{0, platform::LocalTime{2024, 3, 2, 5, 14, 7, 9, 0}};
    RecordingPoster m_poster;
};

TEST_F(EventLog, LineFormatsOfEveryKind)
{
    CEventLog log;
    // The log has not been started yet; these events wait in the ring until the flush below writes
    // them in the order they were added.
    log.AddText(LogEvent::ProgramStart, u"Software 1.0.0");
    log.AddValue(LogEvent::PowerOnScanCount, 1234);
    log.AddTextValue(LogEvent::LogOn, u"Anna", 300, 309);
    log.AddButtonEvent(u"", 4003);
    log.AddKeyEvent(u"F1", 4010);
    // 12 and 3 share the first number field as 1203, while 40 gets a field of its own.
    log.AddScannerError(u"", 12, 3, 40);
    // The largest 32-bit value has ten digits and is written whole, although the number field is
    // padded to eight.
    log.AddValue(LogEvent::PowerOnScanCount, 4294967295u);
    log.AddText(LogEvent::DiagnosticLine, u"Gr\u00FC\u00DFe \u4E2D!");
    log.AddText(LogEvent::ProgramEnd, u"");
    ASSERT_TRUE(log.Start(MainWnd, Folder));
    ASSERT_TRUE(log.Flush(true));

    // Numbers are right-aligned in eight columns. Characters up to 0xFF become one byte each, and
    // the Chinese character, which has no such byte, becomes "?". The literal is split after \xDF
    // because the "e" that follows is a hex digit and would be taken into the escape.
    const std::string golden = "05.03.2024 14:07:09 01 Software 1.0.0\r\n"
                               "05.03.2024 14:07:09 43     1234\r\n"
                               "05.03.2024 14:07:09 11   300309 Anna\r\n"
                               "05.03.2024 14:07:09 30     4003 \r\n"
                               "05.03.2024 14:07:09 31     4010 F1\r\n"
                               "05.03.2024 14:07:09 60     1203       40 \r\n"
                               "05.03.2024 14:07:09 43 4294967295\r\n"
                               "05.03.2024 14:07:09 48 Gr\xFC\xDF"
                               "e ?!\r\n"
                               "05.03.2024 14:07:09 03 \r\n";
    EXPECT_EQ(m_root.ReadFile(LogTxt), golden);
}

TEST_F(EventLog, TextsAreCutTo200CharactersAndOtherKindsAreNotWritten)
{
    CEventLog log;
    log.AddText(LogEvent::DiagnosticLine, WString(300, u'x'));
    CLogEntry entry;
    // The upper half holds 2 and the lower half 99, a number the event table does not have. Such
    // an entry formats to an empty string, not to a partial line.
    entry.kindEvent = (2u << 16) | 99;
    EXPECT_EQ(CEventLog::FormatLine(entry), "");
    ASSERT_TRUE(log.Start(MainWnd, Folder));
    ASSERT_TRUE(log.Flush(true));
    EXPECT_EQ(m_root.ReadFile(LogTxt), "05.03.2024 14:07:09 48 " + std::string(200, 'x') + "\r\n");
}

TEST_F(EventLog, RingHoldsAt255Events)
{
    CEventLog log;
    // Nothing empties the ring before Start, so 300 events meet 255 places and 300 - 255 = 45 are
    // lost.
    for (int i = 0; i < 300; ++i)
        log.AddValue(LogEvent::PowerOnScanCount, static_cast<std::uint32_t>(i));
    EXPECT_EQ(log.Waiting(), 255u);
    EXPECT_EQ(log.LostCount(), 45u);
    ASSERT_TRUE(log.Start(MainWnd, Folder));
    ASSERT_TRUE(WaitUntil([&] { return log.Waiting() == 0; }));
    ASSERT_TRUE(log.Flush(true));
    const std::vector<std::string> lines = Lines(*m_root.ReadFile(LogTxt));
    ASSERT_EQ(lines.size(), 255u);
    EXPECT_EQ(lines.front(), "05.03.2024 14:07:09 43        0");
    // The last line is 254, not 299: a full ring refuses new events and keeps the older ones.
    EXPECT_EQ(lines.back(), "05.03.2024 14:07:09 43      254");
}

TEST_F(EventLog, WritesWhenMoreThan128WaitOnAFlushAndAtTheStop)
{
    auto log = std::make_unique<CEventLog>();
    ASSERT_TRUE(log->Start(MainWnd, Folder));
    for (int i = 0; i < 128; ++i)
        log->AddValue(LogEvent::PowerOnScanCount, static_cast<std::uint32_t>(i));
    // Gives a write that comes too early time to show. 128 waiting events are still within the
    // limit, so no file may exist yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(log->Waiting(), 128u);
    EXPECT_FALSE(m_root.Exists(LogTxt));

    // The 129th event crosses the limit and sets off the write without a flush.
    log->AddValue(LogEvent::PowerOnScanCount, 128);
    ASSERT_TRUE(WaitUntil([&] { return log->Waiting() == 0; }));
    std::vector<std::string> lines = Lines(m_root.ReadFile(LogTxt).value_or(""));
    ASSERT_EQ(lines.size(), 129u);
    // Date, time and event number with their blanks take 10+1+8+1+2+1 = 23 characters; stoul skips
    // the padding in front of the value.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(std::stoul(lines[i].substr(23)), i);

    log->AddText(LogEvent::ScannerGoodbye, u"");
    EXPECT_TRUE(log->Flush(true));
    EXPECT_EQ(Lines(*m_root.ReadFile(LogTxt)).size(), 130u);

    log->AddText(LogEvent::ProgramEnd, u"");
    log.reset();  // the stop writes what is queued
    lines = Lines(*m_root.ReadFile(LogTxt));
    ASSERT_EQ(lines.size(), 131u);
    EXPECT_EQ(lines.back(), "05.03.2024 14:07:09 03 ");
}

TEST_F(EventLog, AnUnwritableLogKeepsTheEventsQueued)
{
    // A folder where "Log.txt" should be: the file cannot be opened.
    ASSERT_TRUE(m_root.MakeFolder(LogTxt));
    CEventLog log;
    ASSERT_TRUE(log.Start(MainWnd, Folder));
    log.AddText(LogEvent::ProgramStart, u"a");
    // The failed write is reported to the caller and the event stays in the ring, ready for the
    // next attempt.
    EXPECT_FALSE(log.Flush(true));
    EXPECT_EQ(log.Waiting(), 1u);
    // Once the file can be written, the event is there.
    ASSERT_TRUE(platform::RemoveFolder(LogTxt) == platform::ERROR_SUCCESS);
    EXPECT_TRUE(log.Flush(true));
    EXPECT_EQ(m_root.ReadFile(LogTxt), "05.03.2024 14:07:09 01 a\r\n");
}

// Fills "Log.txt" so that one more line of event 3 brings it to `after` bytes.
void FillLog(const TempRoot& root, std::size_t after)
{
    // The line is 25 bytes long, so `after` = 1048577 gives 1048552 filler bytes. `after` must be
    // at least 25, or the unsigned subtraction wraps.
    const std::size_t line = std::string("05.03.2024 14:07:09 03 \r\n").size();
    ASSERT_TRUE(root.MakeFile(LogTxt, std::string(after - line, '#')));
}

TEST_F(EventLog, MovesToTheDatedNamePast1MiB)
{
    struct Case {
        std::size_t size;
        bool moved;
    };
    // Exactly 1 MiB (1048576 bytes) still stays; one byte more makes the file move.
    for (const Case c : {Case{1048576, false}, Case{1048577, true}}) {
        (void)platform::DeleteFile(LogTxt);
        (void)platform::DeleteFile(Folder + u"Log.20240305.txt");
        FillLog(m_root, c.size);
        CEventLog log;
        ASSERT_TRUE(log.Start(MainWnd, Folder));
        log.AddText(LogEvent::ProgramEnd, u"");
        ASSERT_TRUE(log.Flush(true));
        EXPECT_EQ(m_root.Exists(LogTxt), !c.moved) << c.size;
        EXPECT_EQ(m_root.Exists(Folder + u"Log.20240305.txt"), c.moved) << c.size;

        // The next write starts a new "Log.txt".
        log.AddText(LogEvent::ProgramStart, u"next");
        ASSERT_TRUE(log.Flush(true));
        // In the other round this second write itself takes the file past the limit, so the
        // contents of "Log.txt" are compared only after a first move.
        if (c.moved) {
            EXPECT_EQ(m_root.ReadFile(LogTxt), "05.03.2024 14:07:09 01 next\r\n");
        }
    }
}

TEST_F(EventLog, TheMoveNeverReplacesAnEarlierLogOfTheSameDay)
{
    // Takes the very name that today's move would use.
    ASSERT_TRUE(m_root.MakeFile(Folder + u"Log.20240305.txt", "earlier log"));
    FillLog(m_root, 1048577);
    CEventLog log;
    ASSERT_TRUE(log.Start(MainWnd, Folder));
    log.AddText(LogEvent::ProgramEnd, u"");
    ASSERT_TRUE(log.Flush(true));
    EXPECT_EQ(m_root.ReadFile(Folder + u"Log.20240305.txt"), "earlier log");
    ASSERT_TRUE(m_root.Exists(LogTxt));
    log.AddText(LogEvent::ProgramEnd, u"");
    ASSERT_TRUE(log.Flush(true));
    // The first event brought the file to 1048577 bytes, and the second adds another 25-byte line.
    EXPECT_EQ(m_root.ReadFile(LogTxt)->size(), 1048577u + 25u) << "Log.txt goes on growing";

    // On the next day the move succeeds.
    m_clock.Advance(24 * 3600 * 1000);
    // The dated name follows the clock at the time of the move, so it is now Log.20240306.txt,
    // which is free.
    log.AddText(LogEvent::ProgramEnd, u"");
    ASSERT_TRUE(log.Flush(true));
    EXPECT_FALSE(m_root.Exists(LogTxt));
    EXPECT_TRUE(m_root.Exists(Folder + u"Log.20240306.txt"));
}

TEST_F(EventLog, DeletesTheOldestLogWhileSpaceIsLowButNeverTheCurrentOne)
{
    // Files made in the order of their age; their write times say the same where the file
    // system keeps no creation time.
    const WString names[] = {u"Log.20240101.txt", u"Log.20240102.txt", u"Log.20240103.txt"};
    // File times count in 100 ns units, so each step of 10'000'000 puts the files one second
    // apart.
    std::uint64_t ticks = 133'000'000'000'000'000ull;
    for (const WString& name : names) {
        ASSERT_TRUE(m_root.MakeFile(Folder + name, "old"));
        ASSERT_EQ(platform::SetLastWriteTime(Folder + name, platform::FileTime{ticks += 10'000'000}),
                  platform::ERROR_SUCCESS);
        // Keeps the creation times apart where the file system does record them.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(m_root.MakeFile(LogTxt, "current"));

    // One byte below the limit is low; the next test shows that the limit itself is not.
    m_root.SetFreeSpace(CEventLog::LowSpaceLimit - 1);
    CEventLog log(20);
    ASSERT_TRUE(log.Start(MainWnd, Folder));
    EXPECT_TRUE(log.IsLowSpace());
    ASSERT_TRUE(WaitUntil([] { return !platform::FileExists(Folder + u"Log.20240101.txt"); }));
    // The newest old log is still there when the oldest has gone, so the files go one after
    // another and not in one sweep.
    EXPECT_TRUE(m_root.Exists(Folder + names[2]));
    ASSERT_TRUE(WaitUntil([] { return FilesInFolder() == std::vector<WString>{u"Log.txt"}; }));
    // Only "Log.txt" left: nothing more goes while space stays low.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_root.ReadFile(LogTxt), "current");
}

TEST_F(EventLog, NothingIsDeletedWithEnoughSpaceOrAFailedQuery)
{
    // Free space exactly at the limit counts as enough, and an empty optional stands for a query
    // that failed. Neither may lead to a deletion.
    for (std::optional<std::uint64_t> free :
         {std::optional<std::uint64_t>(CEventLog::LowSpaceLimit), std::optional<std::uint64_t>()}) {
        ASSERT_TRUE(m_root.MakeFile(Folder + u"Log.20240101.txt", "old"));
        m_root.SetFreeSpace(free);
        EXPECT_FALSE(CEventLog::IsDiskLow());
        CEventLog log(20);
        ASSERT_TRUE(log.Start(MainWnd, Folder));
        EXPECT_FALSE(log.IsLowSpace());
        // Leaves time for a wrong deletion to happen before the file is looked for.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(m_root.Exists(Folder + u"Log.20240101.txt"));
    }
}

TEST_F(EventLog, ExportCopiesEveryLogToTheStickAndEmptiesTheFolder)
{
    ASSERT_TRUE(m_root.MakeFile(Folder + u"Log.20240101.txt", "first"));
    ASSERT_TRUE(m_root.MakeFile(Folder + u"Log.20240102.txt", "second"));
    CEventLog log;
    ASSERT_TRUE(log.Start(MainWnd, Folder));
    // Still queued when Export is called. It has to be written first, and the "Log.txt" this
    // creates is the third file exported.
    log.AddText(LogEvent::ProgramStart, u"exported");

    // The last part is not a folder but the start of each exported file's name.
    const WString prefix = u"\\Festplatte\\Updates\\Logging\\1234";
    log.Export(prefix);
    EXPECT_TRUE(m_root.Exists(u"\\Festplatte\\Updates\\Logging"));
    // Three progress messages, one per file, and the final one.
    ASSERT_TRUE(m_poster.WaitForCount(4));
    const std::vector<PostedMessage> posts = m_poster.Commands();
    ASSERT_EQ(posts.size(), 4u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(posts[i].Id(), CmdId::LogExportProgress);
        // The upper half counts the files done and the lower half holds the total, so the first
        // message carries (1 << 16) | 3 = 65539.
        EXPECT_EQ(posts[i].lParam, LPARAM(((i + 1) << 16) | 3));
        EXPECT_EQ(posts[i].window, MainWnd);
    }
    EXPECT_EQ(posts[3].Id(), CmdId::LogExportDone);
    EXPECT_EQ(posts[3].lParam, 0);

    EXPECT_TRUE(FilesInFolder().empty());
    auto exported = platform::FindFiles(u"\\Festplatte\\Updates\\Logging\\*.xlf");
    ASSERT_TRUE(exported.Ok());
    ASSERT_EQ(exported.value.size(), 3u) << "files created within one second get distinct names";
    std::vector<std::string> contents;
    for (const auto& e : exported.value) {
        // "1234", an underscore, 14 characters and ".xlf" make 23.
        ASSERT_EQ(e.name.size(), 4u + 1 + 14 + 4);
        EXPECT_EQ(e.name.substr(0, 5), u"1234_");
        contents.push_back(*m_root.ReadFile(u"\\Festplatte\\Updates\\Logging\\" + e.name));
    }
    // The names do not tell which log a copy came from, so the contents are sorted and compared as
    // a set.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"05.03.2024 14:07:09 01 exported\r\n", "first", "second"}));
}

TEST_F(EventLog, ExportThatCannotCopyAFileKeepsItAndReportsIt)
{
    ASSERT_TRUE(m_root.MakeFile(Folder + u"Log.20240101.txt", "first"));
    ASSERT_TRUE(m_root.MakeFile(Folder + u"Log.20240102.txt", "second"));
    ASSERT_TRUE(m_root.MakeFile(LogTxt, "third"));
    int copies = 0;
    platform::SetFsFaultHook([&copies](platform::FsStep step, WStringView path) {
        // The short-circuit makes `copies` count only writes to ".xlf" files; the second such
        // write fails and the others go through.
        if (step == platform::FsStep::Write && path.ends_with(u".xlf") && ++copies == 2)
            return platform::FsFault::Fail();
        return platform::FsFault::Proceed();
    });
    CEventLog log;
    ASSERT_TRUE(log.Start(MainWnd, Folder));
    log.Export(u"\\Festplatte\\Updates\\Logging\\xxxx");
    ASSERT_TRUE(m_poster.WaitForCount(3));
    // The hook holds `copies` by reference, so it is removed before that variable goes out of
    // scope.
    platform::SetFsFaultHook({});
    const std::vector<PostedMessage> posts = m_poster.Commands();
    // The file that failed gets no progress message: the count goes 1 of 3, 2 of 3, and then the
    // export is done.
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].lParam, LPARAM((1 << 16) | 3));
    EXPECT_EQ(posts[1].lParam, LPARAM((2 << 16) | 3));
    EXPECT_EQ(posts[2].Id(), CmdId::LogExportDone);
    // Nonzero here because a file was not copied; the complete export above posts 0.
    EXPECT_EQ(posts[2].lParam, 1);
    EXPECT_EQ(FilesInFolder().size(), 1u) << "the file that was not copied stays";
}

TEST(EventNumbers, TableIsSortedAndTheAddersUseItsKinds)
{
    const auto table = LogEventTable();
    ASSERT_FALSE(table.empty());
    // Strictly smaller, so the table has no duplicate numbers either.
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].event, table[i].event);
    for (const LogEventInfo& row : table) {
        // Compares addresses: the lookup returns the table's own row, not a copy.
        EXPECT_EQ(FindLogEvent(row.event), &row);
        EXPECT_TRUE(row.kind == LogKind::Value || row.kind == LogKind::Text || row.kind == LogKind::ValueText ||
                    row.kind == LogKind::TwoValuesText);
    }
    EXPECT_EQ(FindLogEvent(0), nullptr);
    EXPECT_EQ(FindLogEvent(99), nullptr);
    EXPECT_EQ(FindLogEvent(LogEvent::ButtonClick)->kind, LogKind::ValueText);
    EXPECT_EQ(FindLogEvent(LogEvent::FunctionKey)->kind, LogKind::ValueText);
    EXPECT_EQ(FindLogEvent(LogEvent::ScannerError)->kind, LogKind::TwoValuesText);
    EXPECT_EQ(FindLogEvent(LogEvent::PowerOnScanCount)->kind, LogKind::Value);
}

}  // namespace
