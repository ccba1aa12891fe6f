/*
 * Holds the scanner command table to a second, independent copy of its rows and then tests the
 * lookups that run on it. The first test walks both lists by index, so a row's position counts as
 * much as its contents. The next two look rows up by request name and by answer name, with exact
 * and with case-insensitive matching, and compare addresses to prove that the table's own row
 * comes back. The last one feeds the default error callback three failures and reads what reached
 * a recording log.
 */
#include "foundation/link/ScanCommand.h"

#include "foundation/link/ILinkEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The catalogue row by row, a second transcription to check the table in the code against:
// name, request fields, answer fields, warning and time-out in ms, never answered, has a
// request handler, has an answer handler, error callback (D default, N none, O its own).
struct ExpectedRow {
    const char* name;
    // One character per field: '#' is a number and 'T' a counted text, so the "#T" of PTEXT fits
    // "PTEXT:0,{5}Line1". An empty string means that the request has no fields.
    const char* request;
    // The leading '#' is the result code, which is why commands that return nothing else still
    // have one. RDATE's seven fields match "rdate:0,2,3,2024,9,8,7": the code and then six values.
    const char* answer;
    // Never above the time-out in this list; RDSPSTA (100 and 100) and RSCNSTA (1000 and 1000)
    // have the two equal.
    std::uint32_t warning;
    std::uint32_t timeout;
    // Compared with the row's whole flags word, so a row that gains another flag bit fails here
    // too. PCOUNT and PTEXT are the two rows with 1; they still carry an answer signature.
    std::uint32_t neverAnswered;
    // Tells whether a handler is present, not which one, so two swapped handlers would go
    // unnoticed here. PWRDWN is the one row with both kinds.
    bool requestHandler;
    bool answerHandler;
    // 'O' proves no more than that the callback is neither null nor the default one; its identity
    // is not compared.
    char error;
};

// Rows are matched by index, so a new command has to go in at the same place here and in the
// table. The order is ascending by character code: a prefix comes before its extensions (WDFEED,
// WDFEED0) and digits come before letters (WSTAP1, WSTAPLE).
const ExpectedRow kExpected[] = {
    {"ALLDONE", "", "#", 100, 5000, 0, false, false, 'D'},
    {"CANSCAN", "##", "#", 100, 5000, 0, true, false, 'D'},
    {"CHECKID", "", "##", 100, 5000, 0, false, true, 'D'},
    {"DFANSWER", "#", "#", 100, 5000, 0, false, false, 'D'},
    {"DSETOPEN", "##", "#", 100, 5000, 0, true, false, 'D'},
    {"DSETRDBL", "#", "##T", 100, 5000, 0, true, false, 'D'},
    {"DSETRDST", "", "##", 100, 5000, 0, true, false, 'D'},
    {"DSETWRBL", "#T", "#", 100, 5000, 0, true, false, 'D'},
    {"DSETWRST", "#", "#", 100, 5000, 0, false, false, 'D'},
    {"EMPTY", "", "#", 100, 5000, 0, false, false, 'D'},
    {"ESTAR", "#", "#", 100, 1000, 0, true, false, 'D'},
    {"EXTLIFT", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"FSENSOR", "", "########", 100, 1000, 0, false, true, 'D'},
    {"FSENSOR5", "", "###########", 100, 1000, 0, false, true, 'D'},
    {"GOODBYE", "", "#", 100, 1000, 0, true, false, 'D'},
    {"HWCTEXT", "#", "######T", 100, 1000, 0, false, true, 'O'},
    {"IMGAVAIL", "", "#####", 100, 1000, 0, false, true, 'O'},
    {"IMGBLK2", "##T", "#", 100, 1000, 0, true, false, 'D'},
    {"IMGBLOCK", "##T", "#", 100, 1000, 0, true, false, 'D'},
    {"IMGGET", "##", "##", 100, 1000, 0, false, true, 'O'},
    {"KILLID", "", "#", 100, 1000, 0, false, false, 'D'},
    {"LCNTRES", "", "#", 100, 1000, 0, true, false, 'D'},
    {"LIFECNT", "", "###", 100, 1000, 0, false, true, 'D'},
    {"NOSCAN", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"PAGECAL", "", "#", 100, 1000, 0, false, true, 'O'},
    {"PCALRES", "######", "#", 100, 1000, 0, true, false, 'D'},
    {"PCOUNT", "############", "#", 100, 1000, 1, true, false, 'D'},
    {"PERROR", "##T", "#", 100, 1000, 0, true, false, 'D'},
    {"PPATCH", "##", "#", 100, 1000, 0, true, false, 'D'},
    {"PSTATUS", "#", "#", 100, 1000, 0, true, false, 'D'},
    {"PTEXT", "#T", "#", 100, 1000, 1, true, false, 'D'},
    {"PWRDWN", "", "#", 100, 1000, 0, true, true, 'O'},
    {"RDATE", "", "#######", 100, 1000, 0, true, false, 'D'},
    {"RDIAG", "#", "#T", 100, 1000, 0, false, true, 'D'},
    {"RDPM", "", "###", 100, 1000, 0, false, true, 'D'},
    {"RDSPSTA", "", "##", 100, 100, 0, true, false, 'N'},
    {"RINK", "#", "###", 100, 100, 0, false, true, 'N'},
    {"RMOTVER", "", "##", 100, 100, 0, false, true, 'N'},
    {"RPOFFSET", "", "########", 100, 1000, 0, false, true, 'D'},
    {"RPROF", "", "##", 100, 1000, 0, true, false, 'D'},
    {"RSCNSTA", "", "##", 1000, 1000, 0, false, true, 'O'},
    {"RSENSOR", "", "#######", 100, 1000, 0, false, true, 'D'},
    {"RSHCNT", "", "##", 100, 1000, 0, false, true, 'D'},
    {"RSINFO", "", "#TTT", 100, 1000, 0, false, true, 'D'},
    {"RSTAINF", "", "##", 100, 100, 0, false, true, 'O'},
    {"RSTYP", "", "##", 100, 1000, 0, false, true, 'D'},
    {"RSXLEN", "", "###", 100, 1000, 0, false, true, 'D'},
    {"RTMC", "", "##", 100, 1000, 0, false, true, 'D'},
    {"RTMS", "", "##", 100, 1000, 0, false, true, 'D'},
    {"RVERSION", "", "####", 100, 1000, 0, true, false, 'D'},
    {"SBUTTON", "#", "#", 100, 5000, 0, false, false, 'D'},
    {"SENDALL", "", "#", 100, 1000, 0, true, false, 'D'},
    {"SERROR", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"SLIFECNT", "##", "#", 100, 1000, 0, false, false, 'D'},
    {"SORT", "", "#", 100, 1000, 0, false, true, 'D'},
    {"SORTPR", "###", "#", 100, 1000, 0, true, false, 'D'},
    {"STOPEND", "", "#", 100, 1000, 0, false, false, 'D'},
    {"TABPOS", "#", "#", 100, 1000, 0, true, false, 'D'},
    {"TEMPID", "##", "#", 100, 1000, 0, false, false, 'D'},
    {"TMCITEXT", "#T", "#", 100, 1000, 0, true, false, 'D'},
    {"TMCTEXT", "#", "##T", 100, 1000, 0, false, true, 'O'},
    {"TMSTEXT", "#", "##T", 100, 1000, 0, false, true, 'O'},
    {"TRIGSTAR", "", "#", 100, 1000, 0, true, false, 'D'},
    {"UDPMODE", "#", "#", 100, 1000, 0, true, false, 'D'},
    {"WALIFT", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WCALPR", "####", "#", 100, 1000, 0, true, false, 'D'},
    {"WCALRM", "", "##", 100, 1000, 0, false, true, 'O'},
    {"WCALST", "#########", "#", 100, 1000, 0, false, false, 'D'},
    {"WDATE", "######", "#", 100, 1000, 0, true, false, 'D'},
    {"WDELAY", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WDELAY2", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WDFDOWN", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WDFEED", "##########", "#", 100, 1000, 0, false, false, 'D'},
    {"WDFEED0", "", "#", 100, 1000, 0, true, false, 'D'},
    {"WDFEED1", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WDFEED5", "############", "#", 100, 1000, 0, false, false, 'D'},
    {"WDFLEN", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WDPM", "#", "#", 100, 10000, 0, false, false, 'D'},
    {"WEFEED", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WFSOFT", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WHWC", "##", "#", 100, 1000, 0, false, false, 'D'},
    {"WINK", "##", "#", 100, 1000, 0, false, false, 'D'},
    {"WLIFT", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WMODUS", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WPATCH", "######", "#", 100, 1000, 0, false, false, 'D'},
    {"WPFEED", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WPOFFSET", "#######", "#", 100, 10000, 0, false, true, 'O'},
    {"WPROF", "#", "#", 100, 1000, 0, true, false, 'D'},
    {"WSDELAY", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WSEPA", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WSEPA1", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WSFORCE", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WSHDFUP", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WSHLEN", "###", "#", 100, 1000, 0, false, false, 'D'},
    {"WSHUTTER", "######", "#", 100, 5000, 0, false, false, 'D'},
    {"WSNAME", "T", "#", 100, 1000, 0, false, false, 'D'},
    {"WSODFUP", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WSOLEN", "###", "#", 100, 1000, 0, false, false, 'D'},
    {"WSORT", "######", "#", 100, 1000, 0, false, false, 'D'},
    {"WSTAP0", "", "#", 100, 1000, 0, true, false, 'D'},
    {"WSTAP1", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WSTAPLE", "#####", "#", 100, 1000, 0, false, false, 'D'},
    {"WSTAPON", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WTMC", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WTMS", "#", "#", 100, 1000, 0, false, false, 'D'},
    {"WUNAME", "T", "#", 100, 1000, 0, false, false, 'D'},
    {"Z_BMPCACHE", "", "#", 100, 1000, 0, true, false, 'D'},
    {"Z_CMDTEST", "T", "#T", 100, 1000, 0, true, false, 'D'},
    {"Z_DISPLAYIMAGE", "T", "#", 100, 1000, 0, true, false, 'D'},
    {"Z_GENERATION", "#", "#", 100, 1000, 0, true, false, 'D'},
    {"Z_QUIT", "", "#", 100, 1000, 0, true, false, 'D'},
    {"Z_SERVICE", "", "#", 100, 1000, 0, true, false, 'D'},
    {"Z_TEST", "", "#", 100, 1000, 0, true, false, 'D'},
    {"Z_UPDATE", "", "#", 100, 1000, 0, true, false, 'D'},
};

TEST(ScanCommandTable, MatchesTheCatalogue)
{
    const ScanCommandTable& table = MainScanCommandTable();
    // Has to be an ASSERT: the loop below indexes kExpected with the table's size and would read
    // past its end if the table were longer.
    ASSERT_EQ(table.rows.size(), std::size(kExpected));
    // The literal count catches a row that was dropped from both lists at once, which the
    // comparison above would let through. Adding a command means raising it.
    ASSERT_EQ(table.rows.size(), 114u);
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const ScanCommand& row = table.rows[i];
        const ExpectedRow& want = kExpected[i];
        // The checks below carry on after a failure, and this puts the command's name into each
        // message, which otherwise would show just the differing values.
        SCOPED_TRACE(want.name);
        // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(row.name, want.name);
        EXPECT_STREQ(row.requestSignature, want.request);
        EXPECT_STREQ(row.answerSignature, want.answer);
        EXPECT_EQ(row.warningDelay, want.warning);
        EXPECT_EQ(row.timeout, want.timeout);
        EXPECT_EQ(row.flags, want.neverAnswered);
        EXPECT_EQ(row.requestHandler != nullptr, want.requestHandler);
        EXPECT_EQ(row.answerHandler != nullptr, want.answerHandler);
        // Null and the default callback are different cases: 'N' rows such as RINK must have no
        // callback at all. A mistyped letter in kExpected would fall into the last branch and be
        // treated as 'O'.
        switch (want.error) {
        case 'D':
            EXPECT_EQ(row.errorCallback, &DefaultScanErrorCallback);
            break;
        case 'N':
            EXPECT_EQ(row.errorCallback, nullptr);
            break;
        default:
            EXPECT_NE(row.errorCallback, nullptr);
            EXPECT_NE(row.errorCallback, &DefaultScanErrorCallback);
        }
        // Every answer name is the name in lower case.
        std::string lower = row.name;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold. Digits and underscores stay as they are, so Z_CMDTEST gives
        // "z_cmdtest".
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(row.answerName, lower);
    }
}

TEST(ScanCommandTable, FindsEveryRowByNameAndAnswerNameInStrictOrder)
{
    const ScanCommandTable& table = MainScanCommandTable();
    // The ordering function is checked against the table first, and the loop below then verifies
    // the order on its own, so a function that just returned true would not hide a misplaced row.
    EXPECT_TRUE(IsTableOrdered(table));
    for (std::size_t i = 1; i < table.rows.size(); ++i) {
        // Wrapped in std::string because '<' on char pointers would compare addresses. Strictly
        // less also rules out duplicates, without which a lookup by name could not have a single
        // right row.
        EXPECT_LT(std::string(table.rows[i - 1].name), std::string(table.rows[i].name));
        EXPECT_LT(std::string(table.rows[i - 1].answerName), std::string(table.rows[i].answerName));
    }
    for (const ScanCommand& row : table.rows) {
        // Comparing addresses shows that the lookup hands out the table's own element, not a copy
        // or a neighbour with similar contents.
        EXPECT_EQ(FindScanCommand(row.name), &row) << row.name;
        EXPECT_EQ(FindScanCommandByAnswer(row.answerName), &row) << row.answerName;
    }
    // Near misses and edges: wrong case, a trailing blank, one letter short, empty, and names
    // outside the list. "AAA" sorts before ALLDONE. "ZZZ" is not past the end, since 'Z' is less
    // than '_' and it falls between WUNAME and Z_BMPCACHE; "Z_UPDATEX" is the one that sorts after
    // the last row.
    for (const char* missing : {"pstatus", "PSTATUS ", "PSTATU", "", "ZZZ", "AAA", "Z_UPDATEX"}) {
        EXPECT_EQ(FindScanCommand(missing), nullptr) << missing;
    }
    // The main table matches answers by exact case as well, so a request name is not taken for an
    // answer.
    EXPECT_EQ(FindScanCommandByAnswer("PSTATUS"), nullptr);
    // Stops the test before the next line would read through a null pointer.
    ASSERT_NE(FindScanCommandByAnswer("wstaple"), nullptr);
    EXPECT_STREQ(FindScanCommandByAnswer("wstaple")->name, "WSTAPLE");
}

TEST(ScanCommandTable, IgnoreCaseTablesFindAnyCase)
{
    static const ScanCommand rows[] = {
        {"FBLOCK", "#T", nullptr, "fblock", "#", nullptr, nullptr, 100, 1000, 0},
        {"FSTATUS", "", nullptr, "fstatus", "###", nullptr, nullptr, 1000, 10000, 0},
        {"XVERSION", "#", nullptr, "xversion", "####", nullptr, nullptr, 100, 1000, 0},
    };
    // The table refers to the array instead of copying it, which is what lets the checks below
    // compare with &rows[1] and &rows[2].
    const ScanCommandTable table{rows, NameMatch::IgnoreCase};
    EXPECT_TRUE(IsTableOrdered(table));
    EXPECT_EQ(FindRow(table, "fStatus"), &rows[1]);
    // The stored answer name is "xversion", so the capitals prove that case is ignored on the
    // answer side too.
    EXPECT_EQ(FindRowByAnswer(table, "XVERSION"), &rows[2]);
    // Ignoring case does not loosen the length: a name that is one letter short still finds
    // nothing.
    EXPECT_EQ(FindRow(table, "FSTATU"), nullptr);
    // The same rows under the other mode, so the different result for "fStatus" comes from the
    // match mode alone.
    const ScanCommandTable exact{rows, NameMatch::Exact};
    EXPECT_EQ(FindRow(exact, "fStatus"), nullptr);
}

// Keeps its own copy of each text, because a string_view need not stay valid after the call that
// passed it.
struct RecordingLog : ILinkEventLog {
    std::vector<std::string> timeouts;
    void AddRequestTimeout(std::string_view text) override { timeouts.emplace_back(text); }
};

TEST(ScanCommandTable, DefaultErrorCallbackLogsTimeoutsOnly)
{
    RecordingLog log;
    // Three failures, of which one may leave a trace: a mismatch with a log is not written, a
    // time-out without a log must be survived, and a time-out with a log is written.
    DefaultScanErrorCallback(ScanFailure{ScanErrorKind::AnswerMismatch, nullptr, "RSTYP", &log, nullptr});
    DefaultScanErrorCallback(ScanFailure{ScanErrorKind::Timeout, nullptr, "RSTYP", nullptr, nullptr});
    DefaultScanErrorCallback(ScanFailure{ScanErrorKind::Timeout, nullptr, "SBUTTON:1", &log, nullptr});
    // The text arrives with its parameter, "SBUTTON:1" and not just the command's name, and
    // nothing else was logged.
    EXPECT_EQ(log.timeouts, std::vector<std::string>{"SBUTTON:1"});
}

}  // namespace
