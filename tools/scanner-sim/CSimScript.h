#pragma once

// The simulator's command language: one command per line, from a script file or typed on
// standard input (tools/README.md lists the commands). Blank lines and lines whose first
// non-blank character is "#" are skipped.
//
//     set features 1
//     wait-for RSCNSTA 10000
//     send PSTATUS:1
//     send PERROR:101,0,"Paper jam"
//     withhold RSTYP 1
//     export exported.zip

#include "tools/scanner-sim/CScannerSim.h"

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

enum class SimScriptStatus : std::uint8_t {
    Continue,  // the line ran (or was blank)
    Failed,    // a wrong line, or a command whose outcome failed (a wait that ran out, a refused transfer)
    Quit,      // "quit"
};

class CSimScript {
public:
    // Messages go to `out`, errors ("source:line: ...") to `err`.
    CSimScript(CScannerSim& sim, std::ostream& out, std::ostream& err);

    // Runs one line; `source` and `line` only name it in messages.
    SimScriptStatus RunLine(std::string_view text, std::string_view source = "-", std::size_t line = 0);
    // Runs every line of the stream. With `stopOnFailure`, the first failed line ends the run.
    // Returns Quit after "quit", Failed when a line failed, else Continue.
    SimScriptStatus RunStream(std::istream& in, std::string_view source, bool stopOnFailure);

private:
    using Words = std::vector<std::string>;
    SimScriptStatus Fail(const std::string& message);
    SimScriptStatus Dispatch(const std::string& command, std::string_view rest);
    SimScriptStatus Misbehave(const std::string& command, const Words& words);
    SimScriptStatus SetValue(const Words& words);
    SimScriptStatus Listing(const std::string& command, const Words& words, std::string_view rest);
    SimScriptStatus WaitFor(const Words& words);
    SimScriptStatus Transfer(const std::string& command, const Words& words);

    CScannerSim& m_sim;
    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_where;       // "source:line: " of the line running
    std::size_t m_cursor = 0;  // where the next wait-for starts looking
};

// Splits a text into words at blanks; a "double-quoted" word may hold blanks and the escapes of
// DecodeSpelling. False, with the reason, for an unclosed quote or a bad escape.
bool SplitSimWords(std::string_view text, std::vector<std::string>& words, std::string& error);
