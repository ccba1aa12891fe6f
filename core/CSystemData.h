#pragma once

// The settings that belong to the panel and its scanner rather than to a job: language,
// measurement system, scanner model, two button settings, the connection values, the scanner's
// name, the power-down delay and the white-fader calibration values. Kept in the two-copy file
// "\NandFlash\Brindlewick\DataSystem.dat" as a keyed record (version 200); the reader also takes
// the older fixed layout of version 100. Pages change the record's fields directly; closing the
// main menu or the service menu commits it and saves it when it changed.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/files/CSafeDataFile.h"
#include "foundation/util/CAtomicWord.h"
#include "platform/text/WideString.h"

struct SystemRecord {
    static constexpr std::size_t kScannerNameUnits = 256;  // including the terminator

    std::int32_t version = 200;
    std::int32_t language = 7;                           // "LE"
    std::int32_t measurementSystem = 0;                  // "ME.LEN": 0 metric, 1 inch
    CAtomicWord modelFlag{0};                            // "UDP": 0 model A, else model B; set by a link thread
    std::int32_t noPresetUndo = 0;                       // "IBLS"
    std::uint32_t debounceTime = 50;                     // "DT", milliseconds
    std::uint32_t pal = 0;                               // "PAL"
    std::uint32_t ipAddress = 0;                         // "AIP", first octet in the low byte
    std::int32_t scsiValue = 0;                          // "ASCSI"
    std::array<WChar, kScannerNameUnits> scannerName{};  // "KG", always terminated
    std::uint16_t powerDownDelay = 15;                   // "PDN" low half, minutes
    std::uint16_t powerDownOn = 1;                       // "PDN" high half
    std::array<std::int32_t, 6> whiteFader{270, 270, 200, 200, 225, 225};  // kWhiteFaderKeys

    // The record keys of `whiteFader`, in its order: white, light and gain, front then back.
    static constexpr std::array<const char*, 6> kWhiteFaderKeys{"WF.WFT", "WF.WBK", "WF.LFT",
                                                                "WF.LBK", "WF.GFT", "WF.GBK"};

    // The name up to its terminator; setting it keeps at most 255 characters.
    WString GetScannerName() const;
    void SetScannerName(WStringView name);
    // Delay and switch as one 32-bit number, the switch in the high half.
    std::uint32_t GetPowerDown() const { return (std::uint32_t(powerDownOn) << 16) | powerDownDelay; }
    void SetPowerDown(std::uint32_t value);

    bool operator==(const SystemRecord& other) const = default;
};

class CSystemData : public CSafeDataFile {
public:
    static constexpr std::int32_t kVersion = 200;

    // Both records the defaults; `path` is the file's base path.
    explicit CSystemData(WString path);

    // Loads the file, then copies the record into the committed record. The result of the load.
    bool LoadAtStart();
    // True (and the record copied into the committed one) when the record changed since the
    // last commit; nothing is notified.
    bool Commit();

    SystemRecord& Record() { return m_record; }
    const SystemRecord& Record() const { return m_record; }
    const SystemRecord& Committed() const { return m_committed; }
    // Whether the file loaded holds a record of another version or layout that was kept on disk
    // untouched (the record in memory has the defaults).
    bool HasForeignFile() const { return m_foreignFile; }

protected:
    bool Parse(const std::uint8_t* payload, std::size_t size) override;
    bool Serialize(std::vector<std::uint8_t>& buffer) override;

private:
    SystemRecord m_record;
    SystemRecord m_committed;
    bool m_foreignFile = false;
};
