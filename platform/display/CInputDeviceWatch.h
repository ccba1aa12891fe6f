#pragma once

// The input devices (event* in a folder, /dev/input on the panel) that SDL reads itself with the
// kmsdrm driver. The SDL display's thread holds descriptors of its own on them and sleeps until
// one has input: every reader of an input device gets its own copy of the events, so reading ours
// away leaves SDL's intact. A device that reports an error or a hang-up (it was unplugged) is
// closed at once, so that it cannot end every wait immediately; a later rescan finds it again if
// it comes back. Used by one thread.

#include <string>
#include <vector>

namespace platform {

class CInputDeviceWatch {
public:
    explicit CInputDeviceWatch(std::string folder = "/dev/input");
    ~CInputDeviceWatch();
    CInputDeviceWatch(const CInputDeviceWatch&) = delete;
    CInputDeviceWatch& operator=(const CInputDeviceWatch&) = delete;

    bool Empty() const { return m_devices.empty(); }
    std::size_t Count() const { return m_devices.size(); }

    // Closes the devices that are gone from the folder and opens the new ones.
    void Rescan();
    // Waits for input on a device or on `wakeFd`; true when something arrived (our copies of the
    // input are read away), false on the time-out.
    bool Wait(int wakeFd, int timeoutMs);

private:
    struct Device {
        std::string path;
        int fd;
    };
    std::string m_folder;
    std::vector<Device> m_devices;
};

}  // namespace platform
