#pragma once

// The answer values and queues through which the link threads hand scanner data to the user
// interface, with their WM_COMMAND identifiers, and the few plain words that the link's handlers
// share with the user-interface thread. The central system object owns one AnswerValues and
// registers its windows with them; the handlers reach it through IScanHost::Values.
//
// Identifier 0 means that nobody is notified (the link state, the power-down permission, the
// clip-detection flag, the diagnostic line number).

#include "foundation/link/AnswerRecords.h"
#include "foundation/link/CSharedQueue.h"
#include "foundation/link/CSharedValue.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// WM_COMMAND identifiers of the answer values and of the notifications that the link's handlers
// post to the main window.
namespace ScanNotifyId {
inline constexpr UINT Counters = 503;             // counters and both endorser texts
inline constexpr UINT IdentifierCheck = 510;
inline constexpr UINT DoubleFeedOverrideEnd = 511;  // posted for "WDFEED0"
inline constexpr UINT SettingsTransfer = 512;
inline constexpr UINT FeederSensors = 513;
inline constexpr UINT HardwareConfig = 515;
inline constexpr UINT ImageTransfer = 517;
inline constexpr UINT LifeCounters = 518;
inline constexpr UINT PaperClipOverrideEnd = 520;   // posted for "WSTAP0"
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
inline constexpr UINT SendAll = 539;                // posted for "SENDALL"
inline constexpr UINT SortStarted = 540;            // posted for a successful "sort" answer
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
inline constexpr UINT ImageGuard = 564;             // posted by the image-transfer guard timer
inline constexpr UINT PowerDownRequest = 566;       // posted for the scanner's "PWRDWN"
inline constexpr UINT SettingsImportDone = 581;     // lParam: mode, plus 1 on success
inline constexpr UINT ServiceLogOn = 598;           // posted for "Z_SERVICE"
}  // namespace ScanNotifyId

// The plain words that link threads and the user-interface thread share; each is one atomic
// word, changed by single atomic operations.
struct ScanSharedWords {
    // The "RSTYP" answer: bit 0 twelve-field double-paper settings and "FSENSOR5", bit 1
    // separation force.
    std::atomic<std::int32_t> featureBits{0};
    // Scans that "CANSCAN" may still grant with an ink level below 1 %: raised by the operator's
    // start-again function, lowered by the handler (never below 0).
    std::atomic<std::int32_t> scanAllowance{0};
    // How many "PCOUNT" reports have been stored.
    std::atomic<std::uint32_t> counterReports{0};
    // Ink levels in percent of the imprinter (0) and the endorser (1), and whether each has been
    // worked out since the start; "CANSCAN" refuses nothing for a unit whose level is not known.
    std::array<std::atomic<std::int32_t>, 2> inkLevels{};
    std::array<std::atomic<bool>, 2> inkLevelRead{};
    // Entries of the chained listing running now (hardware configuration, component test
    // names, scan test names); back to 0 whenever a listing is closed.
    std::array<std::atomic<std::int32_t>, 3> listingEntries{};
};

// Which blocks of the import archive have arrived. It belongs to the settings-transfer value:
// it is touched only inside settingsTransfer.Update, under that value's lock.
struct ImportBlockMap {
    std::uint32_t transfer = 0;          // counts the imports opened, to tell a stale block
    std::vector<std::uint8_t> received;  // one flag per block
};

struct AnswerValues {
    // Link state: 0 until the start-up exchange has been answered, 1 ready, 2 once every
    // setting has been pushed.
    CSharedValue<std::int32_t> linkState{0};
    CSharedValue<std::int32_t> identifierCheck{ScanNotifyId::IdentifierCheck};
    CSharedValue<std::int32_t> scannerState{ScanNotifyId::ScannerState};
    CSharedValue<std::int32_t> startupState{ScanNotifyId::StartupState};
    CSharedValue<std::int32_t> powerDownAnswer{ScanNotifyId::PowerDownAnswer};
    CSharedValue<std::int32_t> powerDownPermission{0, 1};
    CSharedValue<std::int32_t> triggerToggle{ScanNotifyId::TriggerToggle};
    CSharedValue<std::int32_t> motorVersionReport{ScanNotifyId::MotorVersion};
    CSharedValue<std::int32_t> currentProfile{ScanNotifyId::CurrentProfile};
    CSharedValue<std::int32_t> componentTestState{ScanNotifyId::ComponentTestState};
    CSharedValue<std::int32_t> scanTestState{ScanNotifyId::ScanTestState};
    CSharedValue<std::int32_t> headCount{ScanNotifyId::HeadCount};
    CSharedValue<std::int32_t> clipDetection{0, 0};
    CSharedValue<std::int32_t> tablePosition{ScanNotifyId::TablePosition, 1};
    CSharedValue<std::int32_t> profileRequest{ScanNotifyId::ProfileRequest};
    CSharedValue<std::int32_t> diagLineNumber{0};
    CSharedValue<std::int32_t> startupExchangeEnd{ScanNotifyId::StartupExchangeEnd};
    CSharedValue<WString> endorserText1{ScanNotifyId::Counters};
    CSharedValue<WString> endorserText2{ScanNotifyId::Counters};
    CSharedValue<CCounterValues> counters{ScanNotifyId::Counters};
    CSharedValue<CSettingsTransferState> settingsTransfer{ScanNotifyId::SettingsTransfer};
    CSharedValue<CFeederSensors> feederSensors{ScanNotifyId::FeederSensors};
    CSharedValue<CImageTransferState> imageTransfer{ScanNotifyId::ImageTransfer};
    CSharedValue<CLifeCounters> lifeCounters{ScanNotifyId::LifeCounters};
    CSharedValue<CPaperCalResult> paperCalResult{ScanNotifyId::PaperCalResult};
    CSharedValue<CScannerError> scannerError{ScanNotifyId::ScannerError};
    CSharedValue<CPatchEvent> patchEvent{ScanNotifyId::PatchEvent};
    CSharedValue<CSpeedReport> speedReport{ScanNotifyId::SpeedReport};
    CSharedValue<CPaperOffsets> paperOffsets{ScanNotifyId::PaperOffsets};
    CSharedValue<CRearSensors> rearSensors{ScanNotifyId::RearSensors};
    CSharedValue<CScannerInfo> scannerInfo{ScanNotifyId::ScannerInfo};
    CSharedValue<CLengthLimits> lengthLimits{ScanNotifyId::LengthLimits};
    CSharedValue<CSortCounts> sortCounts{ScanNotifyId::SortCounts};
    CSharedValue<CWhiteCalProgress> whiteCalProgress{ScanNotifyId::WhiteCalProgress};
    CSharedValue<CWhiteCalAnswer> whiteCalAnswer{ScanNotifyId::WhiteCalAnswer};

    CSharedQueue<WString> diagnosticLines{ScanNotifyId::DiagnosticLines};
    CSharedQueue<CTestText> componentTestNames{ScanNotifyId::ComponentTestNames};
    CSharedQueue<CTestText> scanTestNames{ScanNotifyId::ScanTestNames};
    CSharedQueue<CTestInfoText> componentTestInfo{ScanNotifyId::ComponentTestInfo};
    CSharedQueue<CHardwareConfigItem> hardwareConfig{ScanNotifyId::HardwareConfig};
    CSharedQueue<CInkCounters> inkCounters{ScanNotifyId::InkCounters};

    ScanSharedWords words;
    ImportBlockMap importBlocks;
};
