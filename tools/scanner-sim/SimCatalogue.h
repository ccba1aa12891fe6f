#pragma once

// The simulator's own catalogue of the line protocol: every command with the side that sends it,
// the fields of the request and of its answer, the answer's time-out and whether it is answered.
// It is written apart from the panel's command table on purpose, so that a slip in either shows
// up as a failing test where the two meet.
//
// Signatures spell the kinds of the fields after the name: '#' a number, 'T' a counted text; an
// answer's signature begins with its result. The main program's commands and the firmware
// commands of the Updater share the table (their names do not overlap); `group` keeps them apart.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class SimSender : std::uint8_t {
    Panel,    // the panel sends it and the scanner answers
    Scanner,  // the scanner sends it and the panel answers
    Both,
    Nobody,  // listed, but neither side sends it as a request
};

enum class SimGroup : std::uint8_t {
    Main,
    Firmware
};

struct SimCommand {
    std::string_view name;  // upper case
    SimSender sender;
    std::string_view requestFields;
    std::string_view answerFields;  // the result first
    std::uint32_t warningMs;
    std::uint32_t timeoutMs;
    bool neverAnswered;  // answered by neither side
    SimGroup group;
};

// Every row, sorted by name in byte order.
std::span<const SimCommand> SimCatalogue();
// The row of the name (exact, case-sensitive), or null.
const SimCommand* FindSimCommand(std::string_view name);
// The row whose name lower-cased equals the answer name, or null.
const SimCommand* FindSimCommandByAnswer(std::string_view answerName);

// The answer name of a request name: the name with A-Z lower-cased.
std::string AnswerNameOf(std::string_view requestName);
