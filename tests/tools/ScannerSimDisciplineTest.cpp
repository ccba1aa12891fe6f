// The check of the panel's discipline, with times given by the test.

#include "tools/scanner-sim/CSimDiscipline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Feeds CSimDiscipline sequences of requests and answers with made-up times and checks when it
// reports a violation. A request that expects an answer stays in flight until an answer of the
// same name arrives or its time-out, less a small slack, has passed; a request before that is a
// violation. No clock is read, so the results do not depend on the speed of the machine.
TEST(ScannerSimDiscipline, FlagsOnlyARequestThatOvertakesTheOneInFlight)
{
    // One step: a request at `ms`, or with `answer` the simulator's answer to `name`.
    struct Step {
        bool answer;
        const char* name;
        std::uint32_t timeout;
        bool expectsAnswer;
        std::int64_t ms;
        bool violation;
    };
    struct Case {
        const char* label;
        std::vector<Step> steps;
    };
    // For a 1000 ms time-out, 960 ms passes and 940 ms does not, so the slack lies between the
    // two. For 100 ms the same slack would be too generous, and 45 ms is still a violation.
    const Case cases[] = {
        {"answered, then the next",
         {{false, "RSTYP", 1000, true, 0, false},
          {true, "RSTYP", 0, true, 5, false},
          {false, "RMOTVER", 100, true, 6, false}}},
        {"two at once", {{false, "RINK", 100, true, 0, false}, {false, "RINK", 100, true, 1, true}}},
        {"after the time-out", {{false, "RINK", 100, true, 0, false}, {false, "RINK", 100, true, 101, false}}},
        {"inside the slack", {{false, "RSCNSTA", 1000, true, 0, false}, {false, "RSCNSTA", 1000, true, 960, false}}},
        {"before the slack", {{false, "RSCNSTA", 1000, true, 0, false}, {false, "RSCNSTA", 1000, true, 940, true}}},
        {"slack at most half a short time-out",
         {{false, "RINK", 100, true, 0, false}, {false, "RINK", 100, true, 45, true}}},
        {"an answer to another request ends nothing",
         {{false, "SBUTTON", 5000, true, 0, false},
          {true, "RSINFO", 0, true, 1, false},
          {false, "SBUTTON", 5000, true, 2, true}}},
        {"an unanswered request leaves nothing in flight",
         {{false, "QUIET", 1000, false, 0, false}, {false, "RSTYP", 1000, true, 1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new object for each case, so no request stays in flight from the one before.
        CSimDiscipline discipline;
        for (const Step& step : c.steps) {
            if (step.answer) {
                // An answer is matched by name alone; the other fields of such a step are not
                // used.
                discipline.OnAnswered(step.name);
                continue;
            }
            const auto violation = discipline.OnRequest(step.name, step.timeout, step.expectsAnswer, step.ms);
            EXPECT_EQ(violation.has_value(), step.violation) << step.name << " at " << step.ms;
        }
    }
}

TEST(ScannerSimDiscipline, NamesBothRequestsAndTheWaitInTheViolation)
{
    CSimDiscipline discipline;
    // Without slack the full 5000 ms count, so a request 4999 ms later is still 1 ms early.
    discipline.SetSlack(0);
    EXPECT_FALSE(discipline.OnRequest("SBUTTON", 5000, true, 100));
    // Sent at 5099 after a start at 100: the message must give the difference, not the time
    // itself.
    const auto violation = discipline.OnRequest("RSINFO", 1000, true, 4999 + 100);
    ASSERT_TRUE(violation);
    EXPECT_NE(violation->find("RSINFO"), std::string::npos);
    EXPECT_NE(violation->find("4999 ms after SBUTTON"), std::string::npos);
}
