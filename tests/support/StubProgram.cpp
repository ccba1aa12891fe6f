/*
 * Talks to the stub process purely through files in "\Temp": instructions are written before it
 * starts, and its record is read back as tab-separated lines. Nothing is cached, so each query
 * parses the whole file again, and waiting is a repetition of that query until enough lines match
 * or time runs out.
 */
#include "support/StubProgram.h"

#include "support/ProgramInstall.h"

#include "platform/fs/Files.h"
#include "platform/fs/StorageRoot.h"
#include "platform/text/Encoding.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace stubprogram {
namespace {

// "Updater" with ".txt" gives "\Temp\StubUpdater.txt".
WString FileOf(WStringView name, std::u16string_view extension)
{
    return u"\\Temp\\Stub" + WString(name) + WString(extension);
}

}  // namespace

bool InstallStubProgram(WStringView panelPath) { return InstallHostProgram(BW_STUB_PROGRAM, panelPath); }

bool WriteStubInstructions(WStringView name, std::string_view steps)
{
    return platform::CreateFolderWithParents(u"\\Temp") == 0 &&
           platform::WriteWholeFile(FileOf(name, u".cfg"), platform::AsBytes(steps)) == 0;
}

std::vector<RecordLine> ReadStubRecord(WStringView name)
{
    std::vector<RecordLine> lines;
    auto bytes = platform::ReadWholeFile(FileOf(name, u".txt"));
    if (!bytes)
        return lines;
    const std::string text(bytes.value.begin(), bytes.value.end());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;  // a line still being written
        std::vector<std::string> fields;
        std::size_t field = at;
        while (field <= end) {
            std::size_t tab = text.find('\t', field);
            // A tab beyond this line belongs to a later one, so the field is cut at the line end.
            // "exit\t12\t0\n" gives "exit", "12" and "0": what, pid 12 and one detail.
            if (tab == std::string::npos || tab > end)
                tab = end;
            fields.push_back(text.substr(field, tab - field));
            // After the last field this is end + 1, which ends the loop. An empty line still
            // yields one empty field, so fields[0] exists.
            field = tab + 1;
        }
        RecordLine line;
        line.what = fields[0];
        // Text that is not a number leaves pid at 0.
        if (fields.size() > 1)
            std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), line.pid);
        line.details.assign(fields.begin() + std::min<std::size_t>(2, fields.size()), fields.end());
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

std::vector<RecordLine> StubRecordLines(WStringView name, std::string_view what)
{
    std::vector<RecordLine> matching;
    for (RecordLine& line : ReadStubRecord(name)) {
        if (line.what == what)
            matching.push_back(std::move(line));
    }
    return matching;
}

bool WaitForStubRecord(WStringView name, std::string_view what, std::size_t count, int timeoutMs)
{
    // The record is written by another process, which offers nothing to wait on but the file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The record is read before the clock is checked, so even a time-out of 0 gets one look.
    while (StubRecordLines(name, what).size() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace stubprogram
