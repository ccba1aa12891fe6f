/*
 * Answers access questions from one constant table, sorted by identifier and searched by bisection
 * in FindAccessRight, on which the other two queries rest. A missing row means opposite things to
 * them: IsCommandPage takes it as "not a page", IsAllowedForAccountType as "allowed". A function
 * that needs a restriction must therefore have a row here.
 */
#include "core/AccessRights.h"

#include "core/ContentIds.h"
#include "core/users/CUserAccount.h"

#include <algorithm>
#include <iterator>

namespace {

// Types are compared with >=, so their values have to rise with the rights they stand for.
constexpr std::int32_t kEvery = USER_TYPE_NONE;
constexpr std::int32_t kAdministrator = USER_TYPE_ADMINISTRATOR;
constexpr std::int32_t kService = USER_TYPE_SERVICE;

constexpr AccessRight kRights[] = {
    {Cid::Update, kService, false},
    {Cid::CalibrateTouch, kService, false},
    {Cid::PageConnection, kService, true},
    {Cid::PageLanguage, kEvery, true},
    {Cid::PageIdentification, kAdministrator, true},
    {Cid::PagePowerDown, kAdministrator, true},
    {Cid::PageLayoutMain, kAdministrator, true},
    {Cid::PageProfiles, kAdministrator, true},
    {Cid::PageInfo, kEvery, true},
    {Cid::PageFeederMode, kAdministrator, true},
    {Cid::PageDoublePaper, kAdministrator, true},
    {Cid::PageSeparation, kAdministrator, true},
    {Cid::PageCalPaper, kService, true},
    {Cid::PageShutter, kAdministrator, true},
    {Cid::PageWhiteFader, kAdministrator, true},
    {Cid::PageSortRun, kAdministrator, true},
    {Cid::PageSensors, kService, true},
    {Cid::PageTestScan, kService, true},
    {Cid::PageTestComponent, kService, true},
    {Cid::PageMeasurement, kAdministrator, true},
    {Cid::PageSystemTime, kAdministrator, true},
    {Cid::PageUserAdministration, kAdministrator, true},
    {Cid::PagePedal, kAdministrator, true},
    {Cid::PagePatchEvents, kAdministrator, true},
    {Cid::PageHardwareConfig, kService, true},
    {Cid::PageScannerId, kService, true},
    {Cid::PageInkLevel, kEvery, true},
    {Cid::PageMaintenance, kEvery, true},
    {Cid::PagePaperClip, kAdministrator, true},
    {Cid::SettingsExport, kService, false},
    {Cid::SettingsImport, kService, false},
    {Cid::LoggingExport, kService, false},
};

// The bisection needs this order, so a row added in the wrong place stops the build. Two rows with
// equal identifiers would pass, and the search would then find the first.
static_assert(std::is_sorted(std::begin(kRights), std::end(kRights),
                             [](const AccessRight& a, const AccessRight& b) { return a.id < b.id; }));

}  // namespace

const AccessRight* AccessRightsBegin() { return std::begin(kRights); }

const AccessRight* AccessRightsEnd() { return std::end(kRights); }

const AccessRight* FindAccessRight(std::uint32_t id)
{
    // Gives the first row whose identifier is not below `id`. For an identifier without a row that
    // is the next higher row or the end, hence both tests, the end first because it must not be
    // dereferenced.
    const auto found = std::lower_bound(std::begin(kRights), std::end(kRights), id,
                                        [](const AccessRight& row, std::uint32_t key) { return row.id < key; });
    return found != std::end(kRights) && found->id == id ? found : nullptr;
}

bool IsCommandPage(std::uint32_t id)
{
    // Has no row in the table, so the search below would say false.
    if (id == Cid::ServiceMenu) {
        return true;
    }
    const AccessRight* row = FindAccessRight(id);
    return row != nullptr && row->page;
}

bool IsAllowedForAccountType(std::uint32_t id, std::int32_t type)
{
    const AccessRight* row = FindAccessRight(id);
    return row == nullptr || type >= row->minimumType;
}
