#include "core/CMainCommandLineInfo.h"

namespace {

// Reads the unsigned decimal number at the start of `digits` as "%u" does for plain digits;
// leaves `out` unchanged when there is none or it does not fit 32 bits.
void ReadUnsigned(WStringView digits, std::uint32_t& out)
{
    std::uint64_t value = 0;
    std::size_t count = 0;
    for (WChar ch : digits) {
        if (ch < u'0' || ch > u'9') {
            break;
        }
        value = value * 10 + static_cast<std::uint64_t>(ch - u'0');
        if (value > 0xFFFFFFFFu) {
            return;
        }
        ++count;
    }
    if (count > 0) {
        out = static_cast<std::uint32_t>(value);
    }
}

constexpr WStringView kPidSwitch = u"pid:";
constexpr WStringView kRebootSwitch = u"reboot:";

}  // namespace

void CMainCommandLineInfo::ParseArguments(std::span<const WString> arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        WStringView argument = arguments[i];
        const bool isSwitch = !argument.empty() && (argument.front() == u'-' || argument.front() == u'/');
        if (isSwitch) {
            argument.remove_prefix(1);
        }
        ParseParam(argument, isSwitch, i + 1 == arguments.size());
    }
}

void CMainCommandLineInfo::ParseParam(WStringView parameter, bool isSwitch, bool /*isLast*/)
{
    if (!isSwitch) {
        return;
    }
    if (parameter.starts_with(kPidSwitch)) {
        ReadUnsigned(parameter.substr(kPidSwitch.size()), m_processId);
    } else if (parameter.starts_with(kRebootSwitch)) {
        ReadUnsigned(parameter.substr(kRebootSwitch.size()), m_rebootFlags);
    }
}
