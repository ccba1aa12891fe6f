#pragma once

// The storage monitor: a thread that watches for USB sticks and tells the main window when a
// stick arrives, is mounted, cannot be used or is removed; every device notification is also
// added to the event log (events 41 and 42).
//
// The panel's storage manager reports each device twice, once as a block driver and once as a
// mounted store, and the monitor's slots follow both halves. On Linux a stick is a folder
// "Festplatte", "Festplatte2", ... in the storage root (CStickFolderWatch). Each such folder is
// one device with one partition, the folder itself, whose volume name is "\" + the folder's name;
// it gets the lowest free device number from 2 up ("DSK2:", "DSK3:", ...; the slots are those of
// "DSK2:" to "DSK4:", later devices are only logged). An arriving folder produces the block-driver
// arrival and then the store-mount arrival, a removed folder the store-mount removal and then the
// block-driver removal. The class identifiers of the two kinds of notification are this build's
// own (BlockDriverClass, StoreMountClass), and the device name is "DSK<n>:" followed by the
// folder's panel path, so the log says which folder came or went.
//
// Posted to the main window (WM_COMMAND, identifier in the word parameter):
//   591 with 0  a stick arrived; its folders follow with 592
//   591 with 1  the store cannot be opened or has no stick folder
//   591 with 2  stick folders on a device whose store was already mounted
//   592 with a reference to the slot's description word (ReadDescription), or with 0 when one
//       half of a device went away before the other had arrived
//   593 with the slot's description word (by value): the stick folders of that slot are gone
// Description word: bits 0 to 31 the stick folders found ("\Festplatte" bit 0, "\Festplatte2"
// bit 1, ...); after a mount with at least one folder also the slot shifted left by 4 and bit 30.

#include "foundation/runtime/CStickFolderWatch.h"
#include "foundation/runtime/CThread.h"
#include "foundation/util/CommandIds.h"

#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class CEventLog;

// A device class identifier, in the usual four parts.
struct DeviceClassId {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};

// One device notification.
struct DeviceNotification {
    const DeviceClassId* classId = nullptr;
    bool attached = false;
    WString deviceName;
};

class CStorageMonitor final : public CThread {
public:
    static constexpr std::size_t Slots = 3;

    static const DeviceClassId BlockDriverClass;
    static const DeviceClassId StoreMountClass;

    // `log` receives events 41 and 42; it must outlive the monitor (nullptr: nothing is logged).
    explicit CStorageMonitor(CEventLog* log);
    ~CStorageMonitor() override;

    // Keeps the window and starts the thread.
    [[nodiscard]] bool Start(HWND mainWindow);

    // The description word that a 592 refers to (0 for a null reference). The word lives in the
    // monitor for its whole life.
    static std::uint32_t ReadDescription(LPARAM reference);
    // The bits of every slot whose store is mounted.
    std::uint32_t MountedMask() const { return m_mountedMask.load(); }
    // Whether the sticks that were there at the start have been reported.
    bool FirstBatchDone() const { return m_firstBatchDone.load(); }

    // The text of events 41 and 42 for a notification.
    static WString NotificationText(const DeviceNotification& notification);
    // The stick-folder bit of a volume name ("\Festplatte" 0, "\Festplatte2" 1, ...), or -1.
    static int StickFolderBit(WStringView volumeName);

private:
    struct Slot {
        bool devicePresent = false;
        bool storeMounted = false;
        std::atomic<std::uint32_t> description{0};
    };
    // A stick folder that is known, with the device number it was given.
    struct Device {
        WString folder;
        int number = 0;
    };

    std::uint32_t Run() override;
    using CThread::Start;

    void Rescan(bool firstBatch);
    void Handle(const DeviceNotification& notification, bool firstBatch);
    // Opens the device's store and returns the stick-folder bits of its partitions; false when
    // the store cannot be opened.
    bool ReadStore(WStringView deviceName, std::uint32_t& bits) const;
    void Post(UINT id, LPARAM value) const;
    static WString DeviceName(const Device& device);

    CEventLog* const m_log;
    HWND m_window = 0;
    std::array<Slot, Slots> m_slots;
    std::atomic<std::uint32_t> m_mountedMask{0};
    std::atomic<bool> m_firstBatchDone{false};
    std::vector<Device> m_devices;
    CStickFolderWatch m_watch;
};
