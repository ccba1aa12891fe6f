#pragma once

// The update script interpreter. A script is a text of "key=value" (or "key value") lines;
// everything from "//" on is a comment, except a "//" inside a password's hash string
// ("$argon2id$..." up to its first character outside the hash's alphabet, such as a blank).
// Keys are compared exactly:
//   Label            records the position just behind its line (a pending goto to it ends)
//   Source, Destination, CommandLine, OnSuccess.Goto, OnFailure.Goto, Question
//                    texts of the block
//   WaitForClose, BaseUpdaterOnly
//                    numbers of the block
//   Run              runs the block: the command name, optionally a blank and options that
//                    replace CommandLine
// In every value "%(pid)" becomes this process's id; any other "%(...)" token is removed and
// reported. Before a Run the block may ask its Question (any answer but Yes fails the block
// without running it); the command's success or failure continues at OnSuccess.Goto or
// OnFailure.Goto. A goto to a label already seen jumps back behind it; one to a label not yet
// seen skips lines until that label appears. Gotos are not counted: a script may loop on
// purpose, and the stop flag, checked on every line, ends any loop.

#include "updater/CScriptBlock.h"
#include "updater/IScriptRunner.h"
#include "updater/IUpdateHost.h"

#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

enum class ScriptEnd {
    Finished,  // the last line was read
    Break,     // the Break command ended the script
    Stopped,   // a stop request ended it
};

class CScriptInterpreter {
public:
    // `baseOnly`: the Updater runs with "-si", so BaseUpdaterOnly blocks are skipped.
    CScriptInterpreter(IUpdateHost& host, IScriptRunner& runner, bool baseOnly);

    // Interprets the whole script text; `baseFolder` (ending with "\") is the script's folder.
    ScriptEnd Run(const WString& script, WStringView baseFolder);

    // The name of a command as the Run key names it; nullopt for any other name.
    static std::optional<ScriptCommand> FindCommand(WStringView name);

private:
    // Sum of the UTF-16 units: the label table's hash.
    struct LabelHash {
        std::size_t operator()(const WString& name) const;
    };

    // A line split into trimmed key and value; false when it has no separator.
    static bool SplitLine(WStringView line, WString& key, WString& value);
    WString ReplaceTokens(const WString& value);
    // Runs the block of a Run line; false when the script ends (Break).
    bool RunBlock(const WString& runValue, WStringView baseFolder, std::size_t& position);
    void GoTo(const WString& label, std::size_t& position);

    IUpdateHost& m_host;
    IScriptRunner& m_runner;
    bool m_baseOnly;
    CScriptBlock m_block;
    WString m_pendingGoto;
    std::unordered_map<WString, std::size_t, LabelHash> m_labels;
};
