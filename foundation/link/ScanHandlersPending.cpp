// Stand-ins for the handlers of the main program's command table until the real ones exist:
// every request of the scanner that has a handler is refused as unavailable (599), every answer
// only ends its request, and the rows' own error callbacks do nothing.

#include "foundation/link/ScanHandlers.h"

namespace {

// The refusal is kept in one place so that the request handlers below all give the same code.
// WithHost uses this code too when a link has no host, so the scanner cannot tell the two cases
// apart.
HandlerResult Unavailable()
{
    return HandlerResult::Refuse(AnswerCode::Unavailable);
}

}  // namespace

// The parameter is unnamed because nothing in the call is read: the result is the same whatever
// the fields hold, whether or not there is a host, and whatever the link state is. The answer
// buffer stays as it was, which is enough because a refusal is sent in its code form.
HandlerResult OnCanScanRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnDsetOpenRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnDsetRdBlRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnDsetRdStRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnDsetWrBlRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnEStarRequest(const ScanCall&) { return Unavailable(); }
// No log entry is written and no log is flushed for this request.
HandlerResult OnGoodbyeRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnImgBlk2Request(const ScanCall&) { return Unavailable(); }
HandlerResult OnImgBlockRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnLCntResRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnPCalResRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnPCountRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnPErrorRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnPPatchRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnPStatusRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnPTextRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnPwrDwnRequest(const ScanCall&) { return Unavailable(); }
// A request that asks for data gets the bare code too, so the scanner receives no date fields to
// read.
HandlerResult OnRDateRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnRDspStaRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnRProfRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnRVersionRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnSendAllRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnSortPrRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnTabPosRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnTmciTextRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnTrigStarRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnUdpModeRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnWCalPrRequest(const ScanCall&) { return Unavailable(); }
// The clock is left alone, and a well-formed date gets the same code as one out of range.
HandlerResult OnWDateRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnWDFeed0Request(const ScanCall&) { return Unavailable(); }
HandlerResult OnWProfRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnWStap0Request(const ScanCall&) { return Unavailable(); }
HandlerResult OnZBmpCacheRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnZCmdTestRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnZDisplayImageRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnZGenerationRequest(const ScanCall&) { return Unavailable(); }
// Nothing is posted to the main window, so this request does not end the program.
HandlerResult OnZQuitRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnZServiceRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnZTestRequest(const ScanCall&) { return Unavailable(); }
HandlerResult OnZUpdateRequest(const ScanCall&) { return Unavailable(); }

// Success, unlike Text, queues no follow-up, so the buffer needs no zero-terminated request. The
// result field is not read either: an answer that reports a failure ends in the same way as one
// with "0".
HandlerResult OnCheckIdAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnFSensorAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnFSensor5Answer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnHwcTextAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnImgAvailAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnImgGetAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnLifeCntAnswer(const ScanCall&) { return HandlerResult::Success(); }
// The request of the same name is refused above, but its answer ends in success, as AnswerWithHost
// does when there is no host.
HandlerResult OnPwrDwnAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRDiagAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRDpmAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRInkAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRMotVerAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRPOffsetAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRScnStaAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRSensorAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRShCntAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRSInfoAnswer(const ScanCall&) { return HandlerResult::Success(); }
// No value of the answer is stored and no further request is queued from here.
HandlerResult OnRStaInfAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRSTypAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRSxLenAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRTmcAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnRTmsAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnSortAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnTmcTextAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnTmsTextAnswer(const ScanCall&) { return HandlerResult::Success(); }
HandlerResult OnWCalRmAnswer(const ScanCall&) { return HandlerResult::Success(); }

// Being empty, this differs from DefaultScanErrorCallback: a time-out on a row that names it
// leaves no event 70, even when the failure carries a log. The effect is that of a null
// errorCallback, but the row still has a function to point at.
void OnHwcTextError(const ScanFailure&) {}
void OnImgAvailError(const ScanFailure&) {}
void OnImgGetError(const ScanFailure&) {}
void OnPwrDwnError(const ScanFailure&) {}
void OnRScnStaError(const ScanFailure&) {}
void OnTmcTextError(const ScanFailure&) {}
void OnTmsTextError(const ScanFailure&) {}
// A time-out, which has no message, and a mismatching answer, which has one, end alike here
// because the failure is not looked at.
void OnWCalRmError(const ScanFailure&) {}
