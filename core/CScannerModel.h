#pragma once

// The traits of the two scanner generations the panel drives. Model A is reached over the serial
// line and scans at 100, 130, 160 and 200; model B over UDP at 110, 130, 170 and 220 and also
// slowly at 10 to 90. Stored data always speaks model A (layouts and function keys keep 4050,
// 4052 and 4053; profiles the speeds 100, 160 and 200); a model-B panel shows them through
// Remap and MapSpeedValue, so profiles and layouts move between the models unchanged.
//
// The record points at one of two constant tables, chosen by the system record's model flag
// ("UDP": 0 model A, any other value model B). The pointer is atomic: the scanner's model request
// switches it on a link thread while other threads read the traits (the link mode above all).

#include <atomic>
#include <cstdint>

#include "foundation/util/CommandIds.h"
#include "platform/text/WideString.h"

class IWindowMessenger;

struct ScannerModelTraits {
    std::uint8_t linkMode;             // 0 serial link, 1 UDP link
    std::uint8_t reloadTime;           // 1: reload-time fields and "WDELAY"/"WDELAY2"
    std::uint8_t extendedCalibration;  // 1: the automatic paper calibration button 2012
    std::uint8_t scannerIdPage;        // 1: the scanner-identifier page 4134
    std::uint32_t shutterCounter;      // 1: the information page reads "RSHCNT"
    std::uint32_t (*remap)(std::uint32_t id);
    std::uint32_t (*inverseRemap)(std::uint32_t id);
    int (*available)(std::uint32_t id);
    std::int32_t (*clampSpeed)(std::int32_t speed);
    std::int32_t (*mapSpeedValue)(std::int32_t speed);
    const WChar* (*speedName)(int index);  // nullptr outside 4..7
};

const ScannerModelTraits& ModelATraits();
const ScannerModelTraits& ModelBTraits();

class CScannerModel {
public:
    // The model-A traits, before the system record is read.
    CScannerModel();

    // Copies the traits of model B when `recordFlag` is not 0, else of model A. Posts nothing.
    void LoadModel(std::int32_t recordFlag);
    // Nothing happens (false) when `flag` equals `recordFlag`. Otherwise stores the flag as given
    // into `recordFlag` (saved with the record's next commit), copies the traits of model B (flag
    // not 0) or A (flag 0), posts WM_COMMAND 562 to the main window and returns true.
    bool SetModel(std::int32_t flag, std::int32_t& recordFlag, IWindowMessenger* messenger);

    const ScannerModelTraits& Traits() const { return *m_traits.load(); }
    std::uint8_t GetLinkMode() const { return Traits().linkMode; }
    bool HasReloadTime() const { return Traits().reloadTime != 0; }
    bool HasExtendedCalibration() const { return Traits().extendedCalibration != 0; }
    bool HasScannerIdPage() const { return Traits().scannerIdPage != 0; }
    bool HasShutterCounter() const { return Traits().shutterCounter != 0; }

    // The id that a stored cell or key shows on this model (0: nothing).
    std::uint32_t Remap(std::uint32_t id) const { return Traits().remap(id); }
    // The id stored for an id chosen on this model.
    std::uint32_t InverseRemap(std::uint32_t id) const { return Traits().inverseRemap(id); }
    // Whether the operator function exists on this model.
    bool IsAvailable(std::uint32_t id) const { return Traits().available(id) != 0; }
    std::int32_t ClampSpeed(std::int32_t speed) const { return Traits().clampSpeed(speed); }
    std::int32_t MapSpeedValue(std::int32_t speed) const { return Traits().mapSpeedValue(speed); }
    // The language key naming speed index 4..7 of the white-fader process page; nullptr otherwise.
    const WChar* SpeedName(int index) const { return Traits().speedName(index); }

private:
    std::atomic<const ScannerModelTraits*> m_traits;
};
