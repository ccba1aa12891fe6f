// The restart script that the main program writes after a settings import, run by the Updater's
// own interpreter and FileAccess command: the program folder afterwards holds what the import
// brought and nothing stale of those kinds.

#include "core/RestartScript.h"
#include "updater/CScriptCommands.h"
#include "updater/CScriptInterpreter.h"
#include "updater/UpdateScript.h"

#include "foundation/files/CTextFile.h"
#include "platform/fs/FileSearch.h"
#include "platform/text/Encoding.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Both prefixes end in a backslash because the tests append relative names to them directly, such
// as "Users\\Anna\\DataProfile_08.prf.1".
const WString kProgram = u"\\NandFlash\\Brindlewick\\";
const WString kImport = u"\\Temp\\Settings\\";

// Lets the interpreter run unattended: questions get kAnswerNo, waits return 0 at once and a stop
// is never requested. Only the text passed to PostLine is kept, as UTF-8 so that a failing check
// can print it.
class LineHost final : public IUpdateHost {
public:
    void PostStatus(WStringView) override {}
    void PostLine(WStringView line) override { lines.push_back(platform::WideToUtf8(line)); }
    void PostProgress(WStringView, int, int) override {}
    int AskQuestion(WStringView, WStringView, bool) override { return kAnswerNo; }
    int WaitForObject(std::int32_t, const platform::WaitItem&) override { return 0; }
    bool IsStopRequested() const override { return false; }
    std::vector<std::string> lines;
};

// Every file under a folder, relative to it, with its bytes.
void Collect(WStringView base, const WString& relative, std::map<std::string, std::string>& out, const TempRoot& root)
{
    // A folder that cannot be listed adds nothing to `out`, so it looks the same as an empty one.
    auto entries = platform::FindFiles(WString(base) + relative + u"*.*");
    if (!entries)
        return;
    for (const platform::FileEntry& entry : entries.value) {
        // The recursion carries the path down in `relative`: "" becomes "Users\\", then
        // "Users\\Anna\\", which prefixes the key of each file there. Folders get no entry of
        // their own, so one left empty does not show in the result. An unreadable file is entered
        // as "?", which keeps it distinct from a missing one.
        if (entry.isFolder)
            Collect(base, relative + entry.name + u"\\", out, root);
        else
            out[platform::WideToUtf8(relative + entry.name)] =
                root.ReadFile(WString(base) + relative + entry.name).value_or("?");
    }
}

TEST(RestartScriptRun, TheUpdaterInstallsWhatTheImportBrought)
{
    // Declared before any file call: FindFiles and the writer's Save are given no root and work in
    // the current one.
    TempRoot root;
    const std::vector<WString> panel = {
        u"DataProfile_00.prf.1",
        u"DataProfile_05.prf.1",
        u"DataUser.dat.1",
        u"DataUser.dat.2",
        u"DataSystem.dat.1",
        u"Users\\Anna\\DataProfile_08.prf.1",
        u"Users\\Anna\\DataProfile_09.prf.1",
        u"Users\\Bert\\DataProfile_08.prf.1",
        u"Users\\Bert\\Old\\Notes.txt",
        u"Settings.txt",
    };
    // Overlaps the panel's files only in part: DataProfile_00.prf.1 is on both sides,
    // DataProfile_05.prf.1 only on the panel, DataProfile_00.prf.2 only here.
    const std::vector<WString> imported = {
        u"DataProfile_00.prf.1",
        u"DataProfile_00.prf.2",
        u"DataUser.dat.1",
        u"DataSystem.dat.1",
        u"DataSystem.dat.2",
        u"Users\\Anna\\DataProfile_08.prf.1",
        u"Info.txt",
    };
    // The "old:" and "new:" prefixes show which side a surviving file came from, which its name
    // alone could not for files present on both.
    for (const WString& f : panel)
        ASSERT_TRUE(root.MakeFile(kProgram + f, "old:" + platform::WideToUtf8(f)));
    for (const WString& f : imported)
        ASSERT_TRUE(root.MakeFile(kImport + f, "new:" + platform::WideToUtf8(f)));

    CTextFile writer;
    // Built once both trees are on disk, as ListRestartFolders is passed no folders and has to
    // find them itself.
    writer.Insert(BuildRestartScript(kRestoreBlocks, ListRestartFolders()));
    ASSERT_TRUE(writer.Save(u"\\Temp\\ReBoot.txt", TextEncoding::Utf16Le, true));

    UpdateScript script;
    ASSERT_TRUE(LoadUpdateScript(true, script));
    LineHost host;
    CScriptCommands commands(host, {});
    CScriptInterpreter interpreter(host, commands, false);
    EXPECT_EQ(interpreter.Run(script.text, script.baseFolder), ScriptEnd::Finished);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(host.lines.empty()) << host.lines.front();

    std::map<std::string, std::string> after;
    Collect(kProgram, u"", after, root);
    // Compared as a whole map, so a stale file left behind fails as surely as a missing one.
    // Settings.txt keeps its old bytes, Info.txt is not brought over, and nothing of Bert's folder
    // remains, Old\\Notes.txt included.
    const std::map<std::string, std::string> expected = {
        {"DataProfile_00.prf.1", "new:DataProfile_00.prf.1"},
        {"DataProfile_00.prf.2", "new:DataProfile_00.prf.2"},
        {"DataUser.dat.1", "new:DataUser.dat.1"},
        {"DataSystem.dat.1", "new:DataSystem.dat.1"},
        {"DataSystem.dat.2", "new:DataSystem.dat.2"},
        {"Users\\Anna\\DataProfile_08.prf.1", "new:Users\\Anna\\DataProfile_08.prf.1"},
        {"Settings.txt", "old:Settings.txt"},
    };
    EXPECT_EQ(after, expected);
}

TEST(RestartScriptRun, AFolderNameThatReadsAsATokenIsLeftAloneRatherThanWideningTheDeletion)
{
    // The Updater replaces "%(...)" in every value: a deletion of "Users\%()\" would run on the
    // whole users folder, the user folders just imported included.
    TempRoot root;
    ASSERT_TRUE(root.MakeFile(kProgram + u"Users\\%()\\DataProfile_08.prf.1", "old"));
    ASSERT_TRUE(root.MakeFile(kProgram + u"Users\\Bert%(pid)\\DataProfile_08.prf.1", "old"));
    // The ordinary counterpart to the two folders above: its removal shows that the script still
    // deletes stale user folders.
    ASSERT_TRUE(root.MakeFile(kProgram + u"Users\\Bert\\DataProfile_08.prf.1", "old"));
    ASSERT_TRUE(root.MakeFile(kImport + u"Users\\Anna\\DataProfile_08.prf.1", "new"));

    const WString text = BuildRestartScript(kRestoreBlocks, ListRestartFolders());
    // Checks the script text itself, before the run, so a token is caught even if its replacement
    // happened to do no harm.
    EXPECT_EQ(text.find(u"%("), WString::npos) << platform::WideToUtf8(text);
    CTextFile writer;
    writer.Insert(text);
    ASSERT_TRUE(writer.Save(u"\\Temp\\ReBoot.txt", TextEncoding::Utf16Le, true));
    UpdateScript script;
    ASSERT_TRUE(LoadUpdateScript(true, script));
    LineHost host;
    CScriptCommands commands(host, {});
    CScriptInterpreter interpreter(host, commands, false);
    EXPECT_EQ(interpreter.Run(script.text, script.baseFolder), ScriptEnd::Finished);

    std::map<std::string, std::string> after;
    Collect(kProgram, u"", after, root);
    // Both folders with "%(" in their names keep their old file, Anna's import is in place, and
    // only plain Bert is gone.
    const std::map<std::string, std::string> expected = {
        {"Users\\%()\\DataProfile_08.prf.1", "old"},
        {"Users\\Anna\\DataProfile_08.prf.1", "new"},
        {"Users\\Bert%(pid)\\DataProfile_08.prf.1", "old"},
    };
    EXPECT_EQ(after, expected);
}

}  // namespace
