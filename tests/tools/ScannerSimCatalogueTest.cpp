// The simulator's catalogue on its own, and against the panel's command table: the two are
// transcribed apart, so every difference is a slip on one side.

#include "tools/scanner-sim/SimCatalogue.h"

#include "foundation/link/ScanCommand.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the simulator's command catalogue in three steps: its order and lookups, a set of rows
// written out by hand, and a field-by-field comparison of its main group with the panel's table.
// Request names are upper case and the answer names derived from them lower case; both lookups
// lead to the same row. The comparison matches the sets of names first and then walks the
// simulator's rows, so a command that only the panel has shows up in the first step alone.
std::size_t CountGroup(SimGroup group)
{
    std::size_t count = 0;
    for (const SimCommand& row : SimCatalogue())
        count += row.group == group ? 1 : 0;
    return count;
}

}  // namespace

TEST(ScannerSimCatalogue, IsOrderedAndEveryRowIsFoundByBothNames)
{
    const auto rows = SimCatalogue();
    // Fixed totals, so a row lost or added by accident fails here; a deliberate change has to
    // update them.
    EXPECT_EQ(CountGroup(SimGroup::Main), 114u);
    EXPECT_EQ(CountGroup(SimGroup::Firmware), 7u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].name));
        if (i > 0) {
            // Strictly less, which also rules out two rows with the same name.
            EXPECT_LT(rows[i - 1].name, rows[i].name);
            // Not implied by the line before: "_" sorts after the upper-case letters but before
            // the lower-case ones, so "AB" is below "A_" while "a_" is below "ab".
            EXPECT_LT(AnswerNameOf(rows[i - 1].name), AnswerNameOf(rows[i].name));
        }
        // Compares addresses, so the lookup must return the catalogue's own row and not an equal
        // one elsewhere.
        EXPECT_EQ(FindSimCommand(rows[i].name), &rows[i]);
        EXPECT_EQ(FindSimCommandByAnswer(AnswerNameOf(rows[i].name)), &rows[i]);
        // Every answer begins with its result.
        EXPECT_EQ(rows[i].answerFields.substr(0, 1), "#");
        // Equal values are allowed: RSCNSTA has 1000 for both.
        EXPECT_LE(rows[i].warningMs, rows[i].timeoutMs);
    }
    // Lookups are exact: no folding of case, no trimming of a trailing space, and no request name
    // accepted as an answer name.
    EXPECT_EQ(FindSimCommand("pstatus"), nullptr);
    EXPECT_EQ(FindSimCommand("PSTATUS "), nullptr);
    EXPECT_EQ(FindSimCommandByAnswer("PSTATUS"), nullptr);
    ASSERT_NE(FindSimCommandByAnswer("wstaple"), nullptr);
    EXPECT_EQ(FindSimCommandByAnswer("wstaple")->name, "WSTAPLE");
}

TEST(ScannerSimCatalogue, RowsThatTheCatalogueSinglesOut)
{
    struct Case {
        const char* name;
        SimSender sender;
        const char* request;
        const char* answer;
        std::uint32_t warning;
        std::uint32_t timeout;
        bool never;
    };
    // In the signatures "#" is a number and "T" a counted text, so "######T" is six numbers and
    // then a text. The rows cover each kind of sender, including Nobody and Both, delays out of
    // the ordinary, and the two commands that are never answered, which still carry an answer
    // signature and a time-out.
    const Case cases[] = {
        {"PCOUNT", SimSender::Scanner, "############", "#", 100, 1000, true},
        {"PTEXT", SimSender::Scanner, "#T", "#", 100, 1000, true},
        {"RSCNSTA", SimSender::Panel, "", "##", 1000, 1000, false},
        {"RINK", SimSender::Panel, "#", "###", 100, 100, false},
        {"RDSPSTA", SimSender::Scanner, "", "##", 100, 100, false},
        {"SBUTTON", SimSender::Panel, "#", "#", 100, 5000, false},
        {"WDPM", SimSender::Panel, "#", "#", 100, 10000, false},
        {"WPOFFSET", SimSender::Panel, "#######", "#", 100, 10000, false},
        {"PWRDWN", SimSender::Both, "", "#", 100, 1000, false},
        {"RDPM", SimSender::Nobody, "", "###", 100, 1000, false},
        {"DSETRDBL", SimSender::Scanner, "#", "##T", 100, 5000, false},
        {"HWCTEXT", SimSender::Panel, "#", "######T", 100, 1000, false},
        {"FSTATUS", SimSender::Panel, "", "###", 1000, 10000, false},
        {"FBLOCK", SimSender::Panel, "#T", "#", 100, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimCommand* row = FindSimCommand(c.name);
        // Stops the test here, as the checks below read through the pointer.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->sender, c.sender);
        EXPECT_EQ(row->requestFields, c.request);
        EXPECT_EQ(row->answerFields, c.answer);
        EXPECT_EQ(row->warningMs, c.warning);
        EXPECT_EQ(row->timeoutMs, c.timeout);
        EXPECT_EQ(row->neverAnswered, c.never);
    }
}

// Every field of every row, compared with the panel's table: names, signatures, delays,
// the never-answered flag, and who handles the request (the panel has a request handler exactly
// for what the scanner sends).
TEST(ScannerSimCatalogue, AgreesWithThePanelsCommandTable)
{
    const ScanCommandTable& panel = MainScanCommandTable();
    // Sets make the comparison independent of the order of the rows in either table.
    std::set<std::string> panelNames;
    for (const ScanCommand& row : panel.rows)
        panelNames.insert(row.name);
    std::set<std::string> simNames;
    for (const SimCommand& row : SimCatalogue()) {
        // Firmware commands are left out, as the panel's main table is expected to hold the main
        // group only.
        if (row.group == SimGroup::Main)
            simNames.insert(std::string(row.name));
    }
    // Catches a name missing on either side; the loop below starts from the simulator's rows and
    // could not see a panel row without a partner.
    EXPECT_EQ(simNames, panelNames);

    for (const SimCommand& sim : SimCatalogue()) {
        if (sim.group != SimGroup::Main)
            continue;
        SCOPED_TRACE(std::string(sim.name));
        const ScanCommand* row = FindScanCommand(sim.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->answerName, AnswerNameOf(sim.name));
        EXPECT_EQ(row->requestSignature, sim.requestFields);
        EXPECT_EQ(row->answerSignature, sim.answerFields);
        EXPECT_EQ(row->warningDelay, sim.warningMs);
        EXPECT_EQ(row->timeout, sim.timeoutMs);
        // The panel keeps this as one bit among its flags, the simulator as a bool.
        EXPECT_EQ((row->flags & kScanNeverAnswered) != 0, sim.neverAnswered);
        // Both counts as sent by the scanner, so PWRDWN needs a handler; for Panel and Nobody, as
        // with RDPM, the handler must be null.
        const bool scannerSends = sim.sender == SimSender::Scanner || sim.sender == SimSender::Both;
        EXPECT_EQ(row->requestHandler != nullptr, scannerSends);
    }
}
