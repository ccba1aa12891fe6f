/*
 * Runs an update script held in one text: Run reads it line by line, splits each line into key and
 * value, gathers the values in m_block and hands the block to RunBlock at a "Run" line. Jumps move
 * the read position. A label already met is looked up in m_labels; one not yet met becomes
 * m_pendingGoto, and Run then skips everything but labels until it turns up. If it does not, the
 * script simply ends as finished.
 */
#include "updater/CScriptInterpreter.h"

#include "foundation/files/CTextFile.h"
#include "foundation/util/PasswordHashText.h"
#include "foundation/util/TextUtil.h"
#include "platform/sys/CProcess.h"
#include "platform/text/Encoding.h"
#include "platform/text/Scan.h"

#include <array>
#include <utility>

namespace {

constexpr std::size_t kLabelBuckets = 17;

struct CommandName {
    WStringView name;
    ScriptCommand command;
};

constexpr std::array<CommandName, 9> kCommands{{
    {u"FileAccess", ScriptCommand::FileAccess},
    {u"UpdateDisplay", ScriptCommand::UpdateDisplay},
    {u"FlashSCSI", ScriptCommand::UpdateScanner},
    {u"UpdateScanner", ScriptCommand::UpdateScanner},
    {u"Shell", ScriptCommand::Shell},
    {u"TouchCalibrate", ScriptCommand::TouchCalibrate},
    {u"IpAddress", ScriptCommand::IpAddress},
    {u"Settings", ScriptCommand::Settings},
    {u"Break", ScriptCommand::Break},
}};

// A decimal number as "%d" reads it; 0 when there is none.
std::int32_t ReadNumber(WStringView text)
{
    const auto scanned = platform::ScanInt(text);
    return scanned ? scanned->value : 0;
}

}  // namespace

std::size_t CScriptInterpreter::LabelHash::operator()(const WString& name) const
{
    // Names with the same letters, such as "ab" and "ba", share a hash; the map still tells them
    // apart by comparing the names.
    std::size_t sum = 0;
    for (WChar unit : name)
        sum += unit;
    return sum;
}

CScriptInterpreter::CScriptInterpreter(IUpdateHost& host, IScriptRunner& runner, bool baseOnly)
    : m_host(host), m_runner(runner), m_baseOnly(baseOnly), m_labels(kLabelBuckets)
{
}

// The match is exact, case included, so "shell" finds nothing. RunBlock then runs no command and
// carries on.
std::optional<ScriptCommand> CScriptInterpreter::FindCommand(WStringView name)
{
    for (const CommandName& entry : kCommands)
        if (entry.name == name)
            return entry.command;
    return std::nullopt;
}

// "Source = a=b" gives "Source" and "a=b"; "Label end" has no "=" and gives "Label" and "end". On
// false, key and value keep their old contents.
bool CScriptInterpreter::SplitLine(WStringView line, WString& key, WString& value)
{
    // At the first "=" beyond the first character, else at the first blank.
    std::size_t at = line.find(u'=', 1);
    if (at == WStringView::npos)
        at = line.find(u' ');
    if (at == WStringView::npos || at == 0)
        return false;
    key = TrimText(line.substr(0, at));
    value = TrimText(line.substr(at + 1));
    return true;
}

// With process id 412, "-p %(pid) x" becomes "-p 412 x". An unknown token is reported and dropped,
// an unclosed one is reported and kept as text. Inserted text is not searched again.
WString CScriptInterpreter::ReplaceTokens(const WString& value)
{
    WString out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = value.find(u"%(", from);
        if (open == WString::npos) {
            out.append(value, from, WString::npos);
            return out;
        }
        const std::size_t close = value.find(u')', open + 2);
        if (close == WString::npos) {
            m_host.PostLine(u" Token ')' not found: " + value);
            out.append(value, from, WString::npos);
            return out;
        }
        out.append(value, from, open - from);
        const WStringView token(value.data() + open, close + 1 - open);
        if (token == u"%(pid)")
            out += platform::Widen(std::to_string(platform::CurrentProcessId()));
        else
            m_host.PostLine(u"Unknown token: " + WString(token));
        from = close + 1;
    }
}

ScriptEnd CScriptInterpreter::Run(const WString& script, WStringView baseFolder)
{
    // Labels are positions in one particular text, so those of an earlier script must not survive.
    m_block.Clear();
    m_pendingGoto.clear();
    m_labels.clear();

    CTextFile text(ProgramFlavor::Updater);
    text.Insert(script);
    std::size_t position = 0;
    WString line;
    WString key;
    WString value;
    for (;;) {
        // Asked before each line, so a script that loops through its gotos can still be stopped,
        // though not in the middle of a command.
        if (m_host.IsStopRequested())
            return ScriptEnd::Stopped;
        // Seeks for each line because RunBlock may have moved the position.
        if (!text.Seek(static_cast<std::int64_t>(position), 0) || !text.ReadLine(line))
            return ScriptEnd::Finished;
        position = text.GetPosition();

        // A "//" inside a password's hash string (a Settings value, say) is part of the hash.
        if (const std::size_t comment = FindCommentOutsideHash(line); comment != WString::npos)
            line.resize(comment);
        if (!SplitLine(line, key, value))
            continue;
        value = ReplaceTokens(value);

        if (key == u"Label") {
            // The position is already past the label's line, so a jump resumes on the line after
            // it. Labels are recorded during skipping too, and a repeated name takes the later
            // place.
            m_labels[value] = position;
            if (value == m_pendingGoto)
                m_pendingGoto.clear();
            continue;
        }
        // Skipped lines leave the block alone, and a "Run" among them does not run.
        if (!m_pendingGoto.empty())
            continue;

        if (key == u"Source")
            m_block.source = value;
        else if (key == u"Destination")
            m_block.destination = value;
        else if (key == u"CommandLine")
            m_block.commandLine = value;
        else if (key == u"OnSuccess.Goto")
            m_block.onSuccessGoto = value;
        else if (key == u"OnFailure.Goto")
            m_block.onFailureGoto = value;
        else if (key == u"Question")
            m_block.question = value;
        else if (key == u"WaitForClose")
            m_block.waitForClose = ReadNumber(value);
        else if (key == u"BaseUpdaterOnly")
            m_block.baseUpdaterOnly = ReadNumber(value);
        else if (key == u"Run" && !RunBlock(value, baseFolder, position))
            return ScriptEnd::Break;
    }
}

bool CScriptInterpreter::RunBlock(const WString& runValue, WStringView baseFolder, std::size_t& position)
{
    // A block meant for the base instance only is dropped whole, goto targets included.
    if (m_block.baseUpdaterOnly != 0 && m_baseOnly) {
        m_block.Clear();
        return true;
    }

    ScriptResult result = ScriptResult::None;
    WString command = runValue;
    if (!m_block.question.empty()) {
        const WString details = u"Prg: " + runValue + u"\r\nArg: " + m_block.commandLine + u"\r\nSrc: " +
                                m_block.source + u"\r\nDes: " + m_block.destination;
        // Any answer but yes empties the command, so nothing is found to run, and the Failure set
        // here leads to OnFailure.Goto.
        if (m_host.AskQuestion(m_block.question, details, false) != kAnswerYes) {
            command.clear();
            result = ScriptResult::Failure;
        }
    }
    // "Run=Shell -x 1" leaves "Shell" and puts "-x 1" in place of the CommandLine value. This
    // follows the question, whose details therefore show both values as the script gave them.
    if (const std::size_t blank = command.find(u' '); blank != WString::npos) {
        m_block.commandLine = TrimText(command, blank + 1);
        command.resize(blank);
    }

    bool goOn = true;
    if (const std::optional<ScriptCommand> found = FindCommand(command)) {
        result = m_runner.RunCommand(*found, m_block, baseFolder);
        goOn = *found != ScriptCommand::Break;
    }
    if (goOn) {
        // None follows neither goto, so the script continues on the line after "Run".
        if (result == ScriptResult::Success)
            GoTo(m_block.onSuccessGoto, position);
        else if (result == ScriptResult::Failure)
            GoTo(m_block.onFailureGoto, position);
    }
    // Cleared after GoTo, which reads its label from the block; the next block starts with no
    // values left over.
    m_block.Clear();
    return goOn;
}

void CScriptInterpreter::GoTo(const WString& label, std::size_t& position)
{
    if (label.empty())
        return;
    // A label met before is reached directly, even if it lies ahead after a jump back; otherwise
    // the search runs forward from the current line.
    if (const auto found = m_labels.find(label); found != m_labels.end())
        position = found->second;
    else
        m_pendingGoto = label;
}
