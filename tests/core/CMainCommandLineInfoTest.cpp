#include "core/CMainCommandLineInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CMainCommandLineInfo, ParsesTheUpdatersSwitches)
{
    struct Case {
        std::vector<WString> arguments;
        std::uint32_t processId;
        std::uint32_t rebootFlags;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{u"-pid:123", u"-reboot:5"}, 123, 5},
        {{u"-Reboot:5"}, 0, 0},            // letter case counts
        {{u"-reboot:"}, 0, 0},             // no digits
        {{u"/reboot:7"}, 0, 7},            // "/" marks a switch too
        {{u"reboot:7"}, 0, 0},             // a plain word is no switch
        {{u"-reboot:12abc"}, 0, 12},       // digits up to the first other character
        {{u"-reboot:99999999999"}, 0, 0},  // does not fit 32 bits
        {{u"-pid:4294967295", u"-x"}, 4294967295u, 0},
    };
    for (const Case& c : cases) {
        CMainCommandLineInfo info;
        info.ParseArguments(c.arguments);
        EXPECT_EQ(info.GetProcessId(), c.processId);
        EXPECT_EQ(info.GetRebootFlags(), c.rebootFlags);
    }
}

}  // namespace
