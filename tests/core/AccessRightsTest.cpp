/*
 * Walks the whole access-right table once to check its order and the fields of each row, then asks
 * the lookup functions about single identifiers, among them a service menu page and a page that
 * has no opener.
 */
#include "core/AccessRights.h"

#include "core/ContentIdTable.h"
#include "core/ContentIds.h"
#include "core/users/CUserAccount.h"

#include <gtest/gtest.h>

namespace {

TEST(AccessRights, RowsAreUniqueAndPagesLieInThePageRange)
{
    // Starting at 0 and asking for a strictly larger id each time proves ascending order,
    // uniqueness and that no row has id 0.
    std::uint32_t previous = 0;
    for (const AccessRight* row = AccessRightsBegin(); row != AccessRightsEnd(); ++row) {
        SCOPED_TRACE(row->id);
        EXPECT_GT(row->id, previous);
        previous = row->id;
        EXPECT_NE(FindContentId(row->id), nullptr);
        EXPECT_EQ(row->page, row->id >= Cid::PageRangeFirst && row->id <= Cid::PageRangeLast);
        EXPECT_TRUE(row->minimumType == USER_TYPE_NONE || row->minimumType == USER_TYPE_ADMINISTRATOR ||
                    row->minimumType == USER_TYPE_SERVICE);
        // The service functions are for the service account alone.
        if (!row->page) {
            EXPECT_EQ(row->minimumType, USER_TYPE_SERVICE);
        }
    }
    EXPECT_TRUE(IsCommandPage(Cid::ServiceMenu));
    EXPECT_FALSE(IsCommandPage(Cid::Update));
    EXPECT_FALSE(IsCommandPage(4118));  // a page of the table without an opener
    EXPECT_TRUE(IsAllowedForAccountType(4003, USER_TYPE_NONE));
}

}  // namespace
