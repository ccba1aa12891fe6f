/*
 * The lookups and the I/O control read one process-wide pointer to a hook table through Hooks(),
 * so a table set by SetPlatformHooks takes effect without any further step.
 */
#include "platform/sys/PlatformHooks.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<const PlatformHooks*> g_hooks{nullptr};

const PlatformHooks& Hooks()
{
    // An all-null table stands in when none is set, so callers read its fields without testing the
    // pointer.
    static const PlatformHooks none;
    const PlatformHooks* hooks = g_hooks.load(std::memory_order_acquire);
    return hooks != nullptr ? *hooks : none;
}

}  // namespace

SetSystemMemoryDivisionFn FindSetSystemMemoryDivision() { return Hooks().setSystemMemoryDivision; }

TouchCalibrateFn FindTouchCalibrate() { return Hooks().touchCalibrate; }

PlatformOrdinal736Fn FindPlatformOrdinal736() { return Hooks().ordinal736; }

bool KernelIoControl(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                     std::uint32_t& returned, Win32Error& error)
{
    returned = 0;
    const KernelIoControlFn control = Hooks().kernelIoControl;
    if (control == nullptr) {
        error = ERROR_NOT_SUPPORTED;
        return false;
    }
    if (!control(code, in, out, returned)) {
        returned = 0;
        error = ERROR_GEN_FAILURE;
        return false;
    }
    // A hook may report more than fits: 20 for a 16-byte buffer becomes 16.
    if (returned > out.size())
        returned = static_cast<std::uint32_t>(out.size());
    error = ERROR_SUCCESS;
    return true;
}

void SetPlatformHooks(const PlatformHooks* hooks) { g_hooks.store(hooks, std::memory_order_release); }

}  // namespace platform
