/*
 * Checks how the system settings record gets its defaults and how it is loaded, converted,
 * compared and saved as two copies, .1 and .2 behind one path. The tests start from an empty
 * folder or plant copy 1 with a payload of their own, then look at the record and at the bytes on
 * disk. A second CSystemData on the same path proves what was really stored, as it shares nothing
 * with the first but the files. Commit tells whether there is a change, and Save then writes it.
 */
#include "core/CSystemData.h"

#include <gtest/gtest.h>

#include "foundation/files/CKeyBlobBuilder.h"
#include "support/TempRoot.h"

namespace {

const WString kPath = u"\\NandFlash\\Brindlewick\\DataSystem.dat";

class SystemDataTest : public TempRootTest {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.MakeFolder(u"\\NandFlash\\Brindlewick")); }

    // Writes copy 1 of the file holding `payload`.
    void WriteCopy(const std::vector<std::uint8_t>& payload)
    {
        const std::vector<std::uint8_t> image = CSafeDataFile::BuildCopy(payload, 5);
        ASSERT_TRUE(m_root.MakeFile(kPath + u".1", std::string(image.begin(), image.end())));
    }
    std::optional<std::string> Copy(int n) { return m_root.ReadFile(kPath + (n == 1 ? u".1" : u".2")); }
};

TEST_F(SystemDataTest, NewPanelHasTheDefaults)
{
    CSystemData data(kPath);
    EXPECT_FALSE(data.LoadAtStart());
    const SystemRecord& r = data.Record();
    EXPECT_EQ(r.language, 7);
    EXPECT_EQ(r.measurementSystem, 0);
    EXPECT_EQ(r.modelFlag, 0);
    EXPECT_EQ(r.debounceTime, 50u);
    EXPECT_EQ(r.GetPowerDown(), 0x0001000Fu);
    EXPECT_EQ(r.whiteFader, (std::array<std::int32_t, 6>{270, 270, 200, 200, 225, 225}));
    EXPECT_EQ(r.GetScannerName(), u"");
    // A record that still equals the committed one gives false, so a caller that saves on true
    // writes no file.
    EXPECT_FALSE(data.Commit());
    EXPECT_FALSE(Copy(1).has_value());  // nothing written without a change
}

TEST_F(SystemDataTest, EveryKeyRoundTripsAndLongNamesKeep255Characters)
{
    CSystemData data(kPath);
    SystemRecord& r = data.Record();
    r.language = 9;
    r.measurementSystem = 1;
    r.modelFlag = 3;
    r.noPresetUndo = 1;
    r.debounceTime = 400;
    r.pal = 77;
    r.ipAddress = 0x0A01A8C0;
    r.scsiValue = 6;
    // Of the 300 characters 255 are kept, which leaves the last of the 256 units for the
    // terminator.
    r.SetScannerName(WString(300, u'N'));
    r.SetPowerDown(0x0000001E);
    r.whiteFader = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(r.GetScannerName().size(), 255u);
    ASSERT_TRUE(data.Save());

    CSystemData read(kPath);
    EXPECT_TRUE(read.LoadAtStart());
    // The fields checked in the defaults test were all given other values above, so a key lost on
    // the way would come back as its default and fail here.
    EXPECT_EQ(read.Record(), r);
    EXPECT_EQ(read.Record().GetScannerName(), WString(255, u'N'));
    EXPECT_FALSE(read.HasForeignFile());
}

TEST_F(SystemDataTest, StoredNameWithoutTerminatorIsEnded)
{
    CKeyBlobBuilder builder;
    // The version and the name are the sole keys here; the load succeeds without the others.
    builder.AddInt("Version", 200);
    std::vector<std::uint8_t> name(512, 'A');  // 256 units of U+4141, no terminator
    builder.AddBytes("KG", name.data(), name.size());
    std::vector<std::uint8_t> payload;
    ASSERT_TRUE(builder.Serialize(payload));
    WriteCopy(payload);
    CSystemData data(kPath);
    EXPECT_TRUE(data.LoadAtStart());
    EXPECT_EQ(data.Record().GetScannerName(), WString(255, u'\u4141'));
    EXPECT_EQ(data.Record().scannerName.back(), 0);
}

TEST_F(SystemDataTest, Version100IsConvertedAndWrittenBack)
{
    // Version 100 is a fixed layout without keys: six fader values of 4 bytes from offset 536 end
    // it at exactly 560.
    std::vector<std::uint8_t> payload(560, 0);
    // Stores the value low byte first, so 0x0100007F becomes 7F 00 00 01.
    auto put = [&](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            payload[offset + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    };
    put(0, 100);
    put(4, 9);
    put(8, 3);
    put(12, 0x0100007F);
    put(16, 2);
    // Two bytes per character; the high bytes and the terminator come from the zero fill.
    payload[20] = 'K';
    payload[22] = '1';
    // Read back as a delay of 5, so the 1 in the upper half is not part of the delay.
    put(532, 0x00010005);
    for (std::size_t i = 0; i < 6; ++i)
        put(536 + 4 * i, std::uint32_t(300 + i));
    WriteCopy(payload);

    CSystemData data(kPath);
    EXPECT_TRUE(data.LoadAtStart());
    EXPECT_EQ(data.Record().language, 9);
    EXPECT_EQ(data.Record().pal, 3u);
    EXPECT_EQ(data.Record().ipAddress, 0x0100007Fu);
    EXPECT_EQ(data.Record().scsiValue, 2);
    EXPECT_EQ(data.Record().GetScannerName(), u"K1");
    EXPECT_EQ(data.Record().powerDownDelay, 5);
    EXPECT_EQ(data.Record().whiteFader[5], 305);
    // Written back at once in keyed form as copy 2, which now loads as a version-200 record.
    ASSERT_TRUE(Copy(2).has_value());
    CSystemData reread(kPath);
    EXPECT_TRUE(reread.LoadAtStart());
    EXPECT_EQ(reread.Record(), data.Record());
    EXPECT_FALSE(reread.HasForeignFile());
}

TEST_F(SystemDataTest, OtherVersionsAreLeftUntouched)
{
    CKeyBlobBuilder builder;
    builder.AddInt("Version", 300);
    builder.AddInt("LE", 4);
    std::vector<std::uint8_t> keyed300;
    ASSERT_TRUE(builder.Serialize(keyed300));
    // One byte short of the 560 that version 100 needs, so the version number alone does not get
    // it converted.
    std::vector<std::uint8_t> short100(559, 0);
    short100[0] = 100;
    std::vector<std::uint8_t> unknown = {55, 0, 0, 0, 1, 2, 3, 4};
    for (const auto* payload : {&keyed300, &short100, &unknown}) {
        WriteCopy(*payload);
        const std::optional<std::string> before = Copy(1);
        // Copy 2 exists but is empty, so a write to it would show as changed content.
        ASSERT_TRUE(m_root.MakeFile(kPath + u".2", ""));
        CSystemData data(kPath);
        // The load reports true although the record keeps its defaults; HasForeignFile is what
        // tells this case from a normal load.
        EXPECT_TRUE(data.LoadAtStart());
        EXPECT_TRUE(data.HasForeignFile());
        EXPECT_EQ(data.Record().language, 7);
        EXPECT_EQ(Copy(1), before);
        EXPECT_EQ(Copy(2), std::optional<std::string>(""));  // not overwritten
    }
}

TEST_F(SystemDataTest, LeavingTheMenuTwiceSavesOnce)
{
    CSystemData data(kPath);
    EXPECT_FALSE(data.LoadAtStart());
    data.Record().debounceTime = 200;  // the hardware page
    int saves = 0;
    for (int leave = 0; leave < 2; ++leave) {
        // The first round finds 200 against the default 50 and saves; the second finds nothing
        // new.
        if (data.Commit()) {
            ASSERT_TRUE(data.Save());
            ++saves;
        }
    }
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(data.Committed().debounceTime, 200u);
    CSystemData read(kPath);
    EXPECT_TRUE(read.LoadAtStart());
    EXPECT_EQ(read.Record().debounceTime, 200u);
}

}  // namespace
