// The handlers of the scanner's answers to the panel's requests, the chained listings in which
// every answer asks for the next entry, and the rows' own error callbacks. The image-transfer
// answers are in ScanTransferHandlers.cpp.

#include "foundation/link/CAnswerText.h"
#include "foundation/link/ScanHandlerSupport.h"
#include "foundation/link/ScanHandlers.h"

#include <cstdint>
#include <limits>

using namespace scanhandlers;

namespace {

// A listing closes after this many entries, counted from the first answer of the chain, so a
// peer that repeats a number cannot keep the panel asking for ever.
constexpr std::int32_t kMaxListingEntries = 4096;

// The line that closes a diagnostic listing: the character 0xB6, then "Finished".
constexpr WStringView kDiagnosticsFinished = u"\u00B6Finished";

HandlerResult AskNext(const ScanCall& call, std::string_view prefix, std::int64_t number)
{
    CAnswerText text(call.buffer);
    text.Add(prefix).AddNumber(number);
    return text.FollowUp();
}

// A chained listing: which counter of ScanSharedWords counts its entries, the queue that its
// entries go to, and the request that asks for the next entry.
template <class Entry>
struct Listing {
    std::size_t counter;
    CSharedQueue<Entry> AnswerValues::*queue;
    std::string_view next;
};

constexpr Listing<CHardwareConfigItem> kHardware{0, &AnswerValues::hardwareConfig, "HWCTEXT:"};
constexpr Listing<CTestText> kComponentTests{1, &AnswerValues::componentTestNames, "TMCTEXT:"};
constexpr Listing<CTestText> kScanTests{2, &AnswerValues::scanTestNames, "TMSTEXT:"};

template <class Entry>
std::atomic<std::int32_t>& EntriesOf(IScanHost& host, const Listing<Entry>& listing)
{
    return host.Values().words.listingEntries[listing.counter];
}

// Appends an entry; one with an empty name tells the page that the listing is over.
template <class Entry>
void Append(IScanHost& host, const Listing<Entry>& listing, Entry entry)
{
    if (entry.name.empty()) {
        EntriesOf(host, listing).store(0);
    }
    (host.Values().*listing.queue).Append(std::move(entry));
}

// Appends the element with the empty name that closes the listing.
template <class Entry>
void CloseListing(IScanHost& host, const Listing<Entry>& listing)
{
    Append(host, listing, Entry{});
}

// One answer of a listing, the result first and the entry number in field 2: a result other than
// "0" closes the listing; otherwise the entry is appended, and an entry with a name asks for the
// number after it, unless the listing has reached its limit, which closes it instead.
template <class Entry, class MakeEntry>
HandlerResult ListingAnswer(const ScanCall& call, const Listing<Entry>& listing, MakeEntry makeEntry)
{
    return AnswerWithHost(call, [&](IScanHost& host, const ScanCall& c) {
        if (!ResultIsZeroText(c)) {
            CloseListing(host, listing);
            return HandlerResult::Success();
        }
        Entry entry = makeEntry(c);
        const bool last = entry.name.empty();
        Append(host, listing, std::move(entry));
        if (last) {
            return HandlerResult::Success();
        }
        if (EntriesOf(host, listing).fetch_add(1) + 1 >= kMaxListingEntries) {
            CloseListing(host, listing);
            return HandlerResult::Success();
        }
        return AskNext(c, listing.next, static_cast<std::int64_t>(Number(c, 2)) + 1);
    });
}

// An entry of "tmctext" and "tmstext": result, number, name.
CTestText TestName(const ScanCall& call) { return CTestText{Number(call, 2), Text(call, 3)}; }

template <class Store>
HandlerResult Stored(const ScanCall& call, Store store)
{
    return AnswerWithHost(call, [&](IScanHost& host, const ScanCall& c) {
        store(host.Values(), c);
        return HandlerResult::Success();
    });
}

template <std::size_t N>
std::array<std::int32_t, N> Fields(const ScanCall& call, const std::array<std::size_t, N>& fields)
{
    std::array<std::int32_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = fields[i] == 0 ? 0 : Number(call, fields[i]);
    }
    return out;
}

// The callbacks that store -1 into an int-like value and, on a time-out, log event 70.
template <class Store>
void FailWith(const ScanFailure& failure, Store store)
{
    if (IScanHost* host = HostOf(failure.host)) {
        store(host->Values());
    }
    DefaultScanErrorCallback(failure);
}

template <class Entry>
void CloseOnError(const ScanFailure& failure, const Listing<Entry>& listing)
{
    if (IScanHost* host = HostOf(failure.host)) {
        CloseListing(*host, listing);
    }
}

}  // namespace

HandlerResult OnCheckIdAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) { v.identifierCheck.Set(Number(c, 2)); });
}

HandlerResult OnFSensorAnswer(const ScanCall& call)
{
    // Field 0 stands for a sensor that this answer does not carry.
    return Stored(call, [](AnswerValues& v, const ScanCall& c) {
        v.feederSensors.Set(CFeederSensors{Fields<10>(c, {4, 0, 3, 0, 2, 5, 6, 7, 8, 0})});
    });
}

HandlerResult OnFSensor5Answer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) {
        v.feederSensors.Set(CFeederSensors{Fields<10>(c, {6, 5, 4, 3, 2, 8, 9, 10, 11, 7})});
    });
}

HandlerResult OnLifeCntAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) {
        v.lifeCounters.Set(CLifeCounters{Fields<2>(c, {2, 3})});
    });
}

HandlerResult OnPwrDwnAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) { v.powerDownAnswer.Set(Number(c, 1)); });
}

HandlerResult OnRDpmAnswer(const ScanCall& call)
{
    return AnswerWithHost(call, [](IScanHost& host, const ScanCall& c) {
        if (IsReady(host)) {
            host.Values().speedReport.Set(CSpeedReport{Fields<2>(c, {2, 3})});
        }
        return HandlerResult::Success();
    });
}

HandlerResult OnRInkAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) {
        v.inkCounters.Append(CInkCounters{Fields<2>(c, {2, 3})});
    });
}

HandlerResult OnRMotVerAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) { v.motorVersionReport.Set(Number(c, 2)); });
}

HandlerResult OnRPOffsetAnswer(const ScanCall& call)
{
    // A refused read carries no calibration: stored, it would let the calibration page write its
    // fields back over the scanner's real values.
    return Stored(call, [](AnswerValues& v, const ScanCall& c) {
        if (ResultIsZeroText(c)) {
            v.paperOffsets.Set(CPaperOffsets{Fields<7>(c, {2, 3, 4, 5, 6, 7, 8})});
        }
    });
}

HandlerResult OnRScnStaAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) { v.startupState.Set(Number(c, 2)); });
}

HandlerResult OnRSensorAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) {
        v.rearSensors.Set(CRearSensors{Fields<6>(c, {2, 3, 4, 5, 7, 6})});
    });
}

HandlerResult OnRShCntAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) { v.headCount.Set(Number(c, 2)); });
}

HandlerResult OnRSInfoAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) {
        v.scannerInfo.Set(CScannerInfo{{Text(c, 2), Text(c, 3), Text(c, 4)}});
    });
}

HandlerResult OnRStaInfAnswer(const ScanCall& call)
{
    // The last answer of the start-up exchange: the main window may now make the link ready.
    return Stored(call, [](AnswerValues& v, const ScanCall& c) {
        v.clipDetection.Set(Number(c, 2));
        v.startupExchangeEnd.Set(1);
    });
}

HandlerResult OnRSTypAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) { v.words.featureBits.store(Number(c, 2)); });
}

HandlerResult OnRSxLenAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) {
        v.lengthLimits.Set(CLengthLimits{Fields<2>(c, {2, 3})});
    });
}

HandlerResult OnRTmcAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) {
        if (ResultIsZeroText(c)) {
            v.componentTestState.Set(Number(c, 2));
        }
    });
}

HandlerResult OnRTmsAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) {
        if (ResultIsZeroText(c)) {
            v.scanTestState.Set(Number(c, 2));
        }
    });
}

HandlerResult OnSortAnswer(const ScanCall& call)
{
    return AnswerWithHost(call, [](IScanHost& host, const ScanCall& c) {
        if (IsReady(host) && Number(c, 1) == 0) {
            host.PostToMainWindow(CmdId::SortStarted, 0);
        }
        return HandlerResult::Success();
    });
}

HandlerResult OnWCalRmAnswer(const ScanCall& call)
{
    return AnswerWithHost(call, [](IScanHost& host, const ScanCall& c) {
        if (IsReady(host) && ResultIsZeroText(c)) {
            host.Values().whiteCalAnswer.Set(CWhiteCalAnswer{Number(c, 2), true});
        }
        return HandlerResult::Success();
    });
}

HandlerResult OnPageCalAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) { v.paperCalAnswer.Set(Number(c, 1)); });
}

HandlerResult OnWPOffsetAnswer(const ScanCall& call)
{
    return Stored(call, [](AnswerValues& v, const ScanCall& c) { v.paperOffsetsWritten.Set(Number(c, 1)); });
}

HandlerResult OnHwcTextAnswer(const ScanCall& call)
{
    // Result, identifier (the entry number), value, minimum, default, maximum, name.
    return ListingAnswer(call, kHardware, [](const ScanCall& c) {
        CHardwareConfigItem item;
        item.identifier = Number(c, 2);
        item.value = Number(c, 3);
        item.minimum = Number(c, 4);
        item.defaultValue = Number(c, 5);
        item.maximum = Number(c, 6);
        item.name = Text(c, 7);
        return item;
    });
}

HandlerResult OnTmcTextAnswer(const ScanCall& call) { return ListingAnswer(call, kComponentTests, TestName); }

HandlerResult OnTmsTextAnswer(const ScanCall& call) { return ListingAnswer(call, kScanTests, TestName); }

HandlerResult OnRDiagAnswer(const ScanCall& call)
{
    // Result and a line. The sender sets the line number value to 1 before it asks for line 0,
    // so the value counts the answers of the listing.
    return AnswerWithHost(call, [](IScanHost& host, const ScanCall& c) {
        AnswerValues& values = host.Values();
        if (!ResultIsZeroText(c) || c.message.Field(2).empty()) {
            values.diagnosticLines.Append(WString(kDiagnosticsFinished));
            return HandlerResult::Success();
        }
        std::int32_t line = 0;
        values.diagLineNumber.Update([&line](std::int32_t& number) {
            line = number;
            if (number < std::numeric_limits<std::int32_t>::max()) {
                ++number;
            }
            return false;
        });
        values.diagnosticLines.Append(Text(c, 2));
        if (line >= kMaxListingEntries) {
            values.diagnosticLines.Append(WString(kDiagnosticsFinished));
            return HandlerResult::Success();
        }
        return AskNext(c, "RDIAG:", line);
    });
}

void OnHwcTextError(const ScanFailure& failure) { CloseOnError(failure, kHardware); }

void OnTmcTextError(const ScanFailure& failure) { CloseOnError(failure, kComponentTests); }

void OnTmsTextError(const ScanFailure& failure) { CloseOnError(failure, kScanTests); }

void OnPwrDwnError(const ScanFailure& failure)
{
    FailWith(failure, [](AnswerValues& v) { v.powerDownAnswer.Set(-1); });
}

void OnRScnStaError(const ScanFailure& failure)
{
    FailWith(failure, [](AnswerValues& v) { v.startupState.Set(-1); });
}

void OnWCalRmError(const ScanFailure& failure)
{
    FailWith(failure, [](AnswerValues& v) { v.whiteCalAnswer.Set(CWhiteCalAnswer{-1, false}); });
}

void OnPageCalError(const ScanFailure& failure)
{
    FailWith(failure, [](AnswerValues& v) { v.paperCalAnswer.Set(-1); });
}

void OnWPOffsetError(const ScanFailure& failure)
{
    FailWith(failure, [](AnswerValues& v) { v.paperOffsetsWritten.Set(-1); });
}

void OnRStaInfError(const ScanFailure& failure)
{
    // The start-up exchange has ended without this answer; nothing is logged for this request.
    if (IScanHost* host = HostOf(failure.host)) {
        host->Values().startupExchangeEnd.Set(-1);
    }
}
