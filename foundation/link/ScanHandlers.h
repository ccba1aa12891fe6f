/*
 * Declares the functions that command rows point at, in the three shapes a row can hold: request
 * handler, answer handler and error callback. A request handler's result becomes the reply to the
 * scanner, while an answer handler's result can only end the exchange or start a follow-up
 * request. An error callback returns nothing and gets a failure record in place of a call. The
 * signatures are fixed by the pointer types of the row, so a changed parameter here no longer fits
 * the table.
 */
#pragma once

// The handlers of the main program's command table: what the panel does with the scanner's
// requests (answered by the link with the handler's result), with the scanner's answers to the
// panel's requests (optionally queueing a follow-up), and the rows' own error callbacks. They
// run on the link thread that received the message.

#include "foundation/link/ScanCommand.h"

// Request handlers.
HandlerResult OnCanScanRequest(const ScanCall& call);
// Request fields are numbered from 1, with the name kept apart from them. A handler that returns
// Text must first have written the whole answer to the buffer, the name included; one that returns
// a code need not touch it.
HandlerResult OnDsetOpenRequest(const ScanCall& call);
HandlerResult OnDsetRdBlRequest(const ScanCall& call);
HandlerResult OnDsetRdStRequest(const ScanCall& call);
HandlerResult OnDsetWrBlRequest(const ScanCall& call);
HandlerResult OnEStarRequest(const ScanCall& call);
HandlerResult OnGoodbyeRequest(const ScanCall& call);
HandlerResult OnImgBlk2Request(const ScanCall& call);
HandlerResult OnImgBlockRequest(const ScanCall& call);
HandlerResult OnLCntResRequest(const ScanCall& call);
HandlerResult OnPCalResRequest(const ScanCall& call);
HandlerResult OnPCountRequest(const ScanCall& call);
HandlerResult OnPErrorRequest(const ScanCall& call);
HandlerResult OnPPatchRequest(const ScanCall& call);
HandlerResult OnPStatusRequest(const ScanCall& call);
HandlerResult OnPTextRequest(const ScanCall& call);
// Runs when the scanner sends this command; OnPwrDwnAnswer below serves the opposite direction,
// the scanner's answer to the panel's request.
HandlerResult OnPwrDwnRequest(const ScanCall& call);
HandlerResult OnRDateRequest(const ScanCall& call);
HandlerResult OnRDspStaRequest(const ScanCall& call);
HandlerResult OnRProfRequest(const ScanCall& call);
HandlerResult OnRVersionRequest(const ScanCall& call);
HandlerResult OnSendAllRequest(const ScanCall& call);
HandlerResult OnSortPrRequest(const ScanCall& call);
HandlerResult OnTabPosRequest(const ScanCall& call);
HandlerResult OnTmciTextRequest(const ScanCall& call);
HandlerResult OnTrigStarRequest(const ScanCall& call);
HandlerResult OnUdpModeRequest(const ScanCall& call);
HandlerResult OnWCalPrRequest(const ScanCall& call);
HandlerResult OnWDateRequest(const ScanCall& call);
HandlerResult OnWDFeed0Request(const ScanCall& call);
HandlerResult OnWProfRequest(const ScanCall& call);
HandlerResult OnWStap0Request(const ScanCall& call);
HandlerResult OnZBmpCacheRequest(const ScanCall& call);
HandlerResult OnZCmdTestRequest(const ScanCall& call);
HandlerResult OnZDisplayImageRequest(const ScanCall& call);
HandlerResult OnZGenerationRequest(const ScanCall& call);
HandlerResult OnZQuitRequest(const ScanCall& call);
HandlerResult OnZServiceRequest(const ScanCall& call);
HandlerResult OnZTestRequest(const ScanCall& call);
HandlerResult OnZUpdateRequest(const ScanCall& call);

// Answer handlers.
HandlerResult OnCheckIdAnswer(const ScanCall& call);
// In an answer, field 1 is the result, so the data start at field 2, one later than in a request.
// A follow-up request written to the buffer must end with a zero byte.
HandlerResult OnFSensorAnswer(const ScanCall& call);
HandlerResult OnFSensor5Answer(const ScanCall& call);
HandlerResult OnHwcTextAnswer(const ScanCall& call);
HandlerResult OnImgAvailAnswer(const ScanCall& call);
HandlerResult OnImgGetAnswer(const ScanCall& call);
HandlerResult OnLifeCntAnswer(const ScanCall& call);
HandlerResult OnPwrDwnAnswer(const ScanCall& call);
HandlerResult OnRDiagAnswer(const ScanCall& call);
HandlerResult OnRDpmAnswer(const ScanCall& call);
HandlerResult OnRInkAnswer(const ScanCall& call);
HandlerResult OnRMotVerAnswer(const ScanCall& call);
HandlerResult OnRPOffsetAnswer(const ScanCall& call);
HandlerResult OnRScnStaAnswer(const ScanCall& call);
HandlerResult OnRSensorAnswer(const ScanCall& call);
HandlerResult OnRShCntAnswer(const ScanCall& call);
HandlerResult OnRSInfoAnswer(const ScanCall& call);
HandlerResult OnRStaInfAnswer(const ScanCall& call);
HandlerResult OnRSTypAnswer(const ScanCall& call);
HandlerResult OnRSxLenAnswer(const ScanCall& call);
HandlerResult OnRTmcAnswer(const ScanCall& call);
HandlerResult OnRTmsAnswer(const ScanCall& call);
HandlerResult OnSortAnswer(const ScanCall& call);
HandlerResult OnTmcTextAnswer(const ScanCall& call);
HandlerResult OnTmsTextAnswer(const ScanCall& call);
HandlerResult OnWCalRmAnswer(const ScanCall& call);
HandlerResult OnPageCalAnswer(const ScanCall& call);
HandlerResult OnWPOffsetAnswer(const ScanCall& call);

// Error callbacks of their own.
void OnHwcTextError(const ScanFailure& failure);
// The message is null when the failure is a time-out, so the kind has to be looked at before the
// message is read.
void OnImgAvailError(const ScanFailure& failure);
void OnImgGetError(const ScanFailure& failure);
void OnPwrDwnError(const ScanFailure& failure);
void OnRScnStaError(const ScanFailure& failure);
// The end of the start-up exchange when "RSTAINF" times out or its answer cannot be read.
void OnRStaInfError(const ScanFailure& failure);
// A row with a callback of its own does not get the event 70 that DefaultScanErrorCallback writes;
// a callback that wants it must add it through the failure's log, which may be null.
void OnTmcTextError(const ScanFailure& failure);
void OnTmsTextError(const ScanFailure& failure);
void OnWCalRmError(const ScanFailure& failure);
void OnPageCalError(const ScanFailure& failure);
void OnWPOffsetError(const ScanFailure& failure);
