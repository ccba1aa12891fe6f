#pragma once

// The WM_COMMAND identifiers of the system's notifications, 503 to 598: posted by the link
// threads, the timers, the workers and the storage monitor to the main window (or to a page that
// subscribed), or sent by the data model. One list, so an identifier has one name and one place.

#include "platform/ui/WindowTypes.h"

namespace CmdId {
// Answer values and queues, and the handlers' own posts.
inline constexpr UINT Counters = 503;          // counters and both endorser texts
inline constexpr UINT ProfileCommitted = 504;  // sent by a profile commit that changed it; lParam: its number
inline constexpr UINT IdentifierCheck = 510;
inline constexpr UINT DoubleFeedOverrideEnd = 511;  // posted for "WDFEED0"
inline constexpr UINT SettingsTransfer = 512;
inline constexpr UINT FeederSensors = 513;
inline constexpr UINT HardwareConfig = 515;
inline constexpr UINT ImageTransfer = 517;
inline constexpr UINT LifeCounters = 518;
inline constexpr UINT PaperClipOverrideEnd = 520;  // posted for "WSTAP0"
inline constexpr UINT PaperCalResult = 521;
inline constexpr UINT ScannerError = 522;
inline constexpr UINT PatchEvent = 523;
inline constexpr UINT ScannerState = 524;
inline constexpr UINT PowerDownAnswer = 525;
inline constexpr UINT DiagnosticLines = 526;
inline constexpr UINT SpeedReport = 527;
inline constexpr UINT InkCounters = 528;
inline constexpr UINT MotorVersion = 529;
inline constexpr UINT PaperOffsets = 530;
inline constexpr UINT CurrentProfile = 531;
inline constexpr UINT StartupState = 532;
inline constexpr UINT RearSensors = 533;
inline constexpr UINT HeadCount = 534;
inline constexpr UINT ScannerInfo = 535;
inline constexpr UINT LengthLimits = 536;
inline constexpr UINT ComponentTestState = 537;
inline constexpr UINT ScanTestState = 538;
inline constexpr UINT SendAll = 539;      // posted for "SENDALL"
inline constexpr UINT SortStarted = 540;  // posted for a successful "sort" answer
inline constexpr UINT SortCounts = 541;
inline constexpr UINT TablePosition = 542;
inline constexpr UINT ComponentTestInfo = 543;
inline constexpr UINT ComponentTestNames = 544;
inline constexpr UINT ScanTestNames = 545;
inline constexpr UINT TriggerToggle = 546;
inline constexpr UINT WhiteCalProgress = 547;
inline constexpr UINT WhiteCalAnswer = 548;
inline constexpr UINT ProfileRequest = 549;
// The last request of the start-up exchange ("RSTAINF") has ended: the value is 1 when it was
// answered, -1 when it timed out or its answer could not be read. The main window makes the
// link state ready on it.
inline constexpr UINT StartupExchangeEnd = 550;
// The status of the answer to "PAGECAL" and "WPOFFSET"; -1 when none came in time.
inline constexpr UINT PaperCalAnswer = 551;
inline constexpr UINT PaperOffsetsWritten = 552;

// The data model's and the system's own notifications.
inline constexpr UINT ErrorLevelChanged = 560;    // the error list's highest level changed
inline constexpr UINT ErrorListChanged = 561;     // items were added or removed
inline constexpr UINT ScannerModelChanged = 562;  // the main screens are rebuilt
// The language page chose another language (lParam: its number); the main window applies it
// from its own loop, once the page and its menu are gone.
inline constexpr UINT LanguageChosen = 563;
inline constexpr UINT ImageGuard = 564;          // the image-transfer guard timer ran out
inline constexpr UINT BusyIndicator = 565;       // lParam 1 on, 0 off
inline constexpr UINT PowerDownRequest = 566;    // posted for the scanner's "PWRDWN"
inline constexpr UINT TempScannerIdTimer = 567;  // the temporary identifier ran out
inline constexpr UINT PowerDownTimer = 568;      // the power-down delay ran out

// Workers.
inline constexpr UINT LogExportDone = 580;       // 1 when not every file was copied, else 0
inline constexpr UINT SettingsImportDone = 581;  // lParam: mode, plus 1 on success
inline constexpr UINT SettingsExportDone = 582;  // lParam: mode, plus 1 on success
inline constexpr UINT LogExportProgress = 583;   // (files copied << 16) | file count

// The storage monitor.
inline constexpr UINT StickArrived = 591;
inline constexpr UINT StickMounted = 592;
inline constexpr UINT StickRemoved = 593;

inline constexpr UINT ServiceLogOn = 598;  // posted for "Z_SERVICE"
}  // namespace CmdId
