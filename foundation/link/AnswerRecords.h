#pragma once

// The records that the answer values and queues carry from the link threads to the user
// interface (CSharedValue, CSharedQueue). Plain values: copied in and out under the value's lock.

#include "platform/text/WideString.h"

#include <array>
#include <cstdint>

// Settings-archive transfer with the scanner (value 512).
struct CSettingsTransferState {
    // 0 idle, 1 the scanner asks for an export, 2 export archive being made, 3 export archive on
    // offer, 4 receiving an import archive, 5 import archive complete, 6 import being unpacked.
    std::int32_t state = 0;
    std::int32_t openSize = 0;    // first number of "DSETOPEN" (the import's size as requested)
    std::int32_t openNumber = 0;  // second number of "DSETOPEN" (restore flags of an import)
    std::int32_t size = 0;        // archive size in bytes
    std::int32_t blocks = 0;      // number of 1000-byte blocks
    bool operator==(const CSettingsTransferState&) const = default;
};

// Feeder sensor values (value 513), in the order the sensors page shows them.
struct CFeederSensors {
    std::array<std::int32_t, 10> values{};
    bool operator==(const CFeederSensors&) const = default;
};

// Transfer of one scanned image (value 517); also the element of the image request queue.
struct CImageTransferState {
    std::int32_t state = 0;         // -1 failed or nothing to fetch, 0 idle, 1 requested,
                                    // 2 image requested, 3 receiving blocks, 4 complete
    std::int32_t buttonSerial = 0;  // the button that waits for the image (not used by the link)
    // The "IMGAVAIL" answer: fields 2, 5, 3 and 4, in this order.
    std::array<std::int32_t, 4> available{};
    std::uint8_t* buffer = nullptr;  // receive buffer, borrowed from the image handling
    std::uint32_t bufferSize = 0;    // its size in bytes (at least 32768)
    std::int32_t imageSize = 0;      // from the "IMGGET" answer
    std::int32_t imageNumber = 0;    // the pending request: image number counted back from the newest
    std::int32_t side = 0;           // and side (0 front, 1 rear)
    bool operator==(const CImageTransferState&) const = default;
};

// Life counters (value 518).
struct CLifeCounters {
    std::array<std::int32_t, 2> values{};
    bool operator==(const CLifeCounters&) const = default;
};

// Paper-calibration result (value 521): the six numbers of "PCALRES".
struct CPaperCalResult {
    std::array<std::int32_t, 6> values{};
    bool operator==(const CPaperCalResult&) const = default;
};

// Counters (value 503): fields 2 to 6 of "PCOUNT".
struct CCounterValues {
    std::array<std::int32_t, 5> values{};
    bool operator==(const CCounterValues&) const = default;
};

// A scanner error (value 522).
struct CScannerError {
    std::int32_t code = 0;
    std::int32_t subCode = 0;
    WString text;
    bool operator==(const CScannerError&) const = default;
};

// A patch-code event (value 523).
struct CPatchEvent {
    std::array<std::int32_t, 2> values{};
    bool operator==(const CPatchEvent&) const = default;
};

// Speed report (value 527): the two numbers of "rdpm"; the second is the upper speed limit.
struct CSpeedReport {
    std::array<std::int32_t, 2> values{};
    bool operator==(const CSpeedReport&) const = default;
};

// Paper offsets (value 530): fields 2 to 8 of "rpoffset".
struct CPaperOffsets {
    std::array<std::int32_t, 7> values{};
    bool operator==(const CPaperOffsets&) const = default;
};

// Rear sensor values (value 533).
struct CRearSensors {
    std::array<std::int32_t, 6> values{};
    bool operator==(const CRearSensors&) const = default;
};

// Scanner information (value 535): the three texts of "rsinfo".
struct CScannerInfo {
    std::array<WString, 3> texts;
    bool operator==(const CScannerInfo&) const = default;
};

// Length limits (value 536).
struct CLengthLimits {
    std::array<std::int32_t, 2> values{};
    bool operator==(const CLengthLimits&) const = default;
};

// Sort progress (value 541).
struct CSortCounts {
    std::array<std::int32_t, 3> values{};
    bool operator==(const CSortCounts&) const = default;
};

// White-fader calibration progress (value 547).
struct CWhiteCalProgress {
    std::array<std::int32_t, 4> values{};
    bool operator==(const CWhiteCalProgress&) const = default;
};

// White-fader calibration answer (value 548): the announced mode, and whether the scanner
// answered at all (a request that timed out stores -1 and leaves `answered` clear).
struct CWhiteCalAnswer {
    std::int32_t value = 0;
    bool answered = false;
    bool operator==(const CWhiteCalAnswer&) const = default;
};

// A test-mode name (queues 544, 545); an empty name ends a listing.
struct CTestText {
    std::int32_t number = 0;
    WString name;
    bool operator==(const CTestText&) const = default;
};

// An information line of the component test (queue 543).
struct CTestInfoText {
    std::int32_t number = 0;
    WString text;
    bool operator==(const CTestInfoText&) const = default;
};

// One hardware-configuration entry (queue 515); an empty name ends the listing.
struct CHardwareConfigItem {
    std::int32_t identifier = 0;
    std::int32_t value = 0;
    std::int32_t minimum = 0;
    std::int32_t defaultValue = 0;
    std::int32_t maximum = 0;
    WString name;
    // For the hardware page's own use.
    std::int32_t shownValue = 0;
    WString rowText;
    bool operator==(const CHardwareConfigItem&) const = default;
};

// Ink drop counters of one unit (queue 528).
struct CInkCounters {
    std::array<std::int32_t, 2> values{};
    bool operator==(const CInkCounters&) const = default;
};
