/*
 * Checks what differs between two scanner models, first in their trait tables and then through
 * CScannerModel, which picks a table by a flag. Remap turns a stored content id into the one
 * shown, and inverseRemap leads back. SetModel also writes the caller's record flag and posts a
 * change message.
 */
#include "core/CScannerModel.h"

#include <gtest/gtest.h>

#include "core/ContentIdTable.h"
#include "core/FakeMessenger.h"

namespace {

bool OnlyModelBOffers(std::uint32_t id)
{
    return ModelBTraits().available(id) != 0 && ModelATraits().available(id) == 0;
}

// Stored ids speak model A: on either model, what a layout shows maps back to what it stores,
// and everything the model offers survives a store-and-show round trip.
TEST(CScannerModel, RemapRoundTripsOnBothModels)
{
    for (const ScannerModelTraits* traits : {&ModelATraits(), &ModelBTraits()}) {
        for (int i = 0; i < GetContentIdCount(); ++i) {
            const std::uint32_t id = GetContentIdByIndex(i)->id;
            // Such ids do not survive this direction: 4054 on model B maps back to 4052, and 4019
            // on model A is shown as 0.
            if (!OnlyModelBOffers(id)) {
                EXPECT_EQ(traits->inverseRemap(traits->remap(id)), id) << id;
            }
            // The opposite direction holds for offered ids: on model B, 4054 is stored as 4052 and
            // shown as 4054 again.
            if (traits->available(id)) {
                EXPECT_EQ(traits->remap(traits->inverseRemap(id)), id) << id;
            }
        }
    }
}

TEST(CScannerModel, TraitsOfTheTwoModels)
{
    struct Case {
        std::uint32_t id;
        std::uint32_t remapA, inverseA, remapB, inverseB;
        int availableA, availableB;
    };
    // Ids such as 4019 have no counterpart on model A and become 0 there. 4050, 4052 and 4053 are
    // replaced on model B by 4056, 4054 and 4055, so the distance is not constant.
    const Case cases[] = {
        {4019, 0, 4019, 4019, 4019, 0, 1},    {4041, 0, 4041, 4041, 4041, 0, 1},
        {4045, 0, 4045, 4045, 4045, 0, 1},    {4049, 0, 4049, 4049, 4049, 0, 1},
        {4050, 4050, 4050, 4056, 4050, 1, 0}, {4051, 4051, 4051, 4051, 4051, 1, 1},
        {4052, 4052, 4052, 4054, 4052, 1, 0}, {4053, 4053, 4053, 4055, 4053, 1, 0},
        {4054, 4054, 4054, 4054, 4052, 0, 1}, {4055, 4055, 4055, 4055, 4053, 0, 1},
        {4056, 4056, 4056, 4056, 4050, 0, 1}, {4003, 4003, 4003, 4003, 4003, 1, 1},
    };
    const ScannerModelTraits& a = ModelATraits();
    const ScannerModelTraits& b = ModelBTraits();
    for (const Case& c : cases) {
        EXPECT_EQ(a.remap(c.id), c.remapA) << c.id;
        EXPECT_EQ(a.inverseRemap(c.id), c.inverseA) << c.id;
        EXPECT_EQ(b.remap(c.id), c.remapB) << c.id;
        EXPECT_EQ(b.inverseRemap(c.id), c.inverseB) << c.id;
        EXPECT_EQ(a.available(c.id), c.availableA) << c.id;
        EXPECT_EQ(b.available(c.id), c.availableB) << c.id;
    }
    EXPECT_EQ(a.linkMode, 0);
    EXPECT_EQ(b.linkMode, 1);
    EXPECT_EQ(a.reloadTime, 0);
    EXPECT_EQ(b.reloadTime, 1);
    EXPECT_EQ(a.extendedCalibration, 1);
    EXPECT_EQ(b.scannerIdPage, 0);
    EXPECT_EQ(b.shutterCounter, 1u);

    // Clamping and mapping are separate steps: model A raises 70 to 100 when clamping, but mapping
    // leaves 70 alone. Model B maps 100, 160 and 200 higher and keeps 130.
    const std::int32_t speeds[][5] = {
        // speed, clampA, clampB, valueA, valueB
        {70, 100, 70, 70, 70},     {10, 100, 10, 10, 10},     {100, 100, 100, 100, 110},
        {130, 130, 130, 130, 130}, {160, 160, 160, 160, 170}, {200, 200, 200, 200, 220},
    };
    for (const auto& s : speeds) {
        EXPECT_EQ(a.clampSpeed(s[0]), s[1]) << s[0];
        EXPECT_EQ(b.clampSpeed(s[0]), s[2]) << s[0];
        EXPECT_EQ(a.mapSpeedValue(s[0]), s[3]) << s[0];
        EXPECT_EQ(b.mapSpeedValue(s[0]), s[4]) << s[0];
    }
    EXPECT_EQ(std::u16string(a.speedName(6)), u"@CfgDlg.WhiteFader.Process.Speed.160");
    EXPECT_EQ(std::u16string(b.speedName(4)), u"@CfgDlg.WhiteFader.Process.Speed.110");
    // An index without a name gives a null pointer, which must not be passed to a string
    // constructor.
    EXPECT_EQ(a.speedName(3), nullptr);
    EXPECT_EQ(b.speedName(8), nullptr);
}

TEST(CScannerModel, SetModelStoresPostsAndSkipsTheSameFlag)
{
    CScannerModel model;
    CFakeMessenger messenger;
    std::int32_t recordFlag = 0;
    EXPECT_EQ(model.GetLinkMode(), 0);

    EXPECT_TRUE(model.SetModel(2, recordFlag, &messenger));
    EXPECT_EQ(recordFlag, 2);
    EXPECT_EQ(model.GetLinkMode(), 1);
    EXPECT_EQ(model.Remap(4050), 4056u);
    EXPECT_EQ(messenger.CountOf(CmdId::ScannerModelChanged), 1);

    // Another non-zero flag: stored and posted again although the traits stay those of model B.
    EXPECT_TRUE(model.SetModel(1, recordFlag, &messenger));
    EXPECT_EQ(recordFlag, 1);
    EXPECT_EQ(messenger.CountOf(CmdId::ScannerModelChanged), 2);

    EXPECT_FALSE(model.SetModel(1, recordFlag, &messenger));
    EXPECT_EQ(messenger.CountOf(CmdId::ScannerModelChanged), 2);

    // Flag 0 brings model A back: 4045 is hidden and 70 is clamped to 100.
    EXPECT_TRUE(model.SetModel(0, recordFlag, &messenger));
    EXPECT_EQ(model.Remap(4045), 0u);
    EXPECT_EQ(model.ClampSpeed(70), 100);

    // Loading takes neither record nor messenger, so the count stays at 3. Flag 5 is non-zero and
    // selects model B.
    model.LoadModel(5);
    EXPECT_TRUE(model.HasReloadTime());
    EXPECT_EQ(messenger.CountOf(CmdId::ScannerModelChanged), 3);
}

}  // namespace
