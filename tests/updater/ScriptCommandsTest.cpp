/*
 * Runs the updater's script commands against a temporary root and checks what they leave behind:
 * files, registry values, started programs and the lines reported to a recording host. Some tests
 * go through CScriptCommands::RunCommand with a filled block, others call the function behind a
 * command directly and check its result of 1 for success or 0 for failure. Faults, platform
 * functions and the network adapter are replaced by hooks and fakes. The hooks are shared by the
 * whole process, so they are taken out again after each test.
 */
#include "updater/CScriptCommands.h"
#include "updater/RunIpAddress.h"
#include "updater/RunSettings.h"
#include "updater/RunShell.h"

#include "UpdaterFakes.h"
#include "support/TempRoot.h"

#include "foundation/files/CConfigFile.h"
#include "platform/fs/FaultInjection.h"
#include "platform/sys/CRegistryKey.h"
#include "platform/sys/PlatformHooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using updatertest::RecordingHost;
using updatertest::Utf8;
namespace fs = std::filesystem;

class ScriptCommandsTest : public TempRootTest {
protected:
    void TearDown() override
    {
        // A hook left in place would reach into the next test. The platform hooks are also
        // registered by pointer to a local object of a test, which is gone once that test has
        // returned.
        platform::SetFsFaultHook({});
        platform::SetFsReadFaultHook({});
        platform::SetPlatformHooks(nullptr);
    }
    // A program of the root: a shell script that appends its arguments to "<root>/ran.txt".
    void MakeProgram(WStringView panelPath, const std::string& body = "echo \"$@\" >> \"$BRINDLEWICK_ROOT/ran.txt\"\n")
    {
        // The first line lets the host start the file as a script although it is named .exe. A
        // failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(m_root.MakeFile(panelPath, "#!/bin/sh\n" + body));
        // The file needs the execute permission before the host can start it.
        fs::permissions(m_root.HostPathOf(panelPath), fs::perms::owner_all);
    }
    // A missing file reads as empty text, the same as when no program has written anything.
    std::string Ran() const { return m_root.ReadFile(u"\\ran.txt").value_or(""); }

    RecordingHost m_host;
};

// Only the source is required. The default of 0 for waitForClose is not "do not wait": Shell turns
// it into an endless wait.
CScriptBlock Block(WString source, WString commandLine = {}, std::int32_t waitForClose = 0)
{
    CScriptBlock block;
    block.source = std::move(source);
    block.commandLine = std::move(commandLine);
    block.waitForClose = waitForClose;
    return block;
}

TEST_F(ScriptCommandsTest, ShellStartsARelativeSourceFromTheScriptFolderAndWaitsAsTold)
{
    MakeProgram(u"\\Festplatte\\Updates\\tool.exe");
    // This program is started without a wait, so it writes nothing; otherwise its output could
    // land in ran.txt at any moment of the check below.
    MakeProgram(u"\\Festplatte\\Updates\\quiet.exe", "exit 0\n");
    CScriptCommands commands(m_host, {});
    const WStringView base = u"\\Festplatte\\Updates\\";
    // The bare name is joined to the base folder, while the next call gives a full path. The
    // quotes group "b c" into one argument and are gone when the program echoes it.
    EXPECT_EQ(commands.RunCommand(ScriptCommand::Shell, Block(u"tool.exe", u"-a \"b c\"", 0), base),
              ScriptResult::Success);
    EXPECT_EQ(commands.RunCommand(ScriptCommand::Shell, Block(u"\\Festplatte\\Updates\\tool.exe", u"x", 2500), base),
              ScriptResult::Success);
    EXPECT_EQ(commands.RunCommand(ScriptCommand::Shell, Block(u"quiet.exe", u"y", -1), base), ScriptResult::Success);
    // A waitForClose of 0 becomes an infinite wait and 2500 is passed on as it is. The third call,
    // with -1, asks for no wait and so leaves no entry.
    EXPECT_EQ(m_host.waits, (std::vector<std::int32_t>{platform::kInfinite, 2500}));
    // The first two ended before the command returned.
    EXPECT_EQ(Ran(), "-a b c\nx\n");
    EXPECT_TRUE(m_host.Lines().empty());
}

TEST_F(ScriptCommandsTest, ShellFailures)
{
    ASSERT_TRUE(m_root.MakeFolder(u"\\Temp"));
    CScriptCommands commands(m_host, {});
    EXPECT_EQ(commands.RunCommand(ScriptCommand::Shell, Block(u""), u"\\Temp\\"), ScriptResult::Failure);
    EXPECT_EQ(commands.RunCommand(ScriptCommand::Shell, Block(u"missing.exe"), u"\\Temp\\"), ScriptResult::Failure);
    // An empty source is caught before a process is tried and has no error code. The missing
    // program gives code 2, file not found, printed as eight hex digits.
    EXPECT_EQ(m_host.Lines(), (std::vector<std::string>{"Can't create process: Source is empty.",
                                                        "[00000002] Can't create process: \\Temp\\missing.exe"}));
}

TEST_F(ScriptCommandsTest, ShellWaitEndsOnAStopRequest)
{
    // With exec the sleep takes the place of the shell, so the process being waited for is the
    // sleeper itself.
    MakeProgram(u"\\Temp\\sleeper.exe", "exec sleep 2\n");
    // The stop is already set when the wait begins, so an infinite wait has to end through it.
    // Giving up the wait still counts as success, since the program was started.
    m_host.stop = true;
    EXPECT_EQ(RunShell(m_host, u"\\Temp\\sleeper.exe", u"", 0), 1);
    EXPECT_EQ(m_host.waits, std::vector<std::int32_t>{platform::kInfinite});
}

// Calibrate is static so that its address can be used without an object. The count and the result
// must then be static too, and they keep their values between tests.
struct TouchStandIn {
    static inline int calls = 0;
    static inline std::int32_t result = 1;
    static std::int32_t Calibrate()
    {
        ++calls;
        return result;
    }
};

TEST_F(ScriptCommandsTest, TouchCalibrateWithAndWithoutF)
{
    CScriptCommands commands(m_host, {});
    // Opens the key anew on each call, so it sees what the command has stored. A missing key and a
    // missing value both give nullopt.
    auto isFlushed = [] {
        auto key = platform::CRegistryKey::Open(kTouchKey);
        return key ? key.value.QueryDword(u"IsFlushed") : std::nullopt;
    };
    // Without "-f": a missing or 0 IsFlushed becomes 1; 1 stays.
    EXPECT_EQ(commands.RunCommand(ScriptCommand::TouchCalibrate, Block(u""), u"\\"), ScriptResult::None);
    EXPECT_EQ(isFlushed(), 1u);
    // Puts the value back to 0, as a 1 left from the first run would hide a command that does
    // nothing.
    ASSERT_EQ(platform::CRegistryKey::Open(kTouchKey).value.SetDword(u"IsFlushed", 0), 0u);
    RunTouchCalibrate(u"");
    EXPECT_EQ(isFlushed(), 1u);

    // With "-f": the platform function when there is one; the value is left alone.
    ASSERT_EQ(platform::CRegistryKey::Open(kTouchKey).value.SetDword(u"IsFlushed", 0), 0u);
    RunTouchCalibrate(u"-x -f");  // no such function on this host
    platform::PlatformHooks hooks;
    hooks.touchCalibrate = &TouchStandIn::Calibrate;
    platform::SetPlatformHooks(&hooks);
    // Tries both answers of the function; neither 0 nor 1 may lead to a write of IsFlushed.
    TouchStandIn::result = 0;
    RunTouchCalibrate(u"-f");
    TouchStandIn::result = 1;
    EXPECT_EQ(commands.RunCommand(ScriptCommand::TouchCalibrate, Block(u"", u"-f"), u"\\"), ScriptResult::None);
    // Two calls, not three: the first "-f" run came before the hooks were registered.
    EXPECT_EQ(TouchStandIn::calls, 2);
    EXPECT_EQ(isFlushed(), 0u);
}

// Stands in for the network driver: it counts the opens, keeps the names it was asked to rebind
// and answers with results chosen by the test.
class FakeAdapter : public INetworkAdapter {
public:
    bool Open() override
    {
        ++opens;
        return openResult;
    }
    platform::Win32Error Rebind(WStringView adapterName) override
    {
        rebinds.push_back(Utf8(adapterName));
        return rebindResult;
    }
    void Close() override {}
    bool openResult = true;
    platform::Win32Error rebindResult = 0;
    int opens = 0;
    std::vector<std::string> rebinds;
};

class IpAddressTest : public ScriptCommandsTest {
protected:
    // Writes a registry holding just the adapter's section, so a value left out of the text is
    // absent for the command.
    void WriteRegistry(const std::string& values)
    {
        ASSERT_TRUE(m_root.MakeFile(u"\\.system\\Registry.txt", "[Comm\\DM9CE1\\Parms\\TcpIp]\n" + values));
    }
    // An absent value gives nullopt, which keeps it apart from one that is present but empty.
    std::optional<WString> Text(WStringView name)
    {
        return platform::CRegistryKey::Open(kAdapterKey).value.QueryString(name);
    }
    FakeAdapter m_adapter;
};

TEST_F(IpAddressTest, WritesOnlyChangedExistingValuesAndRebindsOnce)
{
    WriteRegistry("\"EnableDHCP\"=dword:00000001\n\"IpAddress\"=\"192.0.2.5\"\n\"Subnetmask\"=\"255.255.255.0\"\n");
    EXPECT_EQ(RunIpAddress(m_host, u"-i:192.0.2.5 -s:255.255.255.0", m_adapter), 1);
    EXPECT_EQ(m_adapter.opens, 0);  // nothing differed: no write, no rebind

    // Three of the four values exist and differ, so they are written, yet the adapter is rebound
    // once for all of them. The gateway has no entry in the registry and is passed over.
    EXPECT_EQ(RunIpAddress(m_host, u"-d:0 -i:192.0.2.9 -g:192.0.2.1 -s:255.255.0.0", m_adapter), 1);
    EXPECT_EQ(m_adapter.rebinds, std::vector<std::string>{"DM9CE1"});
    auto key = platform::CRegistryKey::Open(kAdapterKey).value;
    EXPECT_EQ(key.QueryDword(u"EnableDHCP"), 0u);
    EXPECT_EQ(Text(u"IpAddress"), u"192.0.2.9");
    EXPECT_EQ(Text(u"Subnetmask"), u"255.255.0.0");
    EXPECT_EQ(Text(u"DefaultGateway"), std::nullopt);  // absent values are not created
    // The events were not cleared between the two calls, so the first one belongs to the run that
    // changed nothing: the status is shown even then.
    EXPECT_EQ(m_host.events.front(), "status: IpAddress ...");
}

TEST_F(IpAddressTest, ValuesCompareWhole)
{
    // The stored text begins with the very address that is set. A comparison of only the first
    // characters would find no difference and leave the extra text in place.
    WriteRegistry("\"IpAddress\"=\"192.0.2.5 and more text beyond twenty\"\n");
    EXPECT_EQ(RunIpAddress(m_host, u"-i:192.0.2.5", m_adapter), 1);
    EXPECT_EQ(Text(u"IpAddress"), u"192.0.2.5");
    EXPECT_EQ(m_adapter.rebinds.size(), 1u);
}

TEST_F(IpAddressTest, Failures)
{
    struct Row {
        const char* name;
        bool open;
        platform::Win32Error rebind;
        const char16_t* options;
        int result;
        std::string line;
    };
    const Row rows[] = {
        {"adapter cannot open", false, 0, u"-i:192.0.2.7", 0, "Failed to open NDIS Handle"},
        {"rebind fails", true, 31, u"-i:192.0.2.8", 0, "DeviceIoControl::IOCTL_NDIS_REBIND_ADAPTER failed 31"},
        {"invalid address", true, 0, u"-i:192.0.2.300", 0, "IpAddress Error: Invalid address: 192.0.2.300"},
        {"unknown parameter", true, 0, u"-x", 0, "IpAddress Error: Unknown parameter: x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_adapter.openResult = row.open;
        m_adapter.rebindResult = row.rebind;
        // Drops the lines of the row before, so the comparison covers this row alone.
        m_host.events.clear();
        EXPECT_EQ(RunIpAddress(m_host, row.options, m_adapter), row.result);
        EXPECT_EQ(m_host.Lines(), std::vector<std::string>{row.line});
    }
}

TEST_F(IpAddressTest, AMissingKeySucceedsAndAFailedWriteFails)
{
    // This registry has another section but not the adapter's. There is nothing to change on such
    // a device, which counts as success.
    ASSERT_TRUE(m_root.MakeFile(u"\\.system\\Registry.txt", "[HARDWARE\\DEVICEMAP\\TOUCH]\n"));
    EXPECT_EQ(RunIpAddress(m_host, u"-i:192.0.2.7", m_adapter), 1);
    EXPECT_EQ(m_adapter.opens, 0);

    // The value has to exist and differ, otherwise no write would be tried and the fault below
    // would not be met.
    WriteRegistry("\"IpAddress\"=\"192.0.2.5\"\n");
    // The registry's temporary file cannot be made: the write fails.
    ASSERT_TRUE(m_root.MakeFolder(u"\\.system\\Registry.txt.tmp"));
    EXPECT_EQ(RunIpAddress(m_host, u"-i:192.0.2.7", m_adapter), 0);
    // Code 0x1D is 29, a write fault. The failure ends the command before the adapter is opened,
    // so no rebind follows.
    EXPECT_EQ(m_host.Lines(), std::vector<std::string>{"[0000001D] Can't write: IpAddress"});
    EXPECT_EQ(m_adapter.opens, 0);
}

TEST_F(IpAddressTest, RefusedWithNoip)
{
    WriteRegistry("\"IpAddress\"=\"192.0.2.5\"\n");
    ScriptCommandSeams seams;
    // The commands get the fake adapter, so even a wrongly allowed change would not touch a real
    // one.
    seams.adapter = &m_adapter;
    CScriptCommands commands(m_host, {.ipChangeAllowed = false}, seams);
    // The refusal gives None rather than Failure, so a script that is refused follows neither of
    // its gotos.
    EXPECT_EQ(commands.RunCommand(ScriptCommand::IpAddress, Block(u"", u"-i:192.0.2.9"), u"\\"), ScriptResult::None);
    EXPECT_EQ(m_host.Lines(), std::vector<std::string>{"Change IP is not allowed."});
    EXPECT_EQ(Text(u"IpAddress"), u"192.0.2.5");
}

TEST_F(ScriptCommandsTest, SettingsOperationsWithTheKeyPresentAndAbsent)
{
    struct Row {
        const char16_t* options;
        bool present;
        std::optional<std::string> after;  // the key's value afterwards
    };
    // Each command runs with the key there and with it missing. write_modify needs the key and
    // write_new needs its absence; where that does not hold, the file stays as it was, but the
    // result is still 1.
    const Row rows[] = {
        {u"-c:write_always -l:Key -v:new", true, "new"}, {u"-c:write_always -l:Key -v:new", false, "new"},
        {u"-c:write_modify -l:Key -v:new", true, "new"}, {u"-c:write_modify -l:Key -v:new", false, std::nullopt},
        {u"-c:write_new -l:Key -v:new", true, "old"},    {u"-c:write_new -l:Key -v:new", false, "new"},
        {u"-c:remove -l:Key", true, std::nullopt},       {u"-c:remove -l:Key", false, std::nullopt},
    };
    const WString path(kInstallationSettingsPath);
    for (const Row& row : rows) {
        SCOPED_TRACE(Utf8(row.options) + (row.present ? " present" : " absent"));
        // Writes the file again for every row, since the row before may have changed or removed
        // the key.
        ASSERT_TRUE(m_root.MakeFile(path, row.present ? "Other=1\r\nKey=old\r\n" : "Other=1\r\n"));
        EXPECT_EQ(RunSettings(m_host, row.options), 1);
        // Reads the file through a new object, so the check sees what was saved and not what the
        // command held in memory.
        CConfigFile file(path, ProgramFlavor::Updater);
        WString value;
        EXPECT_EQ(file.GetText(u"Key", value) ? std::optional<std::string>(Utf8(value)) : std::nullopt, row.after);
        // The other key must come through every command, including remove.
        EXPECT_EQ(file.GetTextDefault(u"Other", u""), u"1");
    }
    EXPECT_TRUE(m_host.Lines().empty());
}

TEST_F(ScriptCommandsTest, SettingsFailures)
{
    const WString path(kInstallationSettingsPath);
    ASSERT_TRUE(m_root.MakeFile(path, "Key=old\r\n"));
    // Lets every step pass except the write, so the file is read and changed normally and only
    // saving fails. The line shows this as 0x70, which is 112, disk full.
    platform::SetFsFaultHook([](platform::FsStep step, WStringView) {
        return step == platform::FsStep::Write ? platform::FsFault::Fail(platform::ERROR_DISK_FULL)
                                               : platform::FsFault::Proceed();
    });
    EXPECT_EQ(RunSettings(m_host, u"-c:write_always -l:Key -v:new"), 0);
    // Without the hook the next two failures can come only from their options: a missing key and
    // an unknown command.
    platform::SetFsFaultHook({});
    EXPECT_EQ(RunSettings(m_host, u"-c:write_always -v:new"), 0);
    EXPECT_EQ(RunSettings(m_host, u"-c:rename -l:Key"), 0);
    EXPECT_EQ(m_host.Lines(),
              (std::vector<std::string>{"[00000070] Can't save: \\NandFlash\\Brindlewick\\Settings.txt",
                                        "Settings Error: No key given.", "Settings Error: Unknown command: rename"}));
    EXPECT_EQ(m_root.ReadFile(path), "Key=old\r\n");
}

// A file that is there but cannot be read is not replaced by one holding only the command's key;
// a missing file is created with it.
TEST_F(ScriptCommandsTest, SettingsOverAFileThatCannotBeReadFailAndLeaveIt)
{
    const WString path(kInstallationSettingsPath);
    ASSERT_TRUE(m_root.MakeFile(path, "Other=1\r\nKey=old\r\n"));
    // Each read now fails with 0x1E, which is 30, although the file exists.
    platform::SetFsReadFaultHook([](WStringView) { return platform::ERROR_READ_FAULT; });
    // write_new uses a key the file does not have. If the failed read were taken for an empty
    // file, this is the case that would save one line over both old ones.
    for (const char16_t* options : {u"-c:write_always -l:Key -v:new", u"-c:write_modify -l:Key -v:new",
                                    u"-c:write_new -l:New -v:new", u"-c:remove -l:Key"}) {
        SCOPED_TRACE(Utf8(options));
        EXPECT_EQ(RunSettings(m_host, options), 0);
    }
    platform::SetFsReadFaultHook({});
    EXPECT_EQ(m_host.Lines(),
              std::vector<std::string>(4, "[0000001E] Can't read: \\NandFlash\\Brindlewick\\Settings.txt"));
    EXPECT_EQ(m_root.ReadFile(path), "Other=1\r\nKey=old\r\n");

    // A file that is not there counts as an empty one, so write_new may create it and reports
    // nothing; the count below stays at 4.
    ASSERT_TRUE(fs::remove(m_root.HostPathOf(path)));
    EXPECT_EQ(RunSettings(m_host, u"-c:write_new -l:Key -v:new"), 1);
    EXPECT_EQ(CConfigFile(path, ProgramFlavor::Updater).GetTextDefault(u"Key", u""), u"new");
    EXPECT_EQ(m_host.Lines().size(), 4u);
}

TEST_F(ScriptCommandsTest, UpdateDisplayAndScannerRefuseAnEmptySource)
{
    CScriptCommands commands(m_host, {});
    CScriptBlock block;
    EXPECT_EQ(commands.RunCommand(ScriptCommand::UpdateDisplay, block, u"\\"), ScriptResult::Failure);
    // With the source filled in, the check gets as far as the destination, which is still empty.
    block.source = u"panel.upd";
    EXPECT_EQ(commands.RunCommand(ScriptCommand::UpdateDisplay, block, u"\\"), ScriptResult::Failure);
    // The block is used again, so the source must be emptied before the scanner command can refuse
    // it.
    block.source.clear();
    EXPECT_EQ(commands.RunCommand(ScriptCommand::UpdateScanner, block, u"\\"), ScriptResult::Failure);
    EXPECT_EQ(m_host.Lines(), (std::vector<std::string>{"Can't update display: Source is empty.",
                                                        "Can't update display: Destination is empty.",
                                                        "Can't update scanner: Source is empty."}));
    // None of the failures before may ask for a break; only the Break command does, and it reports
    // that through this flag while its result is None.
    EXPECT_FALSE(commands.BreakRequested());
    EXPECT_EQ(commands.RunCommand(ScriptCommand::Break, block, u"\\"), ScriptResult::None);
    EXPECT_TRUE(commands.BreakRequested());
}

}  // namespace
