/*
 * Picks the process id and the reboot flags out of the command line by switch prefix; any other
 * switch is ignored and leaves both values unchanged.
 */
#include "core/CMainCommandLineInfo.h"

namespace {

constexpr WStringView kPidSwitch = u"pid:";
constexpr WStringView kRebootSwitch = u"reboot:";

}  // namespace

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
