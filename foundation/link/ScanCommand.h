#pragma once

// One row of a command table, the handler types, and the lookups of a table.
//
// A table is sorted by name in byte order; its answer names (the names in lower case) are then
// in byte order too, so both lookups are binary searches. The main program looks names up
// exactly (case-sensitive); the Updater's table is looked up without regard to case.

#include "foundation/link/ILinkHandlerHost.h"
#include "foundation/link/ScanResult.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class CScanMessage;
class ILinkEventLog;

// What a request or answer handler gets: the parsed message and its buffer.
// - Request handler: the buffer receives the answer text (the request's name as received,
//   ":0," and the data fields); HandlerResult::Text(n) sends its first n bytes, Success() and
//   Refuse() send the code form.
// - Answer handler: the buffer receives the zero-terminated text of a follow-up request, which
//   the link queues on the link that received the answer when the result is Text(n).
struct ScanCall {
    const CScanMessage& message;
    std::span<char> buffer;
    ILinkHandlerHost* host;  // the link's handler host (LinkOptions::handlerHost), or null
};

enum class ScanErrorKind : std::int32_t {
    Timeout = 1,         // no answer within the time-out; no message
    AnswerMismatch = 2,  // an answer whose fields do not match the answer signature
};

// What an error callback gets.
struct ScanFailure {
    ScanErrorKind kind;
    const CScanMessage* message;   // the parsed answer for AnswerMismatch, else null
    std::string_view requestText;  // the printable text of the request in flight ("" if none)
    ILinkEventLog* log;            // where event 70 goes; null when the link logs nothing
    ILinkHandlerHost* host;
};

using ScanRequestHandler = HandlerResult (*)(const ScanCall& call);
using ScanAnswerHandler = HandlerResult (*)(const ScanCall& call);
using ScanErrorCallback = void (*)(const ScanFailure& failure);

// Bit 0 of ScanCommand::flags: the command is never answered, in either direction.
inline constexpr std::uint32_t kScanNeverAnswered = 0x1;

struct ScanCommand {
    const char* name;              // upper case
    const char* requestSignature;  // kinds of the request's fields after the name
    ScanRequestHandler requestHandler;
    const char* answerName;       // the name in lower case
    const char* answerSignature;  // kinds of the answer's fields, the result first
    ScanAnswerHandler answerHandler;
    ScanErrorCallback errorCallback;  // null: nothing happens on a time-out or a mismatch
    std::uint32_t warningDelay;       // ms before the busy indicator
    std::uint32_t timeout;            // ms for the answer
    std::uint32_t flags;
};

// The default error callback of the main program's rows: event 70 with the request text on a
// time-out, nothing on a mismatching answer.
void DefaultScanErrorCallback(const ScanFailure& failure);

enum class NameMatch : std::uint8_t {
    Exact,
    IgnoreCase
};

struct ScanCommandTable {
    std::span<const ScanCommand> rows;
    NameMatch match = NameMatch::Exact;
};

// The row whose name (answer name) equals the given one under the table's match, or null.
const ScanCommand* FindRow(const ScanCommandTable& table, std::string_view name);
const ScanCommand* FindRowByAnswer(const ScanCommandTable& table, std::string_view answerName);
// Whether both columns are strictly ascending under the table's match, so that the lookups
// find every row.
bool IsTableOrdered(const ScanCommandTable& table);

// The main program's catalogue of 114 rows.
const ScanCommandTable& MainScanCommandTable();
const ScanCommand* FindScanCommand(std::string_view name);
const ScanCommand* FindScanCommandByAnswer(std::string_view answerName);
