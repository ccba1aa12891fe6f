// The settings archive between the panel and the simulator in 1000-byte blocks, on both links:
// an export that the scanner asks for, packed by the export worker, read block by block and
// unpacked by `unzip` with every data file and "Info.txt"; an import of an archive that `zip`
// builds, received whole, unpacked and handed over to a stub in the Updater's place; and the
// failures on the way.

#include "e2e/PanelAgainstSim.h"

#include "core/CUpdaterHandOver.h"
#include "core/ContentIds.h"
#include "foundation/files/CConfigFile.h"
#include "platform/fs/FaultInjection.h"
#include "platform/sys/CProcess.h"
#include "platform/text/Encoding.h"
#include "support/GatedFileStep.h"
#include "support/StubProgram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Moves settings archives between a panel and a simulated scanner, in both directions, and judges
// the result from outside the panel with the standard zip tools. A test brings up its own panel,
// starts a transfer from the scanner's side or through a panel command, and then checks the value
// of the "done" notification, the shared transfer state, which must be back at 0, and the files or
// stub records left behind. Scanner transfers block their caller, so they run on a second thread
// while the test's thread pumps the main loop. For imports, the stub and its hand-over must be in
// place before the transfer begins.
extern char** environ;

using namespace e2e;

namespace {

namespace fs = std::filesystem;

// The status also stays -1 when the pipe cannot be made or a signal ends the program, so a check
// for 0 fails in those cases too.
struct ProgramRun {
    int status = -1;  // the exit status, -1 when the program could not run
    std::string output;
};

// Runs a program found on the PATH with its arguments (no shell), in `folder`, and collects what
// it writes to its standard output (its warnings on standard error are dropped).
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& folder)
{
    ProgramRun run;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return run;
    }
    // The child carries out these actions in the order they are added, before the program starts.
    // Changing the folder there leaves this process's working directory alone, which its other
    // threads share, and lets the arguments use plain relative names such as "received.zip".
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    // The pointers refer to the strings in `arguments`, which outlive the spawn call. The list
    // must not be empty, because its first entry is the program to look up.
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The argument array has no length of its own; the null pointer marks its end.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The call returns an error number instead of setting errno, so 0 is the only success.
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned == 0) {
        char buffer[4096];
        // Reading comes before waiting: a program that fills the pipe would otherwise block while
        // this side waits for its exit. The loop sees the end of the output only because the
        // parent's own copy of the write end is already closed.
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
            run.output.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            run.status = WEXITSTATUS(status);
        }
    }
    ::close(pipeEnds[0]);
    return run;
}

// The generator's sequence is fixed by the C++ standard, so the same size and seed give the same
// bytes on every run. Different seeds keep files apart, so a mix-up of two copies shows in a
// comparison.
std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file; callers that care
// must compare with content that is not empty.
std::string ReadHostFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces an existing file. The temporary stream closes at the end of the statement, so a program
// started next reads the complete content.
void WriteHostFile(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every two-copy data file under the program folder ("*.1", "*.2"), by its name relative to the
// folder with backslashes, as the export stores it.
std::map<std::string, std::string> DataFiles(const fs::path& programFolder)
{
    // The map keeps the names in sorted order, which the export test needs when it compares them
    // with a sorted listing.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(programFolder)) {
        // Only the last suffix counts: "Sample.dat.1" gives ".1" and is taken, "Notes.txt" gives
        // ".txt" and is left out.
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".1" || extension == ".2")) {
            std::string name = fs::relative(entry.path(), programFolder).string();
            std::replace(name.begin(), name.end(), '/', '\\');
            files.emplace(name, ReadHostFile(entry.path()));
        }
    }
    return files;
}

// Only text closed by a newline becomes a line: "a\nb\n" gives "a" and "b", while "a\nb" gives
// just "a". Empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Runs the scanner's transfer on a thread of its own while the main window pumps.
template <class Transfer>
SimTransferResult WhileThePanelPumps(CPanelAgainstSim& panel, Transfer transfer)
{
    // The flag only ends the pumping. The result, and whatever the transfer wrote into its
    // caller's variables, may be read once the thread has been joined.
    std::atomic<bool> done{false};
    SimTransferResult result;
    std::thread scanner([&] {
        result = transfer();
        done = true;
    });
    const bool finished = panel.Loop().PumpUntil([&] { return done.load(); }, 60000);
    // The join is needed even when the pumping gave up, since the thread uses this function's
    // locals and a std::thread must not be destroyed while joinable. The check afterwards is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    scanner.join();
    EXPECT_TRUE(finished);
    return result;
}

// The pair numbers differ between the tests here: 20 and 21 for the export, 22 and 23 for the
// import, which adds 2, and 50 to 54 for the single-link tests. A new test needs a number of its
// own.
const struct {
    PanelLink link;
    int pair;
} kRows[] = {{PanelLink::Udp, 20}, {PanelLink::Serial, 21}};

TEST(EndToEndSettingsTransferConcurrent, ExportIsReadBlockByBlockAndUnpacksWithEveryDataFile)
{
    // An ASSERT that fails leaves the whole test, so a failure on the UDP row means the serial row
    // does not run; the trace names the link concerned.
    for (const auto& row : kRows) {
        SCOPED_TRACE(LinkName(row.link));
        CPanelAgainstSim panel;
        std::string error;
        ASSERT_TRUE(panel.Start({row.link, PairOf(77, row.pair), {}}, error)) << error;
        ASSERT_TRUE(panel.CompleteStartUp());
        TempRoot& root = panel.Root();
        // Data files at two depths, one of them larger than several blocks, and a file that is
        // not one.
        ASSERT_TRUE(root.MakeFile(systemtest::kProgramFolder + u"Data\\Sample.dat.1", RandomBytes(4321, 1)));
        // Random bytes hardly compress, so 4321 bytes still fill more than four blocks of 1000
        // inside the archive. The second seed makes the two copies differ.
        ASSERT_TRUE(root.MakeFile(systemtest::kProgramFolder + u"Data\\Sample.dat.2", RandomBytes(4321, 2)));
        ASSERT_TRUE(root.MakeFile(systemtest::kProgramFolder + u"Notes.txt", "not a data file"));
        // Set before the export, because "Creation.Station" in "Info.txt" is compared with this
        // name below.
        panel.System().SystemData().Record().SetScannerName(u"Line 4");
        const fs::path programFolder = root.HostPathOf(systemtest::kProgramFolder);
        // The expectation is read from the disk before the export, so data files that the panel
        // itself put there count as well as the two made above.
        const std::map<std::string, std::string> dataFiles = DataFiles(programFolder);
        // Guards the expectation itself: if the collecting or the change to backslashes went
        // wrong, the comparison below could agree on too small a set.
        ASSERT_TRUE(dataFiles.contains("Data\\Sample.dat.1"));

        std::string archive;
        const SimTransferResult result =
            WhileThePanelPumps(panel, [&] { return panel.Sim().ExportSettings(archive, 30000); });
        ASSERT_TRUE(result.Ok()) << result.detail;
        // One notification, and its value tells the outcome: in these tests 5 ends a transfer with
        // the scanner, 3 one with the stick, and 4 a failed one. The import's notification uses
        // the same values.
        EXPECT_EQ(panel.Loop().ValuesOf(CmdId::SettingsExportDone), (std::vector<LPARAM>{5}));
        // After the last block the transfer is idle again and the export file is gone.
        EXPECT_EQ(panel.System().Values().settingsTransfer.Read().state, 0);
        EXPECT_FALSE(root.Exists(u"\\Temp\\SettingExport.zip"));

        const fs::path check = root.HostPathOf(u"\\Temp\\Check");
        WriteHostFile(check / "received.zip", archive);
        // This mode prints just the stored names, one to a line, which is the form SplitLines
        // expects.
        const ProgramRun listing = RunProgram({"unzip", "-Z1", "received.zip"}, check.string());
        ASSERT_EQ(listing.status, 0) << listing.output;
        std::vector<std::string> expectedNames;
        for (const auto& [name, bytes] : dataFiles) {
            expectedNames.push_back(name);
        }
        std::vector<std::string> names = SplitLines(listing.output);
        // The last name is read and removed next, which is undefined for an empty vector.
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "Info.txt");  // the archive ends with it
        names.pop_back();
        // Apart from "Info.txt" at the end, the order of the members is left open, so both sides
        // are compared sorted.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, expectedNames);

        // Unpacked by unzip (which warns about the backslashes and turns them into folders),
        // every member holds its file's bytes.
        const ProgramRun unpack = RunProgram({"unzip", "-o", "-q", "received.zip", "-d", "out"}, check.string());
        // unzip exits with 1 when it had warnings but still finished, which the backslashes in the
        // names can cause.
        EXPECT_TRUE(unpack.status == 0 || unpack.status == 1) << unpack.status;
        for (const auto& [name, bytes] : dataFiles) {
            std::string path = name;
            // The stored name "Data\Sample.dat.1" is looked up as "out/Data/Sample.dat.1". A
            // member that was not unpacked reads as empty and so fails against any file with
            // content.
            std::replace(path.begin(), path.end(), '\\', '/');
            EXPECT_EQ(ReadHostFile(check / "out" / path), bytes) << name;
        }
        CConfigFile info;
        ASSERT_TRUE(info.Load(WString(u"\\Temp\\Check\\out\\Info.txt")));
        WString user;
        WString station;
        EXPECT_TRUE(info.GetText(u"Creation.User", user));
        EXPECT_TRUE(info.GetText(u"Creation.Station", station));
        EXPECT_EQ(user, panel.System().Users().GetCurrentAccount().GetDisplayName());
        EXPECT_EQ(station, u"Line 4");
        EXPECT_EQ(panel.Sim().Violations(), std::vector<std::string>{});
    }
}

// The stub in the Updater's place, and the hand-over that starts it; the stub is ended with the
// test (it waits for this process to end, which it never sees).
class CStubUpdater {
public:
    CStubUpdater() : m_handOver([this](WStringView note) { m_notes.push_back(platform::WideToUtf8(note)); })
    {
        EXPECT_TRUE(stubprogram::InstallStubProgram(u"\\NandFlash\\Brindlewick\\Updater.exe"));
    }
    ~CStubUpdater()
    {
        // The process ids come from the stub's own start records, so a test without a hand-over
        // ends nothing. The tests declare this object after the panel, so this runs while the
        // panel still exists.
        for (const stubprogram::RecordLine& line : stubprogram::StubRecordLines(u"Updater", "start")) {
            auto stub = platform::CProcess::Open(line.pid);
            if (stub) {
                (void)stub.value.Terminate();
            }
        }
    }
    CUpdaterHandOver& HandOver() { return m_handOver; }
    const std::vector<std::string>& Notes() const { return m_notes; }

private:
    // Built before m_notes, which its callback writes to through `this`. The callback must
    // therefore not run until construction is complete, and the object must stay at its address.
    CUpdaterHandOver m_handOver;
    std::vector<std::string> m_notes;
};

bool QuitPosted(CPanelAgainstSim& panel) { return panel.Loop().QuitSeen(); }

// Looks through what the panel has sent so far for a text that matches as a whole; a longer text
// that merely begins with it does not count.
bool PanelSent(CPanelAgainstSim& panel, std::string_view text)
{
    const std::vector<std::string> texts = PanelTexts(panel.Sim());
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// An archive that `zip` builds of incompressible members, at least `minimum` bytes long and not a
// whole number of blocks.
std::string BuildImportArchive(TempRoot& root, std::size_t minimum)
{
    const fs::path build = root.HostPathOf(u"\\Temp\\Build");
    WriteHostFile(build / "DataProfile_00.prf.1", RandomBytes(1700, 3));
    WriteHostFile(build / "Users" / "Anna" / "DataProfile_08.prf.2", RandomBytes(900, 4));
    std::string archive;
    // An empty archive has size 0, and 0 % 1000 is 0, so the loop runs at least once even for a
    // minimum of 0. Each further round adds one byte of padding: an archive of 3000 bytes would
    // become 3001 and end the loop. The odd size leaves a last block that is not full.
    for (int pad = 0; archive.size() < minimum || archive.size() % 1000 == 0; ++pad) {
        WriteHostFile(build / "pad.txt", std::string(static_cast<std::size_t>(pad), 'x'));
        // zip would update an existing archive instead of starting a new one.
        fs::remove(build / "import.zip");
        // "-0" stores the members uncompressed; otherwise a longer run of the same letter would
        // not reliably lengthen the archive.
        const ProgramRun zip = RunProgram(
            {"zip", "-q", "-r", "-0", "-X", "import.zip", "DataProfile_00.prf.1", "Users", "pad.txt"}, build.string());
        EXPECT_EQ(zip.status, 0);
        // Without this return a zip that keeps failing would leave the archive empty and the loop
        // endless. Callers check the size or emptiness of what they get.
        if (zip.status != 0) {
            return {};
        }
        archive = ReadHostFile(build / "import.zip");
    }
    return archive;
}

TEST(EndToEndSettingsTransferConcurrent, ImportIsReceivedWholeUnpackedAndHandedOverWithAllBlocks)
{
    for (const auto& row : kRows) {
        SCOPED_TRACE(LinkName(row.link));
        CPanelAgainstSim panel;
        std::string error;
        ASSERT_TRUE(panel.Start({row.link, PairOf(77, row.pair + 2), {}}, error)) << error;
        ASSERT_TRUE(panel.CompleteStartUp());
        CStubUpdater updater;
        // Must happen before the import, so that the finished transfer starts the stub and its
        // notes are collected.
        panel.System().SetUpdaterHandOver(&updater.HandOver());
        const std::string archive = BuildImportArchive(panel.Root(), 2500);
        // More than 2500 bytes take at least three blocks, the last of them only partly filled.
        ASSERT_GT(archive.size(), 2500u);

        // Restore flags 0 ask for every block.
        const SimTransferResult result =
            WhileThePanelPumps(panel, [&] { return panel.Sim().ImportSettings(archive, 0); });
        ASSERT_TRUE(result.Ok()) << result.detail;
        EXPECT_EQ(panel.Root().ReadFile(u"\\Temp\\SettingImport.zip"), archive);
        // The scanner's side is finished once the blocks are delivered; unpacking and the
        // hand-over may still be going on, so the loop is pumped until the panel asks to quit.
        ASSERT_TRUE(panel.Loop().PumpUntil([&] { return QuitPosted(panel); }));
        EXPECT_EQ(panel.Loop().CountHandled(CmdId::SettingsTransfer), 1u);
        EXPECT_EQ(panel.Loop().ValuesOf(CmdId::SettingsImportDone), (std::vector<LPARAM>{5}));
        EXPECT_EQ(panel.System().Values().settingsTransfer.Read().state, 0);
        const auto starts = stubprogram::StubRecordLines(u"Updater", "start");
        ASSERT_EQ(starts.size(), 1u);
        // The 0 sent by the scanner arrives at the Updater as 63, the value that the stick import
        // passes too.
        EXPECT_EQ(starts[0].details[1], "-pid:" + std::to_string(platform::CurrentProcessId()) + " -reboot:63");
        EXPECT_EQ(stubprogram::StubRecordLines(u"Updater", "event-set").size(), 1u);
        // What the Updater will install: the unpacked members and the script that copies them.
        EXPECT_TRUE(panel.Root().Exists(u"\\Temp\\Settings\\Users\\Anna\\DataProfile_08.prf.2"));
        const std::optional<std::string> script = panel.Root().ReadFile(u"\\Temp\\ReBoot.txt");
        ASSERT_TRUE(script.has_value());
        // The script begins with the byte order mark of little-endian UTF-16.
        EXPECT_EQ(script->substr(0, 2), "\xFF\xFE");
        // This is the text that the panel sends for a damaged archive, so it must be absent after
        // a good import.
        EXPECT_FALSE(PanelSent(panel, "DSETWRST:1"));
        EXPECT_EQ(updater.Notes(), std::vector<std::string>{});
        EXPECT_EQ(panel.Sim().Violations(), std::vector<std::string>{});
    }
}

TEST(EndToEndSettingsTransferConcurrent, AStickImportHandsOverWhenTheStickIsRemoved)
{
    CPanelAgainstSim panel;
    std::string error;
    ASSERT_TRUE(panel.Start({PanelLink::Udp, PairOf(77, 54), {}, {}}, error)) << error;
    ASSERT_TRUE(panel.CompleteStartUp());
    CStubUpdater updater;
    panel.System().SetUpdaterHandOver(&updater.HandOver());
    ASSERT_EQ(panel.System().LogOnService(), 1);
    // No blocks go over the link here, so any size will do.
    const std::string archive = BuildImportArchive(panel.Root(), 0);
    ASSERT_FALSE(archive.empty());
    ASSERT_TRUE(panel.Root().MakeFile(u"\\Festplatte\\Updates\\Setting.zip", archive));
    // The stick is noticed while the loop runs; the import command has to wait until the archive
    // on it is known.
    ASSERT_TRUE(panel.Loop().PumpUntil([&] { return panel.System().Stick().hasSettingZip; }));

    panel.System().OnCommand(Cid::SettingsImport, nullptr, CommandNotify::Click);
    ASSERT_TRUE(panel.Loop().PumpUntil([&] { return !panel.Loop().ValuesOf(CmdId::SettingsImportDone).empty(); }));
    EXPECT_EQ(panel.Loop().ValuesOf(CmdId::SettingsImportDone), (std::vector<LPARAM>{3}));
    EXPECT_TRUE(stubprogram::StubRecordLines(u"Updater", "start").empty());  // not before the removal

    // Deleting the folder that stands for the stick plays its removal, which is what releases the
    // hand-over.
    fs::remove_all(panel.Root().HostPathOf(u"\\Festplatte"));
    ASSERT_TRUE(panel.Loop().PumpUntil([&] { return QuitPosted(panel); }));
    const auto starts = stubprogram::StubRecordLines(u"Updater", "start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].details[1], "-pid:" + std::to_string(platform::CurrentProcessId()) + " -reboot:63");
    EXPECT_TRUE(panel.Root().Exists(u"\\Temp\\Settings\\DataProfile_00.prf.1"));
}

TEST(EndToEndSettingsTransferConcurrent, ADamagedArchiveIsReportedToTheScanner)
{
    CPanelAgainstSim panel;
    std::string error;
    ASSERT_TRUE(panel.Start({PanelLink::Udp, PairOf(77, 50), {}}, error)) << error;
    ASSERT_TRUE(panel.CompleteStartUp());
    CStubUpdater updater;
    panel.System().SetUpdaterHandOver(&updater.HandOver());
    // A real archive whose directory at the end is overwritten.
    std::string archive = BuildImportArchive(panel.Root(), 2500);
    ASSERT_GT(archive.size(), 2500u);
    // A zip file ends with a 22-byte end record, preceded by its directory, so 60 bytes destroy
    // the record and reach into the directory. The length stays the same, so the block transfer
    // itself notices nothing.
    archive.replace(archive.size() - 60, 60, std::string(60, 'x'));
    const SimTransferResult result =
        WhileThePanelPumps(panel, [&] { return panel.Sim().ImportSettings(archive, 0x21); });
    // The transfer succeeds because the blocks arrive as sent; the damage comes to light only at
    // unpacking and is reported separately.
    ASSERT_TRUE(result.Ok()) << result.detail;
    ASSERT_TRUE(panel.Loop().PumpUntil([&] { return PanelSent(panel, "DSETWRST:1"); }));
    EXPECT_EQ(panel.Loop().ValuesOf(CmdId::SettingsImportDone), (std::vector<LPARAM>{4}));
    EXPECT_EQ(panel.System().Values().settingsTransfer.Read().state, 0);
    EXPECT_EQ(stubprogram::StubRecordLines(u"Updater", "start").size(), 0u);
    // After a failed import the panel has to keep running, with no Updater started and no unpacked
    // folder left.
    EXPECT_FALSE(QuitPosted(panel));
    EXPECT_FALSE(panel.Root().Exists(u"\\Temp\\Settings"));
}

TEST(EndToEndSettingsTransferConcurrent, AnExportThatFailsEndsTheTransferAndLaterReadsAreRefused)
{
    CPanelAgainstSim panel;
    std::string error;
    ASSERT_TRUE(panel.Start({PanelLink::Udp, PairOf(77, 51), {}}, error)) << error;
    ASSERT_TRUE(panel.CompleteStartUp());
    // The archive never reaches "\Temp\SettingExport.zip".
    platform::SetFsFaultHook([](platform::FsStep, WStringView path) {
        // The hook sees the path of a file step and fails those that end with this name, while
        // steps on other files go ahead.
        return path.ends_with(u"SettingExport.zip") ? platform::FsFault::Fail() : platform::FsFault::Proceed();
    });
    std::string archive;
    const SimTransferResult result =
        WhileThePanelPumps(panel, [&] { return panel.Sim().ExportSettings(archive, 30000); });
    // The hook is not tied to this panel. It is cleared before the first check that could leave
    // the test, so that it cannot affect later ones.
    platform::SetFsFaultHook({});
    EXPECT_EQ(result.status, SimTransferStatus::Refused) << result.detail;
    EXPECT_EQ(panel.Loop().ValuesOf(CmdId::SettingsExportDone), (std::vector<LPARAM>{4}));
    EXPECT_EQ(panel.System().Values().settingsTransfer.Read().state, 0);
    // With no transfer open, the query for the state and the read of the first block must both be
    // refused.
    for (const char* request : {"DSETRDST", "DSETRDBL:0"}) {
        const std::optional<SimFrame> answer = panel.Sim().Request(request);
        ASSERT_TRUE(answer.has_value()) << request;
        EXPECT_EQ(answer->Number(1), 504) << answer->raw;
    }
}

TEST(EndToEndSettingsTransferConcurrent, AnExportWorkerThatCannotStartEndsTheTransferAtOnce)
{
    CPanelAgainstSim panel;
    std::string error;
    PanelSetup setup{PanelLink::Udp, PairOf(77, 53), {}, {}};
    // Takes away the window handle, which makes the start of the export worker fail; the opening
    // request is still accepted.
    setup.noMainWindowHandle = true;
    ASSERT_TRUE(panel.Start(setup, error)) << error;
    const std::optional<SimFrame> open = panel.Sim().Request("DSETOPEN:0,0");
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->Number(1), 0) << open->raw;
    // Opening only marks the transfer as running. The worker's start is a separate step, made by
    // hand below.
    EXPECT_EQ(panel.System().Values().settingsTransfer.Read().state, 1);
    // What the main window does on the transfer's notification.
    panel.System().RunSettingsTransfer(true);
    // Checked with no pumping in between: the failed start must reset the state before the call
    // returns, or the scanner would go on waiting for an export that nobody makes.
    EXPECT_EQ(panel.System().Values().settingsTransfer.Read().state, 0);
    for (const char* request : {"DSETRDST", "DSETRDBL:0"}) {
        const std::optional<SimFrame> answer = panel.Sim().Request(request);
        ASSERT_TRUE(answer.has_value()) << request;
        EXPECT_EQ(answer->Number(1), 504) << answer->raw;
    }
}

TEST(EndToEndSettingsTransferConcurrent, TheScannerWaitsWhileAStickExportRuns)
{
    CPanelAgainstSim panel;
    std::string error;
    ASSERT_TRUE(panel.Start({PanelLink::Udp, PairOf(77, 52), {}}, error)) << error;
    ASSERT_TRUE(panel.CompleteStartUp());
    // The service technician exports; the stick arrives through the storage monitor.
    ASSERT_EQ(panel.System().LogOnService(), 1);
    ASSERT_TRUE(panel.Root().MakeFolder(u"\\Festplatte\\Updates"));
    ASSERT_TRUE(panel.Loop().PumpUntil([&] { return panel.System().Stick().index == 0; }));
    {
        // Holds the export at its step on "Info.txt", so the scanner's request certainly falls
        // into a running export. The gate lasts only for this block; its end lets the export go
        // on, which the wait below depends on.
        CGatedFileStep gate(u"Info.txt");
        panel.System().OnCommand(Cid::SettingsExport, nullptr, CommandNotify::Click);
        ASSERT_TRUE(gate.WaitUntilReached());
        const std::optional<SimFrame> answer = panel.Sim().Request("DSETOPEN:0,0");
        ASSERT_TRUE(answer.has_value());
        // Opening is refused with the same 504 that reads get when no transfer is open.
        EXPECT_EQ(answer->Number(1), 504) << answer->raw;
    }
    ASSERT_TRUE(panel.Loop().PumpUntil([&] { return !panel.Loop().ValuesOf(CmdId::SettingsExportDone).empty(); }));
    EXPECT_EQ(panel.Loop().ValuesOf(CmdId::SettingsExportDone), (std::vector<LPARAM>{3}));
    EXPECT_TRUE(panel.System().Stick().hasSettingZip);
    EXPECT_EQ(panel.System().Values().settingsTransfer.Read().state, 0);
}

}  // namespace
