/*
 * Feeds command-line strings through ParseCommandString into four option classes and compares the
 * resulting fields, then tests the splitter underneath. Each parse starts with a new options
 * object, because results build up in the object's fields. The parser's return value and the
 * option errors are separate channels: a wrong option still returns true and shows up in valid and
 * errorText, while an overlong line returns false.
 */
#include "updater/CFileAccessOptions.h"
#include "updater/CIpAddressOptions.h"
#include "updater/CSettingsOptions.h"
#include "updater/CUpdaterCommandLineInfo.h"
#include "updater/ParseCommandString.h"

#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

namespace {

// One command line with the complete state expected after it. The rows fill it by position, so a
// new field must be added at the same place in each row.
struct CommandLineRow {
    const char* name;
    const char16_t* text;
    bool window;
    bool restart;
    int newerOnly;
    int baseOnly;
    // The one flag that is 1 for an empty command line; -noip clears it.
    int ipAllowed;
    int linkLog;
    std::uint32_t restartValue;
    std::uint32_t pid;
};

TEST(UpdaterCommandLine, OptionsAndModes)
{
    // A non-zero reboot value turns on both window and restart mode, whereas /si turns on the
    // window and baseOnly without a restart. 16777216 is 1 << 24, so that row has bit 24 set and
    // no other. Words without a leading dash or slash change nothing, even when they spell an
    // option.
    const CommandLineRow rows[] = {
        {"nothing", u"", false, false, 0, 0, 1, 0, 0, 0},
        {"capital SI is ignored", u"-SI", false, false, 0, 0, 1, 0, 0, 0},
        {"slash si", u"/si", true, false, 0, 1, 1, 0, 0, 0},
        {"reboot 0 stays headless", u"-reboot:0", false, false, 0, 0, 1, 0, 0, 0},
        {"reboot 1", u"-reboot:1", true, true, 0, 0, 1, 0, 1, 0},
        {"reboot bit 24 alone", u"-reboot:16777216", true, true, 0, 0, 1, 0, 16777216, 0},
        {"ne prefix is new", u"-nexyz", false, false, 1, 0, 1, 0, 0, 0},
        {"noip and ludp", u"-noip -ludp", false, false, 0, 0, 0, 1, 0, 0},
        {"pid", u"-pid:4711", false, false, 0, 0, 1, 0, 0, 4711},
        {"unreadable pid leaves 0", u"-pid:x", false, false, 0, 0, 1, 0, 0, 0},
        {"pid beyond 32 bits leaves 0", u"-pid:4294967296", false, false, 0, 0, 1, 0, 0, 0},
        {"plain words ignored", u"si pid:3 reboot:1", false, false, 0, 0, 1, 0, 0, 0},
        {"quoted argument", u"\"-pid:12\" \"a b\" -reboot:7", true, true, 0, 0, 1, 0, 7, 12},
    };
    for (const CommandLineRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Must stay inside the loop, or values set by one row would leak into the next.
        CUpdaterCommandLineInfo info;
        // True even for rows whose options are ignored or unreadable, so the field checks below
        // carry the actual result.
        ASSERT_TRUE(ParseCommandString(row.text, info));
        EXPECT_EQ(info.UsesWindow(), row.window);
        EXPECT_EQ(info.IsRestartMode(), row.restart);
        EXPECT_EQ(info.newerOnly, row.newerOnly);
        EXPECT_EQ(info.baseOnly, row.baseOnly);
        EXPECT_EQ(info.ipChangeAllowed, row.ipAllowed);
        EXPECT_EQ(info.linkLog, row.linkLog);
        EXPECT_EQ(info.restartValue, row.restartValue);
        EXPECT_EQ(info.callerProcessId, row.pid);
    }
}

TEST(UpdaterCommandLine, AutomaticRestartIsARestartWithoutBit24)
{
    // Sets restartValue directly, which shows that both queries are computed from this field at
    // call time. 3 is non-zero without bit 24, so it is automatic; 0x01000003 adds the bit and is
    // not.
    CUpdaterCommandLineInfo info;
    info.restartValue = 0x00000003u;
    EXPECT_TRUE(info.IsAutomaticRestart());
    info.restartValue = 0x01000003u;
    EXPECT_FALSE(info.IsAutomaticRestart());
    // Bit 24 alone still restarts: one rule for worker and window, a non-zero value.
    info.restartValue = 0x01000000u;
    EXPECT_TRUE(info.IsRestartMode());
    EXPECT_FALSE(info.IsAutomaticRestart());
}

TEST(UpdaterCommandLine, ProgramFolderIsTheModulePathUpToItsLastBackslash)
{
    CUpdaterCommandLineInfo info;
    info.SetProgramFolderFromModule(u"\\Windows\\Updater.exe");
    EXPECT_EQ(info.programFolder, u"\\Windows\\");
    // The same object is used again on purpose: an empty module path must clear the folder set
    // above, not keep it.
    info.SetProgramFolderFromModule(u"");
    EXPECT_EQ(info.programFolder, u"");
}

TEST(ParseCommandString, SplitsAtBlanksAndTabsKeepingQuotedBlanks)
{
    // Quotes group characters and are then dropped, so "a b"c joins into the single argument a bc.
    // An empty pair of quotes still yields an empty argument, while runs of blanks yield none.
    EXPECT_EQ(SplitCommandString(u"  -r\t*.*  \"a b\"c \"\" "), (std::vector<WString>{u"-r", u"*.*", u"a bc", u""}));
    // A backslash before the closing quote is an ordinary character, unlike in the usual C runtime
    // rules. Otherwise a quoted folder path ending in a backslash would swallow the quote and the
    // x after it.
    EXPECT_EQ(SplitCommandString(u"\"\\Temp\\My Dir\\\" x"), (std::vector<WString>{u"\\Temp\\My Dir\\", u"x"}));
    EXPECT_TRUE(SplitCommandString(u" \t ").empty());
}

TEST(ParseCommandString, RefusesALineOverTheLimitInsteadOfCuttingIt)
{
    CFileAccessOptions fits;
    // The suffix has three characters, so this line is exactly kMaxCommandLine long and is
    // accepted.
    ASSERT_TRUE(ParseCommandString(WString(kMaxCommandLine - 3, u'a') + u" -r", fits));
    EXPECT_EQ(fits.recursive, 1);
    CFileAccessOptions over;
    // One character over the limit. The long word would have become the pattern, so the empty
    // pattern below shows that nothing was handed to the options before the refusal.
    EXPECT_FALSE(ParseCommandString(WString(kMaxCommandLine - 2, u'a') + u" -r", over));
    EXPECT_EQ(over.recursive, 0);
    EXPECT_EQ(over.pattern, u"");
}

TEST(FileAccessOptions, EachOptionAndError)
{
    struct Row {
        const char16_t* text;
        int valid;
        const char16_t* error;
    };
    // Letter case counts for -r and for the command words, but -HELP is accepted. One plain word
    // is the pattern; a second one is an error. In the last row the message still names bad
    // although -y follows, so the first error is kept.
    const Row rows[] = {
        {u"-r -d /s -cr -cn -HELP -? -c:copy *.txt", 1, u""},
        {u"-c:Copy", 0, u"FileAccess Error: Unknown command: Copy"},
        {u"-x", 0, u"FileAccess Error: Unknown parameter: x"},
        {u"-R", 0, u"FileAccess Error: Unknown parameter: R"},
        {u"*.a *.b", 0, u"FileAccess Error: Unknown parameter: *.b"},
        {u"-c:move -c:bad -y", 0, u"FileAccess Error: Unknown command: bad"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.text));
        CFileAccessOptions options;
        ASSERT_TRUE(ParseCommandString(row.text, options));
        EXPECT_EQ(options.valid, row.valid);
        EXPECT_EQ(options.errorText, row.error);
    }
    // Checks the individual fields, which the table above leaves out; there only valid and
    // errorText are compared.
    CFileAccessOptions all;
    ASSERT_TRUE(ParseCommandString(u"-r -d /s -cr -cn -help -c:delete *.txt", all));
    EXPECT_EQ(all.recursive, 1);
    EXPECT_EQ(all.removeFolders, 1);
    EXPECT_EQ(all.sFlag, 1);
    EXPECT_EQ(all.failIfExists, 0);
    EXPECT_EQ(all.newerOnly, 1);
    EXPECT_EQ(all.help, 1);
    EXPECT_EQ(all.operation, FileOperation::Delete);
    EXPECT_EQ(all.pattern, u"*.txt");
}

TEST(IpAddressOptions, AddressesMustBeDottedIpv4)
{
    CIpAddressOptions good;
    ASSERT_TRUE(ParseCommandString(u"-i:192.0.2.5 /s:255.255.255.0 -g:192.0.2.1 -d:0", good));
    EXPECT_EQ(good.valid, 1);
    EXPECT_EQ(good.address, u"192.0.2.5");
    EXPECT_EQ(good.subnetMask, u"255.255.255.0");
    EXPECT_EQ(good.gateway, u"192.0.2.1");
    EXPECT_EQ(good.dhcp, 0);

    // An address needs four parts and nothing after them, so a host name, three parts or a
    // trailing ;x are refused. For an unknown option the message repeats everything behind the
    // dash, including the value.
    const std::pair<const char16_t*, const char16_t*> bad[] = {
        {u"-i:192.0.2", u"IpAddress Error: Invalid address: 192.0.2"},
        {u"-g:host.example", u"IpAddress Error: Invalid address: host.example"},
        {u"-s:1.2.3.4;x", u"IpAddress Error: Invalid address: 1.2.3.4;x"},
        {u"-x:1", u"IpAddress Error: Unknown parameter: x:1"},
        {u"plain", u"IpAddress Error: Unknown parameter: plain"},
    };
    for (const auto& [text, error] : bad) {
        CIpAddressOptions options;
        ASSERT_TRUE(ParseCommandString(text, options));
        EXPECT_EQ(options.valid, 0);
        EXPECT_EQ(options.errorText, error);
    }
    CIpAddressOptions unreadable;
    ASSERT_TRUE(ParseCommandString(u"-d:x", unreadable));
    // -1 keeps an unreadable number apart from an explicit 0, which the first case reads as 0.
    EXPECT_EQ(unreadable.dhcp, -1);
}

TEST(SettingsOptions, OperationWordsIgnoreCase)
{
    // Unlike the file commands, where Copy is refused, these words match in upper, lower and mixed
    // case.
    const std::pair<const char16_t*, SettingsOperation> words[] = {
        {u"-c:WRITE_ALWAYS", SettingsOperation::WriteAlways},
        {u"-c:write_modify", SettingsOperation::WriteModify},
        {u"-c:Write_New", SettingsOperation::WriteNew},
        {u"-c:remove", SettingsOperation::Remove},
    };
    for (const auto& [text, operation] : words) {
        CSettingsOptions options;
        ASSERT_TRUE(ParseCommandString(text, options));
        EXPECT_EQ(options.valid, 1);
        EXPECT_EQ(options.operation, operation);
    }
    CSettingsOptions keyed;
    // The quotes enclose the whole argument, option letter included, so the blank stays part of
    // the value.
    ASSERT_TRUE(ParseCommandString(u"-l:Key.Name \"-v:a value\"", keyed));
    EXPECT_EQ(keyed.key, u"Key.Name");
    EXPECT_EQ(keyed.value, u"a value");

    CSettingsOptions badWord;
    // The beginning of a valid word is not enough: write is refused although three operations
    // start with it.
    ASSERT_TRUE(ParseCommandString(u"-c:write", badWord));
    EXPECT_EQ(badWord.errorText, u"Settings Error: Unknown command: write");
    CSettingsOptions badParameter;
    ASSERT_TRUE(ParseCommandString(u"-k:x", badParameter));
    EXPECT_EQ(badParameter.errorText, u"Settings Error: Unknown parameter: k:x");
}

}  // namespace
