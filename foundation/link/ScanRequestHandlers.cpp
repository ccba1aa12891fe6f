// The handlers of the scanner's requests: reports stored into the answer values, notifications
// posted to the main window, the panel's date, version and link state read back, and the
// maintenance requests. The settings and image transfers are in ScanTransferHandlers.cpp.

#include "foundation/link/CAnswerText.h"
#include "foundation/link/ScanHandlerSupport.h"
#include "foundation/link/ScanHandlers.h"
#include "foundation/runtime/EventNumbers.h"
#include "foundation/util/CFolderTable.h"
#include "platform/sys/Clock.h"
#include "platform/sys/VersionRecord.h"

#include <algorithm>
#include <atomic>

using namespace scanhandlers;

namespace {

// The answer of Z_CMDTEST, its prefix included, fits the answer buffer of 1030 bytes.
constexpr std::size_t kEchoCapacity = 1030;
// These 13 bytes are a fixed text, unlike the other answers, which repeat the name as received.
// The opening brace is closed after the count, so an echo of "hello" gives z_cmdtest:0,{5}hello.
constexpr std::string_view kEchoPrefix = "z_cmdtest:0,{";

// Takes one scan from the allowance when one is left, in one atomic step: two link threads may
// ask at the same time.
bool TakeScanAllowance(std::atomic<std::int32_t>& allowance)
{
    std::int32_t left = allowance.load();
    while (left >= 1) {
        // A failed exchange loads the current count into left, so the loop tests the fresh value
        // before it tries again; that also covers the failures without cause that the weak form
        // allows. With 1 left and two threads asking, one takes it to 0 and the other then sees 0
        // and returns false.
        if (allowance.compare_exchange_weak(left, left - 1)) {
            return true;
        }
    }
    return false;
}

// Handlers of the reports that are refused until the link state is ready.
template <class Handler>
HandlerResult WhenReady(const ScanCall& call, Handler handler)
{
    // The host is checked first because the link state is read through it. No host gives
    // Unavailable, a link state below 1 gives NotReady, and the handler runs only when both tests
    // pass.
    return WithHost(call, [&](IScanHost& host, const ScanCall& c) {
        return IsReady(host) ? handler(host, c) : Refuse(AnswerCode::NotReady);
    });
}

// Reads N neighbouring fields into one array: Numbers<5>(c, 2) takes fields 2 to 6.
template <std::size_t N>
std::array<std::int32_t, N> Numbers(const ScanCall& call, std::size_t firstField)
{
    std::array<std::int32_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = Number(call, firstField + i);
    }
    return out;
}

// Success means that the message was handed over, not that the main window has acted on it. There
// is no check of the link state, so these requests work before the link is ready.
HandlerResult Post(const ScanCall& call, UINT id)
{
    return WithHost(call, [id](IScanHost& host, const ScanCall&) {
        host.PostToMainWindow(id, 0);
        return HandlerResult::Success();
    });
}

// "%s:0,%d" with the request's name as received.
HandlerResult AnswerNumber(const ScanCall& call, std::int32_t number)
{
    // A request received as "RDSPSTA" with the number 2 is answered "RDSPSTA:0,2".
    CAnswerText text(call.buffer);
    text.Add(call.message.Name()).Add(":0").AddField(number);
    return text.Answer();
}

// Starts at 1 so that 0 counts as one digit; 9 gives 1, 10 gives 2 and 1030 gives 4.
std::size_t DigitCount(std::size_t n)
{
    std::size_t digits = 1;
    for (; n >= 10; n /= 10) {
        ++digits;
    }
    return digits;
}

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

}  // namespace

HandlerResult OnCanScanRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) {
        ScanSharedWords& words = host.Values().words;
        // A unit whose level has not been worked out from its ink counters is not known to be empty.
        const auto empty = [&words](std::size_t unit) {
            return words.inkLevelRead[unit].load() && words.inkLevels[unit].load() < 1;
        };
        const bool imprinterEmpty = Number(c, 1) > 0 && empty(0);
        const bool endorserEmpty = Number(c, 2) > 0 && empty(1);
        // The allowance is touched only when a unit that the request asks for is known to be
        // empty; otherwise the scan is granted at no cost. Two empty units together still take one
        // scan. With an allowance of 2, two such requests are granted and the third is refused.
        if ((imprinterEmpty || endorserEmpty) && !TakeScanAllowance(words.scanAllowance)) {
            return Refuse(AnswerCode::ScanRefused);
        }
        return HandlerResult::Success();
    });
}

HandlerResult OnEStarRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) {
        // Stored without a range check, and accepted before the link is ready.
        host.Values().powerDownPermission.Set(Number(c, 1));
        return HandlerResult::Success();
    });
}

HandlerResult OnGoodbyeRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall&) {
        // The entry goes in before the flush so that the flush covers it.
        host.AddLogText(LogEvent::ScannerGoodbye, u"");
        host.FlushLog();
        return HandlerResult::Success();
    });
}

HandlerResult OnLCntResRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall&) {
        // The request's fields are not read: a default record replaces all the counters at once.
        host.Values().lifeCounters.Set(CLifeCounters{});
        return HandlerResult::Success();
    });
}

HandlerResult OnPCalResRequest(const ScanCall& call)
{
    return WhenReady(call, [](IScanHost& host, const ScanCall& c) {
        host.Values().paperCalResult.Set(CPaperCalResult{Numbers<6>(c, 1)});
        return HandlerResult::Success();
    });
}

HandlerResult OnPCountRequest(const ScanCall& call)
{
    return WhenReady(call, [](IScanHost& host, const ScanCall& c) {
        // Field 1 of the report is not used; the five values are fields 2 to 6.
        host.Values().counters.Set(CCounterValues{Numbers<5>(c, 2)});
        // Raised after the values are stored, so a reader that sees the new count finds the values
        // in place. It counts reports, not changes: two equal reports raise it twice.
        host.Values().words.counterReports.fetch_add(1);
        return HandlerResult::Success();
    });
}

HandlerResult OnPErrorRequest(const ScanCall& call)
{
    return WhenReady(call, [](IScanHost& host, const ScanCall& c) {
        host.Values().scannerError.Set(CScannerError{Number(c, 1), Number(c, 2), Text(c, 3)});
        return HandlerResult::Success();
    });
}

HandlerResult OnPPatchRequest(const ScanCall& call)
{
    return WhenReady(call, [](IScanHost& host, const ScanCall& c) {
        host.Values().patchEvent.Set(CPatchEvent{Numbers<2>(c, 1)});
        return HandlerResult::Success();
    });
}

HandlerResult OnPStatusRequest(const ScanCall& call)
{
    return WhenReady(call, [](IScanHost& host, const ScanCall& c) {
        const std::int32_t state = Number(c, 1);
        // A state outside 0 to 3 is refused before the store, so the last good state remains.
        if (!InRange(state, 0, 3)) {
            return Refuse(AnswerCode::BadFields);
        }
        host.Values().scannerState.Set(state);
        return HandlerResult::Success();
    });
}

HandlerResult OnPTextRequest(const ScanCall& call)
{
    return WhenReady(call, [](IScanHost& host, const ScanCall& c) {
        // Signalled before the selector is checked, so a text refused for an unknown selector
        // counts as activity too.
        host.SignalActivity();
        switch (Number(c, 1)) {
        case 0:
            host.Values().endorserText1.Set(Text(c, 2));
            break;
        case 1:
            host.Values().endorserText2.Set(Text(c, 2));
            break;
        default:
            return Refuse(AnswerCode::BadFields);
        }
        return HandlerResult::Success();
    });
}

HandlerResult OnPwrDwnRequest(const ScanCall& call) { return Post(call, CmdId::PowerDownRequest); }

HandlerResult OnRDateRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost&, const ScanCall& c) {
        // The clock is read once, so the six fields belong to the same instant; separate reads
        // could mix two days around midnight. The order is day, month, year, hour, minute, second,
        // the same as OnWDateRequest expects.
        const platform::LocalTime now = platform::GetLocalTime();
        CAnswerText text(c.buffer);
        text.Add(c.message.Name()).Add(":0");
        for (const std::uint16_t part : {now.day, now.month, now.year, now.hour, now.minute, now.second}) {
            text.AddField(part);
        }
        return text.Answer();
    });
}

HandlerResult OnRDspStaRequest(const ScanCall& call)
{
    // Not held back until the link is ready, because the link state is itself the answer: a value
    // below 1 is reported as a number, not refused.
    return WithHost(call,
                    [](IScanHost& host, const ScanCall& c) { return AnswerNumber(c, host.Values().linkState.Read()); });
}

HandlerResult OnRProfRequest(const ScanCall& call)
{
    return WithHost(
        call, [](IScanHost& host, const ScanCall& c) { return AnswerNumber(c, host.Values().currentProfile.Read()); });
}

HandlerResult OnRVersionRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost&, const ScanCall& c) {
        // Read from the program file at each request. If that fails, the refusal leaves before
        // anything is written to the buffer.
        const auto record = platform::ReadVersionRecord(BuildFolderPath(Folder::Program, u"Brindlewick.exe"));
        if (!record.Ok()) {
            return Refuse(AnswerCode::Unavailable);
        }
        CAnswerText text(c.buffer);
        text.Add(c.message.Name()).Add(":0");
        text.AddField(record.value.Major()).AddField(record.value.Minor()).AddField(record.value.Build());
        return text.Answer();
    });
}

HandlerResult OnSendAllRequest(const ScanCall& call)
{
    // Posts like the requests that use Post, but only once the link state is ready, which is why
    // it does not go through that helper.
    return WhenReady(call, [](IScanHost& host, const ScanCall&) {
        host.PostToMainWindow(CmdId::SendAll, 0);
        return HandlerResult::Success();
    });
}

HandlerResult OnSortPrRequest(const ScanCall& call)
{
    return WhenReady(call, [](IScanHost& host, const ScanCall& c) {
        host.Values().sortCounts.Set(CSortCounts{Numbers<3>(c, 1)});
        host.SignalActivity();
        return HandlerResult::Success();
    });
}

HandlerResult OnTabPosRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) {
        // Any number is stored as it comes; there is no range to fail.
        host.Values().tablePosition.Set(Number(c, 1));
        return HandlerResult::Success();
    });
}

HandlerResult OnTmciTextRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) {
        CSharedQueue<CTestInfoText>& queue = host.Values().componentTestInfo;
        // Without a subscriber the text is refused instead of being queued with nobody to take it
        // out.
        if (!queue.HasSubscriber()) {
            return Refuse(AnswerCode::NotReady);
        }
        queue.Append(CTestInfoText{Number(c, 1), Text(c, 2)});
        return HandlerResult::Success();
    });
}

HandlerResult OnTrigStarRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall&) {
        // One step: the read clears the changed flag, so every toggle notifies.
        host.Values().triggerToggle.Update([](std::int32_t& value) {
            // The request carries no state of its own: 0 becomes 1 and any other value becomes 0.
            value = value == 0 ? 1 : 0;
            return true;
        });
        return HandlerResult::Success();
    });
}

HandlerResult OnUdpModeRequest(const ScanCall& call)
{
    // Acknowledged with no effect, though a link without a host still refuses it.
    return WithHost(call, [](IScanHost&, const ScanCall&) { return HandlerResult::Success(); });
}

HandlerResult OnWCalPrRequest(const ScanCall& call)
{
    return WhenReady(call, [](IScanHost& host, const ScanCall& c) {
        host.Values().whiteCalProgress.Set(CWhiteCalProgress{Numbers<4>(c, 1)});
        host.SignalActivity();
        return HandlerResult::Success();
    });
}

HandlerResult OnWDateRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost&, const ScanCall& c) {
        const std::int32_t day = Number(c, 1);
        const std::int32_t month = Number(c, 2);
        const std::int32_t year = Number(c, 3);
        const std::int32_t hour = Number(c, 4);
        const std::int32_t minute = Number(c, 5);
        const std::int32_t second = Number(c, 6);
        // Every field is range-checked before it is narrowed to the calendar record.
        if (!InRange(year, 1970, 2099) || !InRange(month, 1, 12) || !InRange(day, 1, 31) || !InRange(hour, 0, 23) ||
            !InRange(minute, 0, 59) || !InRange(second, 0, 59)) {
            return Refuse(AnswerCode::BadFields);
        }
        platform::LocalTime time;
        // The narrowing keeps only 16 bits: an unchecked year of 67560 would turn into 2024 here
        // and look valid.
        time.year = static_cast<std::uint16_t>(year);
        time.month = static_cast<std::uint16_t>(month);
        time.day = static_cast<std::uint16_t>(day);
        time.hour = static_cast<std::uint16_t>(hour);
        time.minute = static_cast<std::uint16_t>(minute);
        time.second = static_cast<std::uint16_t>(second);
        // The ranges above test each field alone, so 31 April gets through them and is stopped
        // here.
        if (!platform::IsValidCalendarTime(time)) {
            return Refuse(AnswerCode::BadFields);  // a day beyond its month
        }
        // Unavailable, in contrast to BadFields, tells the scanner that the date was accepted but
        // the clock could not be set.
        return platform::SetLocalTime(time) ? HandlerResult::Success() : Refuse(AnswerCode::Unavailable);
    });
}

HandlerResult OnWDFeed0Request(const ScanCall& call) { return Post(call, CmdId::DoubleFeedOverrideEnd); }

HandlerResult OnWProfRequest(const ScanCall& call)
{
    return WhenReady(call, [](IScanHost& host, const ScanCall& c) {
        const std::int32_t profile = Number(c, 1);
        if (!InRange(profile, 1, 10)) {
            return Refuse(AnswerCode::BadFields);
        }
        // Only the wish is stored. OnRProfRequest reads currentProfile, which is not changed here,
        // so a read right after this request can still give the old profile.
        host.Values().profileRequest.Set(profile);
        return HandlerResult::Success();
    });
}

HandlerResult OnWStap0Request(const ScanCall& call) { return Post(call, CmdId::PaperClipOverrideEnd); }

HandlerResult OnZBmpCacheRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall&) {
        host.DumpImageCache();
        return HandlerResult::Success();
    });
}

HandlerResult OnZCmdTestRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost&, const ScanCall& c) {
        const std::string_view echo = c.message.Field(1);
        // The count in the braces is the number of bytes actually echoed.
        const std::size_t room = std::min(kEchoCapacity, c.buffer.size());
        std::size_t count = echo.size();
        // The count's own digits take up room and can become fewer as the count falls, so the fit
        // is tested again at each step. With 1030 bytes, a longer echo is cut to 1012: 13 for the
        // prefix, 1 for the closing brace, 4 digits and 1012 bytes. The test for zero keeps the
        // unsigned count from wrapping.
        while (count > 0 && kEchoPrefix.size() + 1 + DigitCount(count) + count > room) {
            --count;
        }
        // The span is cut to the same room the count was worked out for; since room is at most the
        // buffer's size, first() stays within its bounds.
        CAnswerText text(c.buffer.first(room));
        text.Add(kEchoPrefix).AddNumber(static_cast<std::int64_t>(count)).Add("}").Add(echo.substr(0, count));
        return text.Answer();
    });
}

HandlerResult OnZGenerationRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) {
        host.SetScannerModel(Number(c, 1));
        return HandlerResult::Success();
    });
}

HandlerResult OnZQuitRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall&) {
        // The quit is only posted, so the handler still returns its result to the link.
        host.PostQuitToMainWindow();
        return HandlerResult::Success();
    });
}

HandlerResult OnZServiceRequest(const ScanCall& call) { return Post(call, CmdId::ServiceLogOn); }

HandlerResult OnZTestRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost&, const ScanCall&) { return HandlerResult::Success(); });
}

HandlerResult OnZUpdateRequest(const ScanCall& call)
{
    // Refused with a host as well as without one, with the same code in both cases.
    return WithHost(call, [](IScanHost&, const ScanCall&) { return Refuse(AnswerCode::Unavailable); });
}
