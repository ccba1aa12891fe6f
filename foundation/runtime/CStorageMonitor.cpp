/*
 * Turns stick folders that come and go in the storage root into log entries and window messages.
 * Run waits on the folder watch; Rescan compares the folders now present with m_devices and gives
 * Handle two notifications for each difference, one for the block driver and one for the store.
 * Handle keeps a slot for each of the device numbers 2 to 4 and chooses the message from the
 * slot's devicePresent, storeMounted and description, so the order of the two notifications
 * matters.
 */
#include "foundation/runtime/CStorageMonitor.h"

#include "foundation/runtime/CEventLog.h"
#include "foundation/util/IMessagePoster.h"

#include "platform/fs/Files.h"
#include "platform/sync/Wait.h"
#include "platform/text/CaseFold.h"
#include "platform/text/Format.h"

#include <algorithm>

// This build's own class identifiers of the two kinds of device notification.
const DeviceClassId CStorageMonitor::BlockDriverClass = {
    0x6F1D4A20, 0x3B7C, 0x4E15, {0x9A, 0x42, 0x57, 0x0C, 0xE1, 0x8B, 0x36, 0xD4}};
const DeviceClassId CStorageMonitor::StoreMountClass = {
    0x2C85E7B1, 0x9D40, 0x4F6A, {0xB3, 0x1E, 0x68, 0x5A, 0x0F, 0xC7, 0x92, 0x4B}};

namespace {

constexpr std::uint32_t MountedFlag = 0x4000000;  // shifted left by 4: bit 30

// The slot of a device name ("DSK2:" to "DSK4:" give 0 to 2), or -1.
int SlotOf(WStringView deviceName)
{
    if (deviceName.size() < 4)
        return -1;
    const WChar c = deviceName[3];
    // A device outside this range, such as "DSK5:", is still logged by Handle but has no slot and
    // posts nothing.
    return c >= u'2' && c <= u'4' ? c - u'2' : -1;
}

}  // namespace

CStorageMonitor::CStorageMonitor(CEventLog* log) : m_log(log) {}

CStorageMonitor::~CStorageMonitor() { Stop(); }

bool CStorageMonitor::Start(HWND mainWindow)
{
    m_window = mainWindow;
    return CThread::Start(false);
}

std::uint32_t CStorageMonitor::ReadDescription(LPARAM reference)
{
    // StickMounted is also posted with 0 in place of an address; that reads as an empty
    // description.
    if (reference == 0)
        return 0;
    return reinterpret_cast<const std::atomic<std::uint32_t>*>(reference)->load();
}

WString CStorageMonitor::NotificationText(const DeviceNotification& n)
{
    static const DeviceClassId none{};
    const DeviceClassId& id = n.classId ? *n.classId : none;
    return platform::Format(u"%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X %s", id.data1, id.data2, id.data3,
                            id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6],
                            id.data4[7], n.deviceName)
        .value_or(WString());
}

int CStorageMonitor::StickFolderBit(WStringView volumeName)
{
    constexpr WStringView prefix = u"\\Festplatte";
    if (!platform::StartsWithNoCase(volumeName, prefix))
        return -1;
    if (volumeName.size() == prefix.size())
        return 0;
    // "\Festplatte2" gives '2' - '1' = 1, while "\FestplatteX" gives 88 - 49 = 39, which is no bit
    // of a 32-bit word.
    const int bit = int(volumeName[prefix.size()]) - int(u'1');
    return bit >= 0 && bit <= 31 ? bit : -1;
}

WString CStorageMonitor::DeviceName(const Device& device)
{
    // SlotOf reads the digit and ReadStore the path after the colon: "DSK2:\Festplatte" gives slot
    // 0 and the folder "\Festplatte".
    return platform::Format(u"DSK%d:\\%s", device.number, device.folder).value_or(WString());
}

std::uint32_t CStorageMonitor::Run()
{
    // Without a watch of the storage root no notification can come: the thread ends.
    if (!m_watch.Open())
        return 1;
    if (Sleep(100) < 0) {
        m_watch.Close();
        return 0;
    }
    // The watch is already open during this first listing, so a stick that appears meanwhile still
    // shows up as a change; a second listing skips the devices already known.
    Rescan(true);
    m_firstBatchDone = true;
    while (!IsStopRequested()) {
        const int result = WaitForObject(platform::kInfinite, m_watch.Waitable());
        if (result < 0)
            break;
        if (result == 0) {
            // The watch failed: nothing more can be learnt from it.
            break;
        }
        // Files that come and go in the root change no stick.
        if (m_watch.TakeChanges())
            Rescan(false);
    }
    m_watch.Close();
    return 0;
}

void CStorageMonitor::Rescan(bool firstBatch)
{
    const std::vector<WString> folders = CStickFolderWatch::ListStickFolders();
    const auto present = [&folders](const WString& name) {
        return std::any_of(folders.begin(), folders.end(),
                           [&](const WString& f) { return platform::EqualsNoCase(f, name); });
    };

    // Removals first, so that a device number that became free can be given again.
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        if (present(it->folder)) {
            ++it;
            continue;
        }
        const WString name = DeviceName(*it);
        it = m_devices.erase(it);
        // For a mounted stick the store's removal finds devicePresent still set, posts
        // StickRemoved and clears the description; the block driver's removal then finds no
        // mounted store and posts StickMounted with 0.
        Handle({&StoreMountClass, false, name}, firstBatch);
        Handle({&BlockDriverClass, false, name}, firstBatch);
        if (IsStopRequested())
            return;
    }
    for (const WString& folder : folders) {
        if (std::any_of(m_devices.begin(), m_devices.end(),
                        [&](const Device& d) { return platform::EqualsNoCase(d.folder, folder); }))
            continue;
        // The lowest free number from 2 up is taken: with 2 and 4 in use, the new device gets 3.
        int number = 2;
        while (
            std::any_of(m_devices.begin(), m_devices.end(), [number](const Device& d) { return d.number == number; }))
            ++number;
        m_devices.push_back({folder, number});
        const WString name = DeviceName(m_devices.back());
        // The block driver comes first, because after the first batch Handle ignores a store whose
        // device is not yet present.
        Handle({&BlockDriverClass, true, name}, firstBatch);
        Handle({&StoreMountClass, true, name}, firstBatch);
        if (IsStopRequested())
            return;
    }
}

bool CStorageMonitor::ReadStore(WStringView deviceName, std::uint32_t& bits) const
{
    bits = 0;
    const std::size_t colon = deviceName.find(u':');
    if (colon == WStringView::npos)
        return false;
    // The store of a folder device has one partition: the folder itself.
    const WStringView volume = deviceName.substr(colon + 1);
    if (!platform::FolderExists(volume))
        return false;
    const int bit = StickFolderBit(volume);
    if (bit >= 0)
        bits |= std::uint32_t(1) << bit;
    return true;
}

void CStorageMonitor::Post(UINT id, LPARAM value) const { (void)PostCommand(m_window, id, value); }

void CStorageMonitor::Handle(const DeviceNotification& n, bool firstBatch)
{
    if (m_log != nullptr)
        m_log->AddText(n.attached ? LogEvent::DeviceAttached : LogEvent::DeviceRemoved, NotificationText(n));
    const int slotIndex = SlotOf(n.deviceName);
    if (slotIndex < 0)
        return;
    Slot& slot = m_slots[static_cast<std::size_t>(slotIndex)];

    // The class is compared by address, so a notification must point to the static object itself,
    // not to a copy; whatever is not the block driver is handled as the store.
    if (n.classId == &BlockDriverClass) {
        if (n.attached) {
            // In the first batch the store notification that follows sets devicePresent and posts
            // StickArrived itself.
            if (firstBatch)
                return;
            if (Sleep(100) < 0)
                return;
            std::uint32_t bits = 0;
            const bool opened = ReadStore(n.deviceName, bits);
            slot.description = bits;
            // 1 says that no folder or no stick bit was found, 2 that the slot already has a
            // mounted store, 0 is a plain arrival.
            Post(CmdId::StickArrived, !opened || bits == 0 ? 1 : slot.storeMounted ? 2 : 0);
            slot.devicePresent = true;
        } else {
            const std::uint32_t word = slot.description.load();
            if (slot.storeMounted && word != 0) {
                m_mountedMask &= ~word;
                Post(CmdId::StickRemoved, LPARAM(word));
                slot.description = 0;
            } else if (!slot.storeMounted) {
                Post(CmdId::StickMounted, 0);
            }
            slot.devicePresent = false;
        }
        return;
    }

    if (n.attached) {
        if (!slot.devicePresent) {
            if (!firstBatch)
                return;
            slot.devicePresent = true;
            Post(CmdId::StickArrived, 0);
        }
        std::uint32_t bits = 0;
        (void)ReadStore(n.deviceName, bits);
        m_mountedMask |= bits;
        if (bits != 0) {
            // The slot index goes in from bit 4 up, below the flag: slot 1 with "\Festplatte"
            // gives 1 | 0x40000010 = 0x40000011.
            slot.description = bits | ((std::uint32_t(slotIndex) | MountedFlag) << 4);
            // The address goes out instead of the value: ReadDescription loads what the word holds
            // when it is called, so the slot must still exist then.
            Post(CmdId::StickMounted, reinterpret_cast<LPARAM>(&slot.description));
        } else {
            slot.description = 0;
        }
        slot.storeMounted = true;
    } else {
        const std::uint32_t word = slot.description.load();
        if (slot.devicePresent) {
            if (word != 0) {
                m_mountedMask &= ~word;
                // The removal carries the word by value, since the slot's description is cleared
                // right after.
                Post(CmdId::StickRemoved, LPARAM(word));
                slot.description = 0;
            }
        } else {
            Post(CmdId::StickMounted, 0);
        }
        slot.storeMounted = false;
    }
}
