/*
 * Runs a line-based command language that steers the simulator. RunStream feeds lines to RunLine,
 * which drops blank lines and comments, notes the command and passes its name and the remaining
 * text to Dispatch. Dispatch splits that text into words for most commands and either acts itself
 * or calls the handler for a family of commands. Settings are checked first and then applied to
 * the scanner model through Configure, so a rejected line leaves the model as it was. Failures go
 * through Fail, which prefixes the source and line that RunLine stored in m_where.
 */
#include "tools/scanner-sim/CSimScript.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

// How long wait-for waits when the script gives no time.
constexpr std::int32_t kDefaultWaitMs = 5000;

// The carriage return counts as blank, so scripts with CRLF line ends work. Text of blanks alone
// gives an empty view.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Accepts a decimal number only when it fills the whole text: "-3" gives -3, while "12x", "+5", an
// empty text and a value beyond 32 bits give nothing.
std::optional<std::int32_t> ToNumber(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool ReadFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Stream buffer iterators copy each byte as it is; formatted reading would skip white space
    // and damage an archive or image.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, because buffered bytes may reach the file only now and a full disk
    // would otherwise go unnoticed.
    out.close();
    return !out.fail();
}

const char* TransferText(SimTransferStatus status)
{
    switch (status) {
    case SimTransferStatus::Done:
        return "done";
    case SimTransferStatus::NoAnswer:
        return "no answer";
    case SimTransferStatus::Refused:
        return "refused";
    case SimTransferStatus::NotOffered:
        return "not offered";
    case SimTransferStatus::BadAnswer:
        return "bad answer";
    case SimTransferStatus::Stopped:
        return "stopped";
    }
    return "?";
}

}  // namespace

// Splits at blanks and tabs. A word that starts with a quote runs to the closing quote and is
// decoded; a bare word is taken as it stands, backslashes included. On failure, words may already
// hold the words before the bad one, so callers must not use it.
bool SplitSimWords(std::string_view text, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size())
            break;
        if (text[i] == '"') {
            std::size_t end = i + 1;
            // A backslash skips the character after it, so an escaped quote does not end the word.
            // A backslash at the very end pushes the position past the text, which the next test
            // reports as a missing quote.
            while (end < text.size() && text[end] != '"')
                end += text[end] == '\\' ? 2 : 1;
            if (end >= text.size()) {
                error = "a quote that is not closed";
                return false;
            }
            auto word = DecodeSpelling(text.substr(i + 1, end - i - 1), false, error);
            if (!word)
                return false;
            words.push_back(std::move(*word));
            // Scanning resumes right behind the closing quote, so text that follows without a
            // blank becomes a word of its own.
            i = end + 1;
        } else {
            // Quotes have a meaning only at the start of a word; inside a bare word they are
            // ordinary characters.
            const std::size_t start = i;
            while (i < text.size() && text[i] != ' ' && text[i] != '\t')
                ++i;
            words.emplace_back(text.substr(start, i - start));
        }
    }
    return true;
}

CSimScript::CSimScript(CScannerSim& sim, std::ostream& out, std::ostream& err) : m_sim(sim), m_out(out), m_err(err) {}

// Returns Failed so that handlers can report and leave in one statement.
SimScriptStatus CSimScript::Fail(const std::string& message)
{
    m_err << m_where << message << '\n';
    return SimScriptStatus::Failed;
}

// With stopOnFailure the first failed line ends the run. Without it the later lines still run, but
// the result stays Failed even if they all succeed.
SimScriptStatus CSimScript::RunStream(std::istream& in, std::string_view source, bool stopOnFailure)
{
    SimScriptStatus overall = SimScriptStatus::Continue;
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        // The number goes up for blank lines and comments too, so it matches the line in the
        // source, counted from 1.
        const SimScriptStatus status = RunLine(line, source, ++number);
        if (status == SimScriptStatus::Quit)
            return SimScriptStatus::Quit;
        if (status == SimScriptStatus::Failed) {
            overall = SimScriptStatus::Failed;
            if (stopOnFailure)
                return overall;
        }
    }
    return overall;
}

SimScriptStatus CSimScript::RunLine(std::string_view text, std::string_view source, std::size_t line)
{
    // Set before anything can fail, because Fail puts it in front of each message.
    m_where = std::string(source) + ":" + std::to_string(line) + ": ";
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() == '#')
        return SimScriptStatus::Continue;
    // Without a blank this is npos: the command is then the whole line and the rest is empty.
    const auto blank = trimmed.find_first_of(" \t");
    const std::string command(trimmed.substr(0, blank));
    const std::string_view rest = blank == std::string_view::npos ? std::string_view{} : Trim(trimmed.substr(blank));
    // Noted before the command runs, so the note comes ahead of whatever the command causes.
    m_sim.Note("script: " + std::string(trimmed));
    return Dispatch(command, rest);
}

SimScriptStatus CSimScript::Dispatch(const std::string& command, std::string_view rest)
{
    Words words;
    std::string error;
    // These four commands take the rest of the line as frame or field text and decode it
    // themselves; splitting it here would apply the quoting rules to it. For them words stays
    // empty.
    if (command != "send" && command != "raw" && command != "request" && command != "answer" &&
        !SplitSimWords(rest, words, error)) {
        return Fail(error);
    }

    if (command == "send" || command == "raw" || command == "request") {
        const bool raw = command == "raw";
        auto bytes = DecodeSpelling(rest, !raw, error);
        if (!bytes)
            return Fail(error);
        if (bytes->empty())
            return Fail(command + " needs a frame");
        if (raw)
            return m_sim.SendRaw(*bytes) ? SimScriptStatus::Continue : Fail("the bytes could not be sent");
        if (command == "send")
            return m_sim.Send(*bytes) ? SimScriptStatus::Continue : Fail("the frame could not be sent");
        // Having no answer is a result to print, not a failure of the script.
        const auto answer = m_sim.Request(*bytes);
        m_out << (answer ? "answer: " + PrintableBytes(answer->raw) : std::string("no answer")) << '\n';
        return SimScriptStatus::Continue;
    }
    if (command == "withhold" || command == "late" || command == "error" || command == "normal")
        return Misbehave(command, words);
    if (command == "drop-every") {
        // A missing or malformed count both end up as no number, so one test covers them.
        const auto n = words.empty() ? std::nullopt : ToNumber(words[0]);
        if (!n || *n < 0 || words.size() > 2)
            return Fail("usage: drop-every <n> [in|out|both]");
        SimDropDirection direction = SimDropDirection::Both;
        if (words.size() == 2) {
            if (words[1] == "in")
                direction = SimDropDirection::Incoming;
            else if (words[1] == "out")
                direction = SimDropDirection::Outgoing;
            else if (words[1] != "both")
                return Fail("usage: drop-every <n> [in|out|both]");
        }
        m_sim.DropEvery(*n, direction);
        return SimScriptStatus::Continue;
    }
    if (command == "answer") {
        const auto blank = rest.find_first_of(" \t");
        const std::string name(rest.substr(0, blank));
        if (name.empty())
            return Fail("usage: answer <NAME> [<fields>]");
        // Stays without a value when only a name is given, which is the sign to remove the fixed
        // answer below.
        std::optional<std::string> fields;
        if (blank != std::string_view::npos) {
            fields = DecodeSpelling(Trim(rest.substr(blank)), true, error);
            if (!fields)
                return Fail(error);
        }
        // With fields, the name gets a fixed answer that replaces an earlier one; without them,
        // its entry is erased, and a name that has none is ignored. Decoding is finished by now,
        // so a bad spelling changes nothing.
        m_sim.Configure([&](SimScannerModel& m) {
            if (fields)
                m.answers.insert_or_assign(name, *fields);
            else if (const auto found = m.answers.find(name); found != m.answers.end())
                m.answers.erase(found);
        });
        return SimScriptStatus::Continue;
    }
    if (command == "set")
        return SetValue(words);
    if (command == "hwc" || command == "tmc" || command == "tms" || command == "diag")
        return Listing(command, words, rest);
    if (command == "image") {
        if (words.size() != 1)
            return Fail("usage: image <file> | image none");
        // For "none" the bytes stay empty, and an empty image is how the model says that there is
        // none: IMGAVAIL then answers zeros and IMGGET starts no blocks.
        std::string bytes;
        if (words[0] != "none" && !ReadFile(words[0], bytes))
            return Fail("cannot read " + words[0]);
        m_sim.Configure([&](SimScannerModel& m) { m.image = std::move(bytes); });
        return SimScriptStatus::Continue;
    }
    if (command == "wait-for")
        return WaitFor(words);
    if (command == "export" || command == "import")
        return Transfer(command, words);
    if (command == "transcript") {
        if (words.size() != 1)
            return Fail("usage: transcript <file>");
        return m_sim.SetTranscriptFile(words[0]) ? SimScriptStatus::Continue : Fail("cannot create " + words[0]);
    }
    if (command == "sleep") {
        const auto ms = words.size() == 1 ? ToNumber(words[0]) : std::nullopt;
        if (!ms || *ms < 0)
            return Fail("usage: sleep <ms>");
        // Holds up the thread that runs the script; the simulator answers the panel on a thread of
        // its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(*ms));
        return SimScriptStatus::Continue;
    }
    if (command == "echo") {
        m_out << rest << '\n';
        return SimScriptStatus::Continue;
    }
    if (command == "violations" || command == "expect-no-violations") {
        // Both commands list the violations. Only "violations" prints the count as a result, and
        // only "expect-no-violations" fails when there are some.
        const auto violations = m_sim.Violations();
        for (const std::string& violation : violations)
            m_out << "violation: " << violation << '\n';
        if (command == "violations")
            m_out << violations.size() << " violation(s)\n";
        if (command == "expect-no-violations" && !violations.empty())
            return Fail(std::to_string(violations.size()) + " violation(s)");
        return SimScriptStatus::Continue;
    }
    if (command == "quit" || command == "exit")
        return SimScriptStatus::Quit;
    return Fail("unknown command: " + command);
}

// Turns withhold, late and error into a SimMisbehaviour for a request name or "*"; normal ends
// such behaviour.
SimScriptStatus CSimScript::Misbehave(const std::string& command, const Words& words)
{
    if (command == "normal") {
        if (words.size() > 1)
            return Fail("usage: normal [<NAME>|*]");
        // Without a name an empty view is passed on instead of a name.
        m_sim.BehaveNormally(words.empty() ? std::string_view{} : std::string_view(words[0]));
        return SimScriptStatus::Continue;
    }
    const bool needsValue = command != "withhold";
    // Counts the required words: the name, plus a value for late and error. One more word may
    // follow as the number of times. In "late RINK 500 3" least is 2, so 500 is the delay and
    // words[2] = 3 the count; in "withhold RINK 2" least is 1 and the count is words[1].
    const std::size_t least = needsValue ? 2 : 1;
    if (words.size() < least || words.size() > least + 1) {
        return Fail(command == "withhold" ? "usage: withhold <NAME>|* [<times>]"
                    : command == "late"   ? "usage: late <NAME>|* <ms> [<times>]"
                                          : "usage: error <NAME>|* <code> [<times>]");
    }
    SimMisbehaviour misbehaviour;
    misbehaviour.kind = command == "withhold" ? SimMisbehaviourKind::Withhold
                        : command == "late"   ? SimMisbehaviourKind::Late
                                              : SimMisbehaviourKind::Error;
    if (needsValue) {
        const auto value = ToNumber(words[1]);
        // A delay cannot be negative, but an error code may be.
        if (!value || (command == "late" && *value < 0))
            return Fail("not a number: " + words[1]);
        misbehaviour.value = *value;
    }
    // When the count is left out, the default of SimMisbehaviour stays in force.
    if (words.size() == least + 1) {
        const auto times = ToNumber(words[least]);
        if (!times || *times < 1)
            return Fail("the count must be 1 or more: " + words[least]);
        misbehaviour.times = *times;
    }
    m_sim.Misbehave(words[0], misbehaviour);
    return SimScriptStatus::Continue;
}

// Finds the setting by its key, first in the table of single numbers, then among those with
// several values or limits of their own. Each branch checks its words completely before it changes
// anything.
SimScriptStatus CSimScript::SetValue(const Words& words)
{
    if (words.empty())
        return Fail("usage: set <what> <value>...");
    const std::string& key = words[0];
    std::vector<std::int32_t> numbers;
    // Succeeds only when exactly count words follow the key and all are numbers. Callers must test
    // its result before they read numbers, as the || chains below do, because after a failure it
    // may be empty or incomplete.
    auto wantNumbers = [&](std::size_t count) {
        if (words.size() != count + 1)
            return false;
        numbers.clear();
        for (std::size_t i = 1; i <= count; ++i) {
            const auto n = ToNumber(words[i]);
            if (!n)
                return false;
            numbers.push_back(*n);
        }
        return true;
    };
    // Ties a key to the model field it sets, by pointer to member. Another plain 32-bit setting
    // needs only a row in the table.
    struct Single {
        const char* key;
        std::int32_t SimScannerModel::*field;
    };
    static constexpr Single kSingles[] = {
        {"startup", &SimScannerModel::startupState},
        {"features", &SimScannerModel::featureBits},
        {"motor", &SimScannerModel::motorVersion},
        {"clip", &SimScannerModel::clipDetection},
        {"checkid", &SimScannerModel::checkId},
        {"headcount", &SimScannerModel::headCount},
        {"image-blocks", &SimScannerModel::imageBlockSize},
        {"image-cut", &SimScannerModel::imageCutAfter},
    };
    for (const Single& single : kSingles) {
        if (key == single.key) {
            if (!wantNumbers(1))
                return Fail("usage: set " + key + " <number>");
            // SendImageBlocks treats any size but 128 as 1000, so another number would be replaced
            // there without notice.
            if (key == "image-blocks" && numbers[0] != 128 && numbers[0] != 1000)
                return Fail("image blocks are 128 or 1000 bytes");
            m_sim.Configure([&](SimScannerModel& m) { m.*single.field = numbers[0]; });
            return SimScriptStatus::Continue;
        }
    }
    if (key == "ink") {
        // The unit becomes an index into inkUsed, so its range is checked before Configure is
        // called.
        if (!wantNumbers(2) || numbers[0] < 0 || numbers[0] > 1)
            return Fail("usage: set ink <unit 0|1> <drops used>");
        m_sim.Configure([&](SimScannerModel& m) { m.inkUsed[static_cast<std::size_t>(numbers[0])] = numbers[1]; });
        return SimScriptStatus::Continue;
    }
    if (key == "lifecnt") {
        if (!wantNumbers(2))
            return Fail("usage: set lifecnt <first> <second>");
        m_sim.Configure([&](SimScannerModel& m) { m.lifeCounters = {numbers[0], numbers[1]}; });
        return SimScriptStatus::Continue;
    }
    if (key == "component") {
        // Four numbers: the component, used as an index, and the three parts that XVERSION answers
        // for it.
        if (!wantNumbers(4) || numbers[0] < 0 || numbers[0] > 8)
            return Fail("usage: set component <0..8> <a> <b> <c>");
        m_sim.Configure([&](SimScannerModel& m) {
            m.componentVersions[static_cast<std::size_t>(numbers[0])] = {numbers[1], numbers[2], numbers[3]};
        });
        return SimScriptStatus::Continue;
    }
    if (key == "program") {
        if (!wantNumbers(2) || numbers[0] < 0)
            return Fail("usage: set program <busy answers> <final state>");
        m_sim.Configure([&](SimScannerModel& m) {
            // After "set program 5 2", FSTATUS answers state 1 five times and then state 2 with
            // step 15.
            m.programBusyPolls = numbers[0];
            m.programFinalState = numbers[1];
        });
        return SimScriptStatus::Continue;
    }
    if (key == "slack") {
        if (!wantNumbers(1) || numbers[0] < 0)
            return Fail("usage: set slack <ms>");
        // The slack belongs to the check of the panel's discipline, not to the scanner model, so
        // it does not go through Configure.
        m_sim.SetDisciplineSlack(numbers[0]);
        return SimScriptStatus::Continue;
    }
    if (key == "info" || key == "firmware") {
        // The key and exactly three texts; a text that contains blanks has to be quoted to count
        // as one.
        if (words.size() != 4)
            return Fail("usage: set " + key + " <text> <text> <text>");
        m_sim.Configure([&](SimScannerModel& m) {
            if (key == "info") {
                m.info = {words[1], words[2], words[3]};
            } else {
                m.firmwareVendor = words[1];
                m.firmwareProduct = words[2];
                m.firmwareVersion = words[3];
            }
        });
        return SimScriptStatus::Continue;
    }
    return Fail("unknown setting: " + key);
}

// Appends an entry to one of the model's listings or empties it. The panel asks for entries by
// position from 0, so the order of the script lines decides which number an entry gets.
SimScriptStatus CSimScript::Listing(const std::string& command, const Words& words, std::string_view rest)
{
    // Only "clear" alone empties a listing; "tmc clear cache" adds an entry with that text.
    const bool clear = words.size() == 1 && words[0] == "clear";
    if (command == "hwc") {
        if (clear) {
            m_sim.Configure([](SimScannerModel& m) { m.hardware.clear(); });
            return SimScriptStatus::Continue;
        }
        SimHardwareEntry entry;
        std::optional<std::int32_t> n[4];
        if (words.size() >= 5) {
            for (std::size_t i = 0; i < 4; ++i)
                n[i] = ToNumber(words[i]);
        }
        // The word count is tested first, since the four numbers are converted only when there are
        // enough words.
        if (words.size() < 5 || !n[0] || !n[1] || !n[2] || !n[3])
            return Fail("usage: hwc clear | hwc <value> <minimum> <default> <maximum> <name>");
        entry = {*n[0], *n[1], *n[2], *n[3], {}};
        // The name is all words from the fifth on, joined by single blanks. A run of several
        // blanks survives only inside quotes.
        for (std::size_t i = 4; i < words.size(); ++i)
            entry.name += (i > 4 ? " " : "") + words[i];
        m_sim.Configure([&](SimScannerModel& m) { m.hardware.push_back(entry); });
        return SimScriptStatus::Continue;
    }
    if (words.empty())
        return Fail("usage: " + command + " clear | " + command + " <text>");
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i > 0 ? " " : "") + words[i];
    (void)rest;
    m_sim.Configure([&](SimScannerModel& m) {
        // Dispatch sends only hwc, tmc, tms and diag here, and hwc has returned above, so what
        // remains is diag.
        std::vector<std::string>& list = command == "tmc"   ? m.componentTests
                                         : command == "tms" ? m.scanTests
                                                            : m.diagnostics;
        if (clear)
            list.clear();
        else
            list.push_back(text);
    });
    return SimScriptStatus::Continue;
}

// Holds the script until the panel sends the wanted text and fails when the time runs out, which
// lets a script check what the panel does.
SimScriptStatus CSimScript::WaitFor(const Words& words)
{
    if (words.empty() || words.size() > 2)
        return Fail("usage: wait-for <frame text> [<ms>]");
    std::int32_t ms = kDefaultWaitMs;
    if (words.size() == 2) {
        const auto n = ToNumber(words[1]);
        if (!n || *n < 0)
            return Fail("not a time: " + words[1]);
        ms = *n;
    }
    const auto frame = m_sim.WaitForPanelText(words[0], m_cursor, ms);
    if (!frame)
        return Fail("the panel sent no " + words[0] + " within " + std::to_string(ms) + " ms");
    m_out << "got: " << PrintableBytes(frame->frame.raw) << '\n';
    return SimScriptStatus::Continue;
}

// Moves a settings archive between a file and the panel. The optional number is a waiting time in
// milliseconds for export but the restore flags for import, hence the different defaults of 30000
// and 0.
SimScriptStatus CSimScript::Transfer(const std::string& command, const Words& words)
{
    if (words.empty() || words.size() > 2)
        return Fail(command == "export" ? "usage: export <file> [<ms to wait for the archive>]"
                                        : "usage: import <file> [<restore flags>]");
    std::optional<std::int32_t> number;
    if (words.size() == 2) {
        number = ToNumber(words[1]);
        if (!number || *number < 0)
            return Fail("not a number: " + words[1]);
    }
    if (command == "export") {
        std::string archive;
        const SimTransferResult result = m_sim.ExportSettings(archive, number.value_or(30000));
        if (!result.Ok())
            return Fail(std::string("export ") + TransferText(result.status) + ": " + result.detail);
        // The file is opened only after the whole archive has arrived, so a failed transfer leaves
        // an existing file as it was.
        if (!WriteFile(words[0], archive))
            return Fail("cannot write " + words[0]);
        m_out << "exported " << archive.size() << " bytes to " << words[0] << '\n';
        return SimScriptStatus::Continue;
    }
    std::string archive;
    if (!ReadFile(words[0], archive))
        return Fail("cannot read " + words[0]);
    // An empty file is read without complaint, but ImportSettings rejects it before it sends a
    // request.
    const SimTransferResult result = m_sim.ImportSettings(archive, number.value_or(0));
    if (!result.Ok())
        return Fail(std::string("import ") + TransferText(result.status) + ": " + result.detail);
    m_out << "imported " << archive.size() << " bytes from " << words[0] << '\n';
    return SimScriptStatus::Continue;
}
