// Drives a link engine with arbitrary datagrams: the input is a sequence of records, each a
// length byte and that many bytes. Even records are datagrams received from the scanner; odd
// ones are texts that the panel queues, after which the clock moves on by the record's first
// byte in milliseconds. The table carries the main catalogue's names, signatures and flags with
// handlers that write answer texts and follow-ups of lengths chosen by the input, so the engine's
// framing, clamping, matching and time-outs are all reached. Every frame written must be a whole
// frame within the answer buffer.

#include "foundation/link/CLinkEngine.h"
#include "foundation/link/ILinkEventLog.h"
#include "foundation/link/ILinkTransport.h"
#include "foundation/link/IBusyIndicator.h"
#include "platform/sys/Clock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Clock : platform::IClock {
    std::uint32_t tick = 0xFFFFF000u;
    std::uint32_t TickCount() const override { return tick; }
    platform::LocalTime Now() const override { return {}; }
};

struct Transport : ILinkTransport {
    bool WriteFrame(std::string_view frame) override
    {
        if (frame.size() < 2 || frame.size() > CLinkEngine::AnswerCapacity || frame.front() != '\n' ||
            frame.back() != '\r') {
            std::abort();
        }
        return true;
    }
};

struct Busy : IBusyIndicator {
    int shown = 0;
    void PostBusy(bool on) override
    {
        shown += on ? 1 : -1;
        if (shown < 0 || shown > 1) {
            std::abort();  // on and off must alternate
        }
    }
};

struct Log : ILinkEventLog {
    void AddRequestTimeout(std::string_view) override {}
};

// The length of the text a handler writes: taken from the message's first field byte.
std::size_t ChosenLength(const ScanCall& call)
{
    const std::string_view name = call.message.Name();
    return name.empty() ? 0 : (static_cast<unsigned char>(name.back()) * 5) % (call.buffer.size() + 64);
}

HandlerResult Request(const ScanCall& call)
{
    const std::size_t n = ChosenLength(call);
    std::memset(call.buffer.data(), 'a', std::min(n, call.buffer.size()));
    if (n % 3 == 0) {
        return HandlerResult::Refuse(AnswerCode::NotReady);
    }
    return HandlerResult::FromRaw(static_cast<std::int32_t>(n));  // may exceed the buffer
}

HandlerResult Answer(const ScanCall& call)
{
    const std::size_t n = ChosenLength(call) % 300;
    std::memset(call.buffer.data(), 'B', std::min(n, call.buffer.size()));  // no terminator written
    return HandlerResult::FromRaw(static_cast<std::int32_t>(n));
}

void Error(const ScanFailure& failure) { DefaultScanErrorCallback(failure); }

std::vector<ScanCommand> MakeRows()
{
    std::vector<ScanCommand> rows(MainScanCommandTable().rows.begin(), MainScanCommandTable().rows.end());
    for (ScanCommand& row : rows) {
        row.requestHandler = row.requestHandler != nullptr ? Request : nullptr;
        row.answerHandler = row.answerHandler != nullptr ? Answer : nullptr;
        row.errorCallback = row.errorCallback != nullptr ? Error : nullptr;
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<ScanCommand> rows = MakeRows();
    static const ScanCommandTable table{rows, NameMatch::Exact};
    Clock clock;
    Transport transport;
    Busy busy;
    Log log;
    LinkOptions options;
    options.table = &table;
    options.busy = &busy;
    options.log = &log;
    options.clock = &clock;
    CLinkEngine engine(options, transport);
    engine.Begin();
    std::size_t pos = 0;
    for (int record = 0; pos < size; ++record) {
        const std::size_t n = std::min<std::size_t>(data[pos], size - pos - 1);
        const std::uint8_t* bytes = data + pos + 1;
        pos += n + 1;
        if (record % 2 == 0) {
            engine.HandleBytes(std::span(bytes, n));
        } else {
            (void)engine.Queue(std::string_view(reinterpret_cast<const char*>(bytes), n));
            clock.tick += n > 0 ? bytes[0] * 40u : 1u;
        }
        engine.Service();
        if (engine.TimeToNextCheck() < -1) {
            std::abort();
        }
    }
    // Whatever is in flight ends by its time-out.
    clock.tick += 20000;
    engine.Service();
    clock.tick += 20000;
    engine.Service();
    return 0;
}
