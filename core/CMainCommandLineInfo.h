#pragma once

// The main program's command line: "-pid:%d -reboot:%u" when the Updater restarts the program
// after a restart script. A non-zero reboot value tells the program that it was restarted.

#include "foundation/util/CCommandLineInfo.h"
#include "platform/text/WideString.h"

#include <cstdint>

class CMainCommandLineInfo : public CCommandLineInfo {
public:
    // One argument. Non-switches are ignored. A switch beginning with "pid:" (letter case
    // counts) reads the unsigned decimal number behind it into the process id, one beginning with
    // "reboot:" into the reboot flags; a switch without digits there leaves the value as it is.
    void ParseParam(WStringView parameter, bool isSwitch, bool isLast) override;

    std::uint32_t GetProcessId() const { return m_processId; }
    std::uint32_t GetRebootFlags() const { return m_rebootFlags; }

private:
    std::uint32_t m_processId = 0;
    std::uint32_t m_rebootFlags = 0;
};
