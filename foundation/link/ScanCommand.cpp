/*
 * Looks up rows of a command table by name or by answer name, checks the order those lookups rely
 * on, and supplies the default time-out callback. Both lookups share one binary search that
 * differs only in the column it reads. The search and the order check use the same comparison with
 * the table's own match setting, so a table that passes the check is sorted the way the search
 * expects. The pointers returned lead into the table's rows and last only as long as those rows.
 */
#include "foundation/link/ScanCommand.h"

#include "foundation/link/ILinkEventLog.h"
#include "foundation/util/CBinarySearch.h"

namespace {

// Folds A to Z only, so the order does not depend on the locale.
char FoldLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes compare as unsigned, so 0xE4 sorts after 'z' even where char is signed; of "IMG" and
// "IMGGET" the shorter comes first.
int Compare(std::string_view a, std::string_view b, NameMatch match)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (match == NameMatch::IgnoreCase) {
            x = static_cast<unsigned char>(FoldLower(static_cast<char>(x)));
            y = static_cast<unsigned char>(FoldLower(static_cast<char>(y)));
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename Key>
const ScanCommand* Search(const ScanCommandTable& table, std::string_view wanted, Key key)
{
    // The first Next call already needs a row for its argument, so an empty table must leave
    // before the loop.
    if (table.rows.empty()) {
        return nullptr;
    }
    CBinarySearch search;
    search.Init(static_cast<std::int32_t>(table.rows.size()));
    // The wanted text is the first operand: a positive result means that it lies after the probed
    // row.
    while (search.Next(Compare(wanted, key(table.rows[static_cast<std::size_t>(search.Probe())]), table.match)) != 0) {}
    return search.Found() ? &table.rows[static_cast<std::size_t>(search.Probe())] : nullptr;
}

std::string_view NameOf(const ScanCommand& row) { return row.name; }
std::string_view AnswerOf(const ScanCommand& row) { return row.answerName; }

}  // namespace

void DefaultScanErrorCallback(const ScanFailure& failure)
{
    if (failure.kind == ScanErrorKind::Timeout && failure.log != nullptr) {
        failure.log->AddRequestTimeout(failure.requestText);
    }
}

const ScanCommand* FindRow(const ScanCommandTable& table, std::string_view name) { return Search(table, name, NameOf); }

const ScanCommand* FindRowByAnswer(const ScanCommandTable& table, std::string_view answerName)
{
    return Search(table, answerName, AnswerOf);
}

bool IsTableOrdered(const ScanCommandTable& table)
{
    // Equal neighbours fail as well, so duplicates are rejected; a table of no rows or one row
    // passes.
    for (std::size_t i = 1; i < table.rows.size(); ++i) {
        if (Compare(table.rows[i - 1].name, table.rows[i].name, table.match) >= 0 ||
            Compare(table.rows[i - 1].answerName, table.rows[i].answerName, table.match) >= 0) {
            return false;
        }
    }
    return true;
}

const ScanCommand* FindScanCommand(std::string_view name) { return FindRow(MainScanCommandTable(), name); }

const ScanCommand* FindScanCommandByAnswer(std::string_view answerName)
{
    return FindRowByAnswer(MainScanCommandTable(), answerName);
}
