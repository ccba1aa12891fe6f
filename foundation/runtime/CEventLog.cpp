#include "foundation/runtime/CEventLog.h"

#include "foundation/util/FolderTree.h"
#include "foundation/util/IMessagePoster.h"

#include "platform/fs/FileSearch.h"
#include "platform/fs/Files.h"
#include "platform/fs/FreeSpace.h"
#include "platform/sys/Clock.h"
#include "platform/text/CaseFold.h"
#include "platform/text/Encoding.h"
#include "platform/text/Format.h"

#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t IdleWaitMs = 3'600'000;
constexpr std::size_t MaxLineBytes = 255;
constexpr std::uint64_t FileTicksPerSecond = 10'000'000;

// The local time in seconds, for stamping events.
std::uint32_t NowSeconds()
{
    return static_cast<std::uint32_t>(platform::ToMilliseconds(platform::GetLocalTime()) / 1000);
}

std::vector<platform::FileEntry> FilesIn(const WString& folder)
{
    std::vector<platform::FileEntry> files;
    if (folder.empty())
        return files;
    auto found = platform::FindFiles(folder + u"*.*");
    if (!found.Ok())
        return files;
    for (platform::FileEntry& entry : found.value)
        if (!entry.isFolder)
            files.push_back(std::move(entry));
    return files;
}

}  // namespace

CEventLog::CEventLog(std::int32_t busyWaitMs) : m_busyWaitMs(busyWaitMs), m_wake(platform::EventReset::Auto) {}

CEventLog::~CEventLog() { Stop(); }

bool CEventLog::Start(HWND mainWindow, WStringView loggingFolder)
{
    {
        std::lock_guard lock(m_pathLock);
        m_mainWindow = mainWindow;
        m_folder = loggingFolder;
        m_logPath = m_folder + u"Log.txt";
    }
    (void)platform::CreateFolderWithParents(loggingFolder);
    m_lowSpace = IsDiskLow() ? 1 : 0;
    return CThread::Start(false);
}

void CEventLog::Add(std::uint16_t kind, std::uint16_t event, std::uint32_t value1, std::uint32_t value2,
                    WStringView text)
{
    std::size_t waiting = 0;
    if (m_ring.LooksFull() ||
        !m_ring.Push(NowSeconds(), (std::uint32_t(kind) << 16) | event, value1, value2, text, waiting)) {
        m_lost.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // Only the push that passes the threshold wakes the writer (the writer itself goes on while
    // more than that wait), so a busy log costs no system call per event.
    if (waiting == WakeThreshold + 1)
        (void)m_wake.Set();
}

void CEventLog::AddText(std::uint16_t event, WStringView text) { Add(LogKind::Text, event, 0, 0, text); }

void CEventLog::AddValue(std::uint16_t event, std::uint32_t value) { Add(LogKind::Value, event, value, 0, {}); }

void CEventLog::AddTextValue(std::uint16_t event, WStringView text, std::int32_t a, std::int32_t b)
{
    Add(LogKind::ValueText, event, std::uint32_t(a) * 1000u + std::uint32_t(b), 0, text);
}

void CEventLog::AddButtonEvent(WStringView text, std::uint32_t identifier)
{
    Add(LogKind::ValueText, LogEvent::ButtonClick, identifier, 0, text);
}

void CEventLog::AddKeyEvent(WStringView text, std::uint32_t identifier)
{
    Add(LogKind::ValueText, LogEvent::FunctionKey, identifier, 0, text);
}

void CEventLog::AddScannerError(WStringView text, std::int32_t code, std::int32_t subCode, std::uint32_t value2)
{
    Add(LogKind::TwoValuesText, LogEvent::ScannerError, std::uint32_t(code) * 100u + std::uint32_t(subCode), value2,
        text);
}

bool CEventLog::Flush(bool wait)
{
    // The count orders flushes: the writer takes the count before it writes, so a flush asked
    // for while a write runs is served by the next write, never marked done too early.
    const std::uint32_t mine = m_flushRequested.fetch_add(1) + 1;
    (void)m_wake.Set();
    if (!wait)
        return true;
    const auto written = [&] { return static_cast<std::int32_t>(m_flushWritten.load() - mine) >= 0; };
    for (int check = 0; check < 10 && !written(); ++check)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return written();
}

void CEventLog::Export(WStringView prefix)
{
    {
        std::lock_guard lock(m_pathLock);
        m_exportPrefix = prefix;
    }
    (void)CreateFolderTree(prefix);
    m_exportRequested = 1;
    (void)m_wake.Set();
}

WString CEventLog::LogPath() const
{
    std::lock_guard lock(m_pathLock);
    return m_logPath;
}

WString CEventLog::LoggingFolder() const
{
    std::lock_guard lock(m_pathLock);
    return m_folder;
}

bool CEventLog::IsDiskLow()
{
    const auto free = platform::GetFreeSpace(u"\\NandFlash");
    return free.Ok() && free.value < LowSpaceLimit;
}

std::string CEventLog::FormatLine(const CLogEntry& e)
{
    const platform::LocalTime t = platform::FromMilliseconds(std::int64_t(e.time) * 1000);
    const int day = t.day, month = t.month, year = t.year, hour = t.hour, minute = t.minute, second = t.second;
    const std::uint16_t event = e.Event();
    std::optional<std::string> line;
    switch (e.Kind()) {
    case LogKind::Value:
        line = platform::FormatAnsi("%02d.%02d.%04d %02d:%02d:%02d %02hu % 8u\r\n", day, month, year, hour, minute,
                                    second, event, e.value1);
        break;
    case LogKind::Text:
        line = platform::FormatAnsi("%02d.%02d.%04d %02d:%02d:%02d %02hu %S\r\n", day, month, year, hour, minute,
                                    second, event, e.Text());
        break;
    case LogKind::ValueText:
        line = platform::FormatAnsi("%02d.%02d.%04d %02d:%02d:%02d %02hu % 8u %S\r\n", day, month, year, hour, minute,
                                    second, event, e.value1, e.Text());
        break;
    case LogKind::TwoValuesText:
        line = platform::FormatAnsi("%02d.%02d.%04d %02d:%02d:%02d %02hu % 8u % 8u %S\r\n", day, month, year, hour,
                                    minute, second, event, e.value1, e.value2, e.Text());
        break;
    default:
        return {};
    }
    if (!line)
        return {};
    // A line holds at most 255 bytes; a longer one is cut and still ends its line.
    if (line->size() > MaxLineBytes) {
        line->resize(MaxLineBytes - 2);
        *line += "\r\n";
    }
    return *line;
}

std::uint32_t CEventLog::Run()
{
    // After a failed write the entries stay queued and the writer tries again after the shorter
    // wait; after a good one it goes straight on while more than the threshold wait.
    bool writeFailed = false;
    while (!IsStopRequested()) {
        const bool flushPending = static_cast<std::int32_t>(m_flushRequested.load() - m_flushWritten.load()) > 0;
        const bool busy = m_exportRequested.load() != 0 || flushPending || m_lowSpace.load() != 0 || writeFailed;
        const bool backlog = !writeFailed && m_ring.Waiting() > WakeThreshold;
        if (!backlog && WaitForObject(busy ? m_busyWaitMs : IdleWaitMs, m_wake) < 0)
            break;
        // A flush counts as done only once its events are in the file.
        const std::uint32_t flushes = m_flushRequested.load();
        if (m_exportRequested.exchange(0) != 0) {
            writeFailed = !Write();
            ExportFiles();
            if (!writeFailed)
                m_flushWritten = flushes;
        } else if (static_cast<std::int32_t>(flushes - m_flushWritten.load()) > 0 || m_ring.Waiting() > WakeThreshold ||
                   writeFailed) {
            writeFailed = !Write();
            if (!writeFailed)
                m_flushWritten = flushes;
        } else if (m_lowSpace.load() != 0) {
            DeleteOldest();
            m_lowSpace = IsDiskLow() ? 1 : 0;
        }
    }
    const std::uint32_t flushes = m_flushRequested.load();
    if (Write())
        m_flushWritten = flushes;
    return 0;
}

bool CEventLog::Write()
{
    const WString path = LogPath();
    const std::size_t waiting = m_ring.Waiting();
    if (waiting == 0)
        return true;
    if (path.empty())
        return false;
    // The entries are formatted where they wait and leave the ring only once the lines are in
    // the file, so a file that cannot be written loses nothing.
    std::string block;
    block.reserve(waiting * 64);
    CLogEntry entry;
    std::size_t taken = 0;
    for (; taken < waiting && m_ring.Peek(taken, entry); ++taken)
        block += FormatLine(entry);
    if (!block.empty() && platform::AppendToFile(path, platform::AsBytes(block)) != platform::ERROR_SUCCESS)
        return false;
    m_ring.Drop(taken);
    MoveIfFull();
    return true;
}

void CEventLog::MoveIfFull()
{
    const WString path = LogPath();
    const auto info = platform::GetFileInfo(path);
    if (!info.Ok() || info.value.size <= MaxLogSize)
        return;
    const platform::LocalTime today = platform::GetLocalTime();
    const auto dated =
        platform::Format(u"%sLog.%04d%02d%02d.txt", LoggingFolder(), int(today.year), int(today.month), int(today.day));
    // The move never replaces an earlier log of the same day; "Log.txt" then goes on growing
    // and the move is tried again after the next write.
    if (dated)
        (void)platform::MoveFile(path, *dated);
    if (IsDiskLow())
        m_lowSpace = 1;
}

void CEventLog::DeleteOldest()
{
    if (!IsDiskLow())
        return;
    const WString folder = LoggingFolder();
    const platform::FileEntry* oldest = nullptr;
    const std::vector<platform::FileEntry> files = FilesIn(folder);
    for (const platform::FileEntry& file : files) {
        if (platform::EqualsNoCase(file.name, u"Log.txt"))
            continue;
        if (oldest == nullptr || file.creationTime < oldest->creationTime)
            oldest = &file;
    }
    if (oldest != nullptr)
        (void)platform::DeleteFile(folder + oldest->name);
}

void CEventLog::ExportFiles()
{
    WString prefix;
    HWND window = 0;
    {
        std::lock_guard lock(m_pathLock);
        prefix = m_exportPrefix;
        window = m_mainWindow;
    }
    const WString folder = LoggingFolder();
    const std::vector<platform::FileEntry> files = FilesIn(folder);
    const std::uint32_t total = static_cast<std::uint32_t>(files.size());
    std::uint32_t copied = 0;
    std::set<WString> used;
    for (const platform::FileEntry& file : files) {
        // Two logs created within the same second would share a name; the later one takes the
        // next free second so that neither copy replaces the other.
        platform::FileTime time = file.creationTime;
        std::optional<WString> target;
        for (int attempt = 0; attempt < 1000; ++attempt, time.ticks += FileTicksPerSecond) {
            const platform::FileTimeFields f = platform::FileTimeToFields(time);
            target = platform::Format(u"%s_%04hu%02hu%02hu%02hu%02hu%02hu.xlf", prefix, f.year, f.month, f.day, f.hour,
                                      f.minute, f.second);
            if (!target || used.insert(platform::FoldCase(*target)).second)
                break;
        }
        if (!target)
            continue;
        const WString source = folder + file.name;
        if (platform::CopyFile(source, *target, platform::CopyMode::Replace) != platform::ERROR_SUCCESS)
            continue;
        ++copied;
        (void)PostCommand(window, CmdId::LogExportProgress, LPARAM((copied << 16) | (total & 0xFFFF)));
        (void)platform::DeleteFile(source);
    }
    (void)PostCommand(window, CmdId::LogExportDone, copied < total ? 1 : 0);
}
