/*
 * Applies the IpAddress options to the adapter's registry values and makes the adapter take them
 * up. RunIpAddress parses the command line, compares each given value with the stored one and
 * writes those that differ. One flag, set by each successful write, decides whether the flush and
 * the rebind follow. The rebind goes through INetworkAdapter, so a caller can pass its own adapter
 * in place of the NDIS device.
 */
#include "updater/RunIpAddress.h"

#include "updater/CIpAddressOptions.h"
#include "updater/ParseCommandString.h"

#include "platform/sys/CNdisDevice.h"
#include "platform/sys/CRegistryKey.h"
#include "platform/text/CaseFold.h"

#include <array>
#include <optional>

namespace {

using platform::Win32Error;

class CNdisAdapter final : public INetworkAdapter {
public:
    bool Open() override { return m_device.Open(); }
    Win32Error Rebind(WStringView adapterName) override { return m_device.RebindAdapter(adapterName); }
    void Close() override { m_device.Close(); }

private:
    platform::CNdisDevice m_device;
};

WString WriteFailure(Win32Error error, WStringView name)
{
    return platform::Format(u"[%08X] Can't write: %s", error, name).value_or(WString());
}

}  // namespace

INetworkAdapter& DefaultNetworkAdapter()
{
    // Built on the first call and shared by every caller that passes no adapter of its own.
    static CNdisAdapter adapter;
    return adapter;
}

int RunIpAddress(IUpdateHost& host, WStringView commandLine, INetworkAdapter& adapter)
{
    CIpAddressOptions options;
    if (!ParseCommandString(commandLine, options)) {
        host.PostLine(u"IpAddress Error: Command line too long.");
        return 0;
    }
    if (options.valid == 0) {
        host.PostLine(options.errorText);
        return 0;
    }
    host.PostStatus(u"IpAddress ...");

    auto key = platform::CRegistryKey::Open(kAdapterKey);
    if (!key)
        return 1;

    bool written = false;
    // A negative dhcp leaves EnableDHCP alone. With dhcp 1, a stored 0 is overwritten and a stored
    // 1 is not.
    if (options.dhcp >= 0) {
        const std::optional<std::uint32_t> current = key.value.QueryDword(u"EnableDHCP");
        if (current && *current != static_cast<std::uint32_t>(options.dhcp)) {
            if (const Win32Error error = key.value.SetDword(u"EnableDHCP", static_cast<std::uint32_t>(options.dhcp));
                error != platform::ERROR_SUCCESS) {
                host.PostLine(WriteFailure(error, u"EnableDHCP"));
                return 0;
            }
            written = true;
        }
    }
    const std::array<std::pair<WStringView, const WString*>, 3> texts{{
        {u"IpAddress", &options.address},
        {u"DefaultGateway", &options.gateway},
        {u"Subnetmask", &options.subnetMask},
    }};
    for (const auto& [name, wanted] : texts) {
        // An empty option means the value stays as it is, so this command cannot clear a text.
        if (wanted->empty())
            continue;
        const std::optional<WString> current = key.value.QueryString(name);
        if (!current || platform::EqualsNoCase(*current, *wanted))
            continue;
        if (const Win32Error error = key.value.SetString(name, *wanted); error != platform::ERROR_SUCCESS) {
            host.PostLine(WriteFailure(error, name));
            return 0;
        }
        written = true;
    }
    if (!written)
        return 1;

    // The flush comes before the rebind, and if it fails the adapter is not touched.
    if (const Win32Error error = key.value.Flush(); error != platform::ERROR_SUCCESS) {
        host.PostLine(WriteFailure(error, kAdapterKey));
        return 0;
    }
    if (!adapter.Open()) {
        host.PostLine(u"Failed to open NDIS Handle");
        return 0;
    }
    // The result is kept until after Close, so the device is closed whether or not the rebind
    // succeeded.
    const Win32Error error = adapter.Rebind(kAdapterName);
    adapter.Close();
    if (error != platform::ERROR_SUCCESS) {
        PostLineFormat(host, u"DeviceIoControl::IOCTL_NDIS_REBIND_ADAPTER failed %d", static_cast<std::int32_t>(error));
        return 0;
    }
    return 1;
}
