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
#include "foundation/util/CommandIds.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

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
    CSharedValue<std::int32_t> identifierCheck{CmdId::IdentifierCheck};
    CSharedValue<std::int32_t> scannerState{CmdId::ScannerState};
    CSharedValue<std::int32_t> startupState{CmdId::StartupState};
    CSharedValue<std::int32_t> powerDownAnswer{CmdId::PowerDownAnswer};
    CSharedValue<std::int32_t> powerDownPermission{0, 1};
    CSharedValue<std::int32_t> triggerToggle{CmdId::TriggerToggle};
    CSharedValue<std::int32_t> motorVersionReport{CmdId::MotorVersion};
    CSharedValue<std::int32_t> currentProfile{CmdId::CurrentProfile};
    CSharedValue<std::int32_t> componentTestState{CmdId::ComponentTestState};
    CSharedValue<std::int32_t> scanTestState{CmdId::ScanTestState};
    CSharedValue<std::int32_t> headCount{CmdId::HeadCount};
    CSharedValue<std::int32_t> clipDetection{0, 0};
    CSharedValue<std::int32_t> tablePosition{CmdId::TablePosition, 1};
    CSharedValue<std::int32_t> profileRequest{CmdId::ProfileRequest};
    CSharedValue<std::int32_t> diagLineNumber{0};
    CSharedValue<std::int32_t> startupExchangeEnd{CmdId::StartupExchangeEnd};
    CSharedValue<std::int32_t> paperCalAnswer{CmdId::PaperCalAnswer};
    CSharedValue<std::int32_t> paperOffsetsWritten{CmdId::PaperOffsetsWritten};
    CSharedValue<WString> endorserText1{CmdId::Counters};
    CSharedValue<WString> endorserText2{CmdId::Counters};
    CSharedValue<CCounterValues> counters{CmdId::Counters};
    CSharedValue<CSettingsTransferState> settingsTransfer{CmdId::SettingsTransfer};
    CSharedValue<CFeederSensors> feederSensors{CmdId::FeederSensors};
    CSharedValue<CImageTransferState> imageTransfer{CmdId::ImageTransfer};
    CSharedValue<CLifeCounters> lifeCounters{CmdId::LifeCounters};
    CSharedValue<CPaperCalResult> paperCalResult{CmdId::PaperCalResult};
    CSharedValue<CScannerError> scannerError{CmdId::ScannerError};
    CSharedValue<CPatchEvent> patchEvent{CmdId::PatchEvent};
    CSharedValue<CSpeedReport> speedReport{CmdId::SpeedReport};
    CSharedValue<CPaperOffsets> paperOffsets{CmdId::PaperOffsets};
    CSharedValue<CRearSensors> rearSensors{CmdId::RearSensors};
    CSharedValue<CScannerInfo> scannerInfo{CmdId::ScannerInfo};
    CSharedValue<CLengthLimits> lengthLimits{CmdId::LengthLimits};
    CSharedValue<CSortCounts> sortCounts{CmdId::SortCounts};
    CSharedValue<CWhiteCalProgress> whiteCalProgress{CmdId::WhiteCalProgress};
    CSharedValue<CWhiteCalAnswer> whiteCalAnswer{CmdId::WhiteCalAnswer};

    CSharedQueue<WString> diagnosticLines{CmdId::DiagnosticLines};
    CSharedQueue<CTestText> componentTestNames{CmdId::ComponentTestNames};
    CSharedQueue<CTestText> scanTestNames{CmdId::ScanTestNames};
    CSharedQueue<CTestInfoText> componentTestInfo{CmdId::ComponentTestInfo};
    CSharedQueue<CHardwareConfigItem> hardwareConfig{CmdId::HardwareConfig};
    CSharedQueue<CInkCounters> inkCounters{CmdId::InkCounters};

    ScanSharedWords words;
    ImportBlockMap importBlocks;
};
