/*
 * Feeds script texts to CScriptInterpreter and compares the full order of what happens with a
 * list. Lines of key and value fill a block, a Run line passes the block to the runner and clears
 * it, and the runner's answer decides whether the script goes on or jumps to a label. No real
 * command runs here: a recording runner gives prepared answers and notes its calls among the
 * host's events, so runs, reported lines and questions form one sequence. The later tests look at
 * how a script ends, at stop requests and at the base folder.
 */
#include "updater/CScriptInterpreter.h"

#include "UpdaterFakes.h"

#include "platform/sys/CProcess.h"

#include <gtest/gtest.h>

namespace {

using updatertest::RecordingHost;
using updatertest::RecordingRunner;

// One script with the answers it gets and the events it must cause. A row without results gets an
// answer that follows no OnSuccess.Goto, as the row about clearing the block shows.
struct InterpreterRow {
    const char* name;
    const char16_t* script;
    std::vector<ScriptResult> results;  // the runner's answers, in order
    std::vector<std::string> expected;  // runs, lines and questions, in order
    // Set for a run with -si, where a block marked BaseUpdaterOnly is passed over: its question is
    // not asked, its command does not run and neither goto is taken.
    bool baseOnly = false;
    int answer = kAnswerYes;
};

// The process number differs from run to run, so the expected text for %(pid) is built when the
// tests start.
const std::string kPid = std::to_string(platform::CurrentProcessId());

// The parsing rows rest on a few rules: the first = splits a line, and a blank splits only where
// there is no =. So "Run Shell -x=1" becomes an unknown key named "Run Shell -x" and runs nothing,
// while "CommandLine=-v:a=b" keeps its second = in the value.
TEST(ScriptInterpreter, LinesKeysTokensGotosAndBlocks)
{
    using R = ScriptResult;
    // In the row with a pending goto, Shell succeeds and looks for b. Label a is passed and
    // remembered, FileAccess is skipped, and b ends the search. Settings then succeeds and jumps
    // back to a, so FileAccess runs after all, and Settings runs a second time with None and falls
    // off the end. Had a not been remembered, the jump would find no label below and the script
    // would end after the first Settings.
    const InterpreterRow rows[] = {
        {"split at = and at a blank",
         u"Source=a b\r\nDestination  =  \\d\\ \r\nRun FileAccess\r\n",
         {},
         {"run: FileAccess src=a b dst=\\d\\"}},
        {"a value holding = splits at the first",
         u"CommandLine=-v:a=b\nRun Settings\n",
         {},
         {"run: Settings cmd=-v:a=b"}},
        {"=x and lines without separator are ignored",
         u"=x\r\nRunShell\r\n Run Shell\r\nRun Shell\r\n",
         {},
         {"run: Shell"}},
        {"Run Shell -x=1 splits at = (an unknown key)", u"Run Shell -x=1\r\n", {}, {}},
        {"comments",
         u"Source=a // not this\r\n// Run FileAccess\r\nRun Shell // nor this\r\n",
         {},
         {"run: Shell src=a"}},
        {"pid token", u"CommandLine=-pid:%(pid) x\r\nRun Shell\r\n", {}, {"run: Shell cmd=-pid:" + kPid + " x"}},
        {"unknown token removed and reported",
         u"CommandLine=a%(foo)b%(pid)\r\nRun Shell\r\n",
         {},
         {"line: Unknown token: %(foo)", "run: Shell cmd=ab" + kPid}},
        {"token without )",
         u"CommandLine=%(pid)%(foo\r\nRun Shell\r\n",
         {},
         {"line:  Token ')' not found: %(pid)%(foo", "run: Shell cmd=" + kPid + "%(foo"}},
        {"keys are case-sensitive", u"source=a\r\nrun Shell\r\nRun shell\r\nRun Shell\r\n", {}, {"run: Shell"}},
        {"unknown command does nothing", u"OnFailure.Goto=x\r\nRun Copy\r\nRun Shell\r\n", {}, {"run: Shell"}},
        {"FlashSCSI is UpdateScanner",
         u"Run FlashSCSI\r\nRun UpdateScanner\r\n",
         {},
         {"run: UpdateScanner", "run: UpdateScanner"}},
        {"Run with options replaces CommandLine",
         u"CommandLine=x\r\nRun Shell  -a  b \r\nCommandLine=y\r\nRun Shell\r\n",
         {},
         {"run: Shell cmd=-a  b", "run: Shell cmd=y"}},
        {"numbers",
         u"WaitForClose=-1\r\nRun Shell\r\nWaitForClose=x\r\nRun Shell\r\n",
         {},
         {"run: Shell wait=-1", "run: Shell"}},
        {"goto backwards re-runs",
         u"Label=top\r\nOnFailure.Goto=top\r\nRun Shell\r\nRun Settings\r\n",
         {R::Failure, R::Failure, R::Success},
         {"run: Shell fail=top", "run: Shell fail=top", "run: Shell fail=top", "run: Settings"}},
        {"goto forwards skips Run lines",
         u"OnSuccess.Goto=end\r\nRun Shell\r\nRun FileAccess\r\nLabel=end\r\nRun Settings\r\n",
         {R::Success},
         {"run: Shell ok=end", "run: Settings"}},
        {"result none takes no goto",
         u"OnSuccess.Goto=end\r\nOnFailure.Goto=end\r\nRun Shell\r\nRun Settings\r\nLabel=end\r\n",
         {R::None},
         {"run: Shell ok=end fail=end", "run: Settings"}},
        {"goto to a label never seen skips the rest",
         u"OnFailure.Goto=nowhere\r\nRun Shell\r\nRun Settings\r\n",
         {R::Failure},
         {"run: Shell fail=nowhere"}},
        {"a label is recorded while a goto is pending",
         u"OnSuccess.Goto=b\r\nRun Shell\r\nLabel=a\r\nRun FileAccess\r\nLabel=b\r\nOnSuccess.Goto=a\r\nRun Settings\r\n",
         {R::Success, R::Success, R::None, R::None},
         {"run: Shell ok=b", "run: Settings ok=a", "run: FileAccess", "run: Settings ok=a"}},
        {"the block is cleared after each Run",
         u"Source=s\r\nOnSuccess.Goto=x\r\nRun Shell\r\nRun Shell\r\n",
         {},
         {"run: Shell src=s ok=x", "run: Shell"}},
        {"question details, answered Yes",
         u"Question=Sure?\r\nSource=s\r\nDestination=d\r\nCommandLine=c\r\nRun Shell -o\r\n",
         {},
         {"question: Sure? | Prg: Shell -o\r\nArg: c\r\nSrc: s\r\nDes: d", "run: Shell src=s dst=d cmd=-o"}},
        {"No follows OnFailure.Goto without running",
         u"Question=q\r\nOnFailure.Goto=f\r\nRun Shell\r\nRun FileAccess\r\nLabel=f\r\nRun Settings\r\n",
         {},
         {"question: q | Prg: Shell\r\nArg: \r\nSrc: \r\nDes: ", "run: Settings"},
         false,
         kAnswerNo},
        {"BaseUpdaterOnly runs without -si",
         u"BaseUpdaterOnly=1\r\nSource=s\r\nOnSuccess.Goto=x\r\nRun Shell\r\nRun Settings\r\nLabel=x\r\n",
         {R::Success},
         {"run: Shell src=s ok=x"}},
        {"BaseUpdaterOnly is skipped with -si, cleared and without goto",
         u"BaseUpdaterOnly=1\r\nQuestion=q\r\nSource=s\r\nOnSuccess.Goto=x\r\nOnFailure.Goto=x\r\nRun Shell\r\nRun Settings\r\nLabel=x\r\n",
         {R::Success},
         {"run: Settings"},
         true},
        {"Break ends the script", u"Run Break\r\nRun Shell\r\n", {}, {"run: Break"}},
        {"last line without line end", u"Source=a\rRun Shell", {}, {"run: Shell src=a"}},
    };
    for (const InterpreterRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Host, runner and interpreter are new for each row, so no event, label or half-filled
        // block passes from one script to the next.
        RecordingHost host;
        host.answer = row.answer;
        // With the host given, each run is written into host.events at the moment it happens,
        // which makes its order against lines and questions testable.
        RecordingRunner runner(&host);
        runner.results.assign(row.results.begin(), row.results.end());
        CScriptInterpreter interpreter(host, runner, row.baseOnly);
        (void)interpreter.Run(row.script, u"\\Festplatte\\Updates\\");
        // Compares the whole list, so an extra run or an unexpected line fails as well as a
        // missing one.
        EXPECT_EQ(host.events, row.expected);
    }
}

// A password's hash string may hold "//" in its base64; a Settings command that stores one must
// get it whole, or that account can no longer log on.
TEST(ScriptInterpreter, ACommentNeverCutsAPasswordHash)
{
    // From "$argon2id$" up to the next blank or quote, "//" belongs to the hash. In the row with
    // two hashes, "c//d//e" is kept whole, the blank ends it, and "f//g" is cut to "f". The
    // protection does not reach backwards: in "-v:a//b $argon2id$c//d" the first "//" comes before
    // the hash, so everything after "a" is removed, the hash included.
    const struct {
        const char* name;
        const char16_t* script;
        std::vector<std::string> expected;
    } rows[] = {
        {"a hash with // is kept whole",
         u"CommandLine=-l:User.Administrator.Password -v:$argon2id$v=19$m=65536,t=2,p=1$c2//Fs$aG//Fz\r\nRun Settings\r\n",
         {"run: Settings cmd=-l:User.Administrator.Password -v:$argon2id$v=19$m=65536,t=2,p=1$c2//Fs$aG//Fz"}},
        {"a comment after the hash and a blank is removed",
         u"Run=Settings -v:$argon2id$v=19$m=65536,t=2,p=1$c2//Fs$aG//Fz // new password\r\n",
         {"run: Settings cmd=-v:$argon2id$v=19$m=65536,t=2,p=1$c2//Fs$aG//Fz"}},
        {"a quote ends the hash",
         u"Run=Settings \"-v:$argon2id$c2//Fs\"//x\r\n",
         {"run: Settings cmd=\"-v:$argon2id$c2//Fs\""}},
        {"a second hash on the line",
         u"Run=Settings -a:$argon2id$a//b -b:$argon2id$c//d//e f//g\r\n",
         {"run: Settings cmd=-a:$argon2id$a//b -b:$argon2id$c//d//e f"}},
        {"a plain comment is still cut",
         u"CommandLine=-v:a//b $argon2id$c//d\r\nRun Settings\r\n",
         {"run: Settings cmd=-v:a"}},
        {"a line starting with // is skipped", u"//Run=Settings -v:$argon2id$c2//Fs\r\nRun Shell\r\n", {"run: Shell"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingHost host;
        RecordingRunner runner(&host);
        CScriptInterpreter interpreter(host, runner, false);
        (void)interpreter.Run(row.script, u"\\");
        EXPECT_EQ(host.events, row.expected);
    }
}

TEST(ScriptInterpreter, ReportsHowTheScriptEnded)
{
    RecordingHost host;
    RecordingRunner runner(&host);
    CScriptInterpreter interpreter(host, runner, false);
    EXPECT_EQ(interpreter.Run(u"Run Shell\r\n", u"\\"), ScriptEnd::Finished);
    // The same interpreter runs all three scripts, so each result must come from its own run and
    // not from the one before.
    EXPECT_EQ(interpreter.Run(u"Run Break\r\nRun Shell\r\n", u"\\"), ScriptEnd::Break);
    host.stop = true;
    // Removes the calls of the first two scripts. The empty list below then proves that a stop set
    // beforehand lets no command start.
    runner.calls.clear();
    EXPECT_EQ(interpreter.Run(u"Run Shell\r\n", u"\\"), ScriptEnd::Stopped);
    EXPECT_TRUE(runner.calls.empty());
}

// An endless loop of gotos is the script's own choice; a stop request still ends it.
TEST(ScriptInterpreter, AStopEndsAScriptThatLoops)
{
    // Records each call, raises the stop during the hundredth and answers Failure every time,
    // which sends the script back to its label.
    class StoppingRunner : public RecordingRunner {
    public:
        explicit StoppingRunner(RecordingHost& host) : m_host(host) {}
        ScriptResult RunCommand(ScriptCommand command, const CScriptBlock& block, WStringView base) override
        {
            (void)RecordingRunner::RunCommand(command, block, base);
            if (calls.size() == 100)
                m_host.stop = true;
            // The recorded answer is ignored, because anything but Failure would leave the loop
            // before the stop is set.
            return ScriptResult::Failure;
        }

    private:
        RecordingHost& m_host;
    };
    RecordingHost host;
    StoppingRunner runner(host);
    CScriptInterpreter interpreter(host, runner, false);
    EXPECT_EQ(interpreter.Run(u"Label=again\r\nOnFailure.Goto=again\r\nRun Shell\r\n", u"\\"), ScriptEnd::Stopped);
    // Exactly 100 shows that the stop is noticed before the next command; a later check would let
    // call 101 through.
    EXPECT_EQ(runner.calls.size(), 100u);
}

TEST(ScriptInterpreter, BaseFolderReachesTheRunner)
{
    // Keeps the folder it is given and does nothing else, since the recorded run events do not
    // include the base folder.
    class FolderRunner : public IScriptRunner {
    public:
        ScriptResult RunCommand(ScriptCommand, const CScriptBlock&, WStringView baseFolder) override
        {
            folder = baseFolder;
            return ScriptResult::None;
        }
        // Holds its own copy of the text, because the view passed to RunCommand need not stay
        // valid until the check after Run.
        WString folder;
    };
    RecordingHost host;
    FolderRunner runner;
    CScriptInterpreter interpreter(host, runner, false);
    (void)interpreter.Run(u"Run Shell", u"\\Festplatte2\\Updates\\");
    EXPECT_EQ(runner.folder, u"\\Festplatte2\\Updates\\");
}

}  // namespace
