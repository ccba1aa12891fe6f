/*
 * Holds the simulator's commands as one constant table and finds rows in it by request name or by
 * answer name. Both lookups are binary searches over the same rows, so a new row has to go in at
 * its place in byte order; a misplaced one can make itself or its neighbours impossible to find.
 * Answer names are not stored: they are computed from the request names whenever one is needed,
 * which keeps the two from drifting apart. The table never changes at run time, so several threads
 * can search it without a lock.
 */
#include "tools/scanner-sim/SimCatalogue.h"

#include <algorithm>
#include <array>

namespace {

// Short names for the table's sender column. Most rows have a single sender; PWRDWN alone is
// marked B, and RDPM, RTMC and WSDELAY are marked N. The lookups below compare names and nothing
// else, so they return the N rows like any other, and a caller that cares who may send a command
// has to test the sender itself.
constexpr SimSender P = SimSender::Panel;
constexpr SimSender S = SimSender::Scanner;
constexpr SimSender B = SimSender::Both;
constexpr SimSender N = SimSender::Nobody;
// Short names for the group column at the end of each row. The group can't be told from a
// command's first letter: FSENSOR and FSENSOR5 belong to M although they start with F, while
// XVERSION belongs to F. Set it on purpose when adding a row.
constexpr SimGroup M = SimGroup::Main;
constexpr SimGroup F = SimGroup::Firmware;

// Warning delay and time-out: most rows 100 / 1000 ms.
constexpr std::uint32_t W = 100;
// The number in each name is the time-out in seconds, the value is in milliseconds. Some rows
// write a plain number instead: RDSPSTA, RINK, RMOTVER and RSTAINF have a time-out of 100, which
// equals their warning delay W, and RSCNSTA raises its delay to 1000, which equals T1. In these
// five rows the warning delay therefore doesn't end before the time-out. FSTATUS also has a delay
// of 1000, but with T10 that leaves 9000 ms between the two. Changing W or T1 shifts only the rows
// that use the name.
constexpr std::uint32_t T1 = 1000;
constexpr std::uint32_t T5 = 5000;
constexpr std::uint32_t T10 = 10000;

// clang-format off
constexpr std::array kCatalogue = {
    SimCommand{"ALLDONE",        P, "",             "#",           W,    T5,   false, M},
    SimCommand{"CANSCAN",        S, "##",           "#",           W,    T5,   false, M},
    SimCommand{"CHECKID",        P, "",             "##",          W,    T5,   false, M},
    SimCommand{"DFANSWER",       P, "#",            "#",           W,    T5,   false, M},
    SimCommand{"DSETOPEN",       S, "##",           "#",           W,    T5,   false, M},
    SimCommand{"DSETRDBL",       S, "#",            "##T",         W,    T5,   false, M},
    SimCommand{"DSETRDST",       S, "",             "##",          W,    T5,   false, M},
    SimCommand{"DSETWRBL",       S, "#T",           "#",           W,    T5,   false, M},
    SimCommand{"DSETWRST",       P, "#",            "#",           W,    T5,   false, M},
    SimCommand{"EMPTY",          P, "",             "#",           W,    T5,   false, M},
    SimCommand{"ESTAR",          S, "#",            "#",           W,    T1,   false, M},
    SimCommand{"EXTLIFT",        P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"FBLOCK",         P, "#T",           "#",           W,    T1,   false, F},
    SimCommand{"FFLASH",         P, "",             "#",           W,    T1,   false, F},
    SimCommand{"FRESET",         P, "",             "#",           W,    T1,   false, F},
    SimCommand{"FSENSOR",        P, "",             "########",    W,    T1,   false, M},
    SimCommand{"FSENSOR5",       P, "",             "###########", W,    T1,   false, M},
    SimCommand{"FSTART",         P, "",             "#",           W,    T1,   false, F},
    SimCommand{"FSTATUS",        P, "",             "###",         1000, T10,  false, F},
    SimCommand{"FVERSION",       P, "",             "#TTT",        W,    T1,   false, F},
    SimCommand{"GOODBYE",        S, "",             "#",           W,    T1,   false, M},
    SimCommand{"HWCTEXT",        P, "#",            "######T",     W,    T1,   false, M},
    SimCommand{"IMGAVAIL",       P, "",             "#####",       W,    T1,   false, M},
    SimCommand{"IMGBLK2",        S, "##T",          "#",           W,    T1,   false, M},
    SimCommand{"IMGBLOCK",       S, "##T",          "#",           W,    T1,   false, M},
    SimCommand{"IMGGET",         P, "##",           "##",          W,    T1,   false, M},
    SimCommand{"KILLID",         P, "",             "#",           W,    T1,   false, M},
    SimCommand{"LCNTRES",        S, "",             "#",           W,    T1,   false, M},
    SimCommand{"LIFECNT",        P, "",             "###",         W,    T1,   false, M},
    SimCommand{"NOSCAN",         P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"PAGECAL",        P, "",             "#",           W,    T1,   false, M},
    SimCommand{"PCALRES",        S, "######",       "#",           W,    T1,   false, M},
    SimCommand{"PCOUNT",         S, "############", "#",           W,    T1,   true,  M},
    SimCommand{"PERROR",         S, "##T",          "#",           W,    T1,   false, M},
    SimCommand{"PPATCH",         S, "##",           "#",           W,    T1,   false, M},
    SimCommand{"PSTATUS",        S, "#",            "#",           W,    T1,   false, M},
    SimCommand{"PTEXT",          S, "#T",           "#",           W,    T1,   true,  M},
    SimCommand{"PWRDWN",         B, "",             "#",           W,    T1,   false, M},
    SimCommand{"RDATE",          S, "",             "#######",     W,    T1,   false, M},
    SimCommand{"RDIAG",          P, "#",            "#T",          W,    T1,   false, M},
    SimCommand{"RDPM",           N, "",             "###",         W,    T1,   false, M},
    SimCommand{"RDSPSTA",        S, "",             "##",          W,    100,  false, M},
    SimCommand{"RINK",           P, "#",            "###",         W,    100,  false, M},
    SimCommand{"RMOTVER",        P, "",             "##",          W,    100,  false, M},
    SimCommand{"RPOFFSET",       P, "",             "########",    W,    T1,   false, M},
    SimCommand{"RPROF",          S, "",             "##",          W,    T1,   false, M},
    SimCommand{"RSCNSTA",        P, "",             "##",          1000, T1,   false, M},
    SimCommand{"RSENSOR",        P, "",             "#######",     W,    T1,   false, M},
    SimCommand{"RSHCNT",         P, "",             "##",          W,    T1,   false, M},
    SimCommand{"RSINFO",         P, "",             "#TTT",        W,    T1,   false, M},
    SimCommand{"RSTAINF",        P, "",             "##",          W,    100,  false, M},
    SimCommand{"RSTYP",          P, "",             "##",          W,    T1,   false, M},
    SimCommand{"RSXLEN",         P, "",             "###",         W,    T1,   false, M},
    SimCommand{"RTMC",           N, "",             "##",          W,    T1,   false, M},
    SimCommand{"RTMS",           P, "",             "##",          W,    T1,   false, M},
    SimCommand{"RVERSION",       S, "",             "####",        W,    T1,   false, M},
    SimCommand{"SBUTTON",        P, "#",            "#",           W,    T5,   false, M},
    SimCommand{"SENDALL",        S, "",             "#",           W,    T1,   false, M},
    SimCommand{"SERROR",         P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"SLIFECNT",       P, "##",           "#",           W,    T1,   false, M},
    SimCommand{"SORT",           P, "",             "#",           W,    T1,   false, M},
    SimCommand{"SORTPR",         S, "###",          "#",           W,    T1,   false, M},
    SimCommand{"STOPEND",        P, "",             "#",           W,    T1,   false, M},
    SimCommand{"TABPOS",         S, "#",            "#",           W,    T1,   false, M},
    SimCommand{"TEMPID",         P, "##",           "#",           W,    T1,   false, M},
    SimCommand{"TMCITEXT",       S, "#T",           "#",           W,    T1,   false, M},
    SimCommand{"TMCTEXT",        P, "#",            "##T",         W,    T1,   false, M},
    SimCommand{"TMSTEXT",        P, "#",            "##T",         W,    T1,   false, M},
    SimCommand{"TRIGSTAR",       S, "",             "#",           W,    T1,   false, M},
    SimCommand{"UDPMODE",        S, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WALIFT",         P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WCALPR",         S, "####",         "#",           W,    T1,   false, M},
    SimCommand{"WCALRM",         P, "",             "##",          W,    T1,   false, M},
    SimCommand{"WCALST",         P, "#########",    "#",           W,    T1,   false, M},
    SimCommand{"WDATE",          S, "######",       "#",           W,    T1,   false, M},
    SimCommand{"WDELAY",         P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WDELAY2",        P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WDFDOWN",        P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WDFEED",         P, "##########",   "#",           W,    T1,   false, M},
    SimCommand{"WDFEED0",        S, "",             "#",           W,    T1,   false, M},
    SimCommand{"WDFEED1",        P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WDFEED5",        P, "############", "#",           W,    T1,   false, M},
    SimCommand{"WDFLEN",         P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WDPM",           P, "#",            "#",           W,    T10,  false, M},
    SimCommand{"WEFEED",         P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WFSOFT",         P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WHWC",           P, "##",           "#",           W,    T1,   false, M},
    SimCommand{"WINK",           P, "##",           "#",           W,    T1,   false, M},
    SimCommand{"WLIFT",          P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WMODUS",         P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WPATCH",         P, "######",       "#",           W,    T1,   false, M},
    SimCommand{"WPFEED",         P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WPOFFSET",       P, "#######",      "#",           W,    T10,  false, M},
    SimCommand{"WPROF",          S, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WSDELAY",        N, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WSEPA",          P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WSEPA1",         P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WSFORCE",        P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WSHDFUP",        P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WSHLEN",         P, "###",          "#",           W,    T1,   false, M},
    SimCommand{"WSHUTTER",       P, "######",       "#",           W,    T5,   false, M},
    SimCommand{"WSNAME",         P, "T",            "#",           W,    T1,   false, M},
    SimCommand{"WSODFUP",        P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WSOLEN",         P, "###",          "#",           W,    T1,   false, M},
    SimCommand{"WSORT",          P, "######",       "#",           W,    T1,   false, M},
    SimCommand{"WSTAP0",         S, "",             "#",           W,    T1,   false, M},
    SimCommand{"WSTAP1",         P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WSTAPLE",        P, "#####",        "#",           W,    T1,   false, M},
    SimCommand{"WSTAPON",        P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WTMC",           P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WTMS",           P, "#",            "#",           W,    T1,   false, M},
    SimCommand{"WUNAME",         P, "T",            "#",           W,    T1,   false, M},
    SimCommand{"XVERSION",       P, "#",            "####",        W,    T1,   false, F},
    SimCommand{"Z_BMPCACHE",     S, "",             "#",           W,    T1,   false, M},
    SimCommand{"Z_CMDTEST",      S, "T",            "#T",          W,    T1,   false, M},
    SimCommand{"Z_DISPLAYIMAGE", S, "T",            "#",           W,    T1,   false, M},
    SimCommand{"Z_GENERATION",   S, "#",            "#",           W,    T1,   false, M},
    SimCommand{"Z_QUIT",         S, "",             "#",           W,    T1,   false, M},
    SimCommand{"Z_SERVICE",      S, "",             "#",           W,    T1,   false, M},
    SimCommand{"Z_TEST",         S, "",             "#",           W,    T1,   false, M},
    SimCommand{"Z_UPDATE",       S, "",             "#",           W,    T1,   false, M},
};
// clang-format on

}  // namespace

// The span refers to the table itself, which lives as long as the program, so callers may keep it,
// or pointers to its rows, without owning anything. Rows come in byte order of their names. In the
// shape strings each character stands for one argument: PERROR has "##T", which fits the script
// line send PERROR:101,0,"Paper jam" with two numbers followed by a text, and an empty string
// means no arguments.
std::span<const SimCommand> SimCatalogue() { return kCatalogue; }

// Gives the answer's name for a request: the same name with A to Z turned into lower case. Digits
// and "_" stay, so IMGBLK2 becomes imgblk2 and Z_QUIT becomes z_quit. A name already in lower case
// comes back unchanged, and an empty one stays empty. The case is thus all that tells a request
// from its answer, and code that compares names must not ignore it.
std::string AnswerNameOf(std::string_view requestName)
{
    std::string answer(requestName);
    // Works on the copy, one byte at a time and without regard to the locale. For "P" the sum is
    // 80 - 65 + 97 = 112, which is "p". Bytes outside A to Z are left alone, including those that
    // are negative where char is signed.
    for (char& c : answer) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return answer;
}

// Finds the row of a request by its exact name, or returns null. An answer name is not accepted:
// "rstyp" sorts after every row, because lower-case letters come after both the capitals and "_",
// so the search runs to the end. The returned pointer refers to the table and stays valid for the
// whole run.
const SimCommand* FindSimCommand(std::string_view name)
{
    // Stops at the first row whose name is not less than the key, which need not be a match. For
    // "RSTZZ" that is RSXLEN, and for an empty key it is ALLDONE, the first row.
    const auto found = std::lower_bound(kCatalogue.begin(), kCatalogue.end(), name,
                                        [](const SimCommand& row, std::string_view key) { return row.name < key; });
    // The end test has to come first, since a key greater than all names leaves no row to read.
    // The comparison then turns a mere neighbour into null.
    return found != kCatalogue.end() && found->name == name ? &*found : nullptr;
}

// Finds the row whose answer has this name, or returns null; "pstatus" gives the PSTATUS row. A
// request name finds nothing here: capitals sort before lower-case letters, so "PSTATUS" stops at
// the first row, whose answer name "alldone" differs. The order matters because "_" (95) lies
// between the capitals and the lower-case letters. With both a ZTEST and a Z_TEST, ZTEST would
// come first in the table as T is 84, but "z_test" would come before "ztest" as t is 116, and the
// search could miss them.
const SimCommand* FindSimCommandByAnswer(std::string_view answerName)
{
    // The answer names are in byte order too (the names hold no two that differ only where a
    // letter meets a "_"); the test of the table checks this.
    const auto found =
        std::lower_bound(kCatalogue.begin(), kCatalogue.end(), answerName,
                         [](const SimCommand& row, std::string_view key) { return AnswerNameOf(row.name) < key; });
    // The row's name is converted again because the search yields only a position, and the table
    // holds the name in capitals. As above, the end test protects the read: "zzz" is greater than
    // "z_update", the last answer name, and so gives null.
    return found != kCatalogue.end() && AnswerNameOf(found->name) == answerName ? &*found : nullptr;
}
