#pragma once

// The stub program (tests/support/stub-program) from a test's side: installing it in the
// current storage root under a panel name, giving it instructions and reading its record. For
// the program "<Name>.exe" the record is "\Temp\Stub<Name>.txt" and the instructions are
// "\Temp\Stub<Name>.cfg"; the stub's source lists the steps and record lines.
//
//     ASSERT_TRUE(InstallStubProgram(u"\\NandFlash\\Brindlewick\\Updater.exe"));
//     ASSERT_TRUE(WriteStubInstructions(u"Updater", "wait-ms 300\nset-event Updater_ReBootStart\n"));
//     ... start it ...
//     EXPECT_TRUE(WaitForStubRecord(u"Updater", "exit"));

#include "platform/text/WideString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stubprogram {

// One line of the record: what happened, the stub's process number and the details.
struct RecordLine {
    std::string what;
    std::uint32_t pid = 0;
    std::vector<std::string> details;
};

// Copies the stub to `panelPath` of the current root (folders made as needed), executable.
bool InstallStubProgram(WStringView panelPath);
// Writes the instruction file of the program `name` (the file name without ".exe").
bool WriteStubInstructions(WStringView name, std::string_view steps);
// The record of the program `name` so far (empty when it has none).
std::vector<RecordLine> ReadStubRecord(WStringView name);
// Waits (at most `timeoutMs`, polling the file) until the record holds `count` lines of `what`.
bool WaitForStubRecord(WStringView name, std::string_view what, std::size_t count = 1, int timeoutMs = 20000);
// The lines of the record whose `what` matches.
std::vector<RecordLine> StubRecordLines(WStringView name, std::string_view what);

}  // namespace stubprogram
