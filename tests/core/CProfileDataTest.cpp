/*
 * Checks a profile's defaults, its stored form and the lookups and copies made on it. One group of
 * tests writes a profile to a payload and reads it back, or opens the payload as a key blob to pin
 * the key names. Another feeds the reader hand-made payloads: keyed records with odd contents and
 * the older fixed layouts, built byte by byte from a table of offsets. The read result tells a
 * current record, an older layout and a refused payload apart, and a refused payload must leave
 * the defaults in place.
 */
#include "core/profiles/CProfileData.h"

#include <gtest/gtest.h>

#include "core/ContentIdTable.h"
#include "core/TextFixtures.h"
#include "foundation/files/CKeyBlob.h"
#include "foundation/files/CKeyBlobBuilder.h"

namespace {

// Stores the value low byte first, whatever the machine's own order: 0x30001 becomes 01 00 03 00.
// The caller must leave four bytes from the offset on, as nothing is checked here.
void Put(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// An older fixed-layout profile, built from the offsets of each version.
struct FixedFixture {
    std::uint32_t version;
    // Byte offsets from the start of the payload. The size ends exactly behind the seventh shutter
    // value, as in 996 + 28 = 1024 for version 100, so a payload one byte shorter already cuts a
    // field.
    std::size_t size, screen1, screen2, feeder, speed, shutter;
    bool hasExtraDoublePaper;
};
// Version 102 has three more values of four bytes behind the feeder block, which moves the speed
// from 684 to 696 and the size from 716 to 728.
constexpr FixedFixture kFixtures[] = {
    {100, 1024, 260, 436, 952, 992, 996, false},
    {101, 716, 276, 468, 644, 684, 688, false},
    {102, 728, 276, 468, 644, 696, 700, true},
};

Bytes BuildFixed(const FixedFixture& f)
{
    // What is not written below stays zero: the end of the name, the other cells of each page and
    // the gap in the feeder block.
    Bytes bytes(f.size, 0);
    Put(bytes, 0, f.version);
    const WString name = u"Old Job";
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Characters take two bytes, low byte first. Only the low one is written, so the name must
        // stay within the characters below 256.
        bytes[4 + 2 * i] = static_cast<std::uint8_t>(name[i]);
    }
    const std::size_t screens[3] = {84, f.screen1, f.screen2};
    for (std::size_t s = 0; s < 3; ++s) {
        for (std::size_t page = 0; page < 4; ++page) {
            // Pages lie 40 bytes apart: the third page of the first screen starts at 84 + 80 = 164
            // and gets 4603 in its first cell.
            Put(bytes, screens[s] + 40 * page, static_cast<std::uint32_t>(4601 + page));  // cell 0 of each page
        }
    }
    // Feeder mode, pre-feed, extended feed, (a gap), separation, detection, three sensors, error.
    const std::size_t feeder[] = {0, 4, 8, 16, 20, 24, 28, 32, 36};
    for (std::size_t i = 0; i < std::size(feeder); ++i) {
        // The values count the entries and not the offsets. Separation, at offset 16, is the
        // fourth entry and gets 23, so a reader that took the gap at 12 for it would return 0.
        Put(bytes, f.feeder + feeder[i], static_cast<std::uint32_t>(20 + i));
    }
    if (f.hasExtraDoublePaper) {
        Put(bytes, 684, 1);  // sound
        Put(bytes, 688, 0);  // detection
        Put(bytes, 692, 3);  // sensitivity
    }
    Put(bytes, f.speed, 160);
    for (std::size_t p = 0; p < 6; ++p) {
        // The shift binds tighter than the or, so the six values run from 0x10001 to 0x60001. Each
        // has its own upper half, which shows up a swapped pair.
        Put(bytes, f.shutter + 4 * p, static_cast<std::uint32_t>((p + 1) << 16 | 1));
    }
    Put(bytes, f.shutter + 24, 0x30001);
    return bytes;
}

TEST(CProfileData, DefaultsOfANewProfile)
{
    const CProfileData data;
    EXPECT_EQ(data.m_version, 200);
    EXPECT_EQ(data.m_speed, 100);
    EXPECT_EQ(data.m_feederMode, 5);
    EXPECT_EQ(data.m_reloadTime, 5000);
    EXPECT_EQ(data.m_separationPressure, 8);
    EXPECT_EQ(data.m_dpAreaBoundary, 100);
    EXPECT_EQ(data.m_dpMaxOverLength, 50);
    EXPECT_EQ(data.m_paperClipSensitivity, 2);
    EXPECT_EQ(data.m_screens.Count(), 3);
    EXPECT_EQ(data.m_screens[2].m_mainButtons[2], 2023u);
    ASSERT_EQ(data.m_errorLayouts.Count(), 8);
    EXPECT_EQ(data.m_errorLayouts[0].m_menuButtons[0], 2020u);
    EXPECT_EQ(data.m_errorLayouts[2].m_pages[0][7], 4110u);
    EXPECT_EQ(data.m_errorLayouts[3].m_pages[1][0], 4730u);
    EXPECT_EQ(data.m_errorLayouts[4].m_pages[0][1], 4006u);
    EXPECT_EQ(data.m_errorLayouts[5].m_menuButtons[1], 2005u);
    EXPECT_EQ(data.m_errorLayouts[5].m_stateDisplays[1], 4804u);
    // Three results are told apart: 1 from layout 5, which has no codes of its own, 2 from a
    // layout that lists the code, and 0 from one that lists only others.
    EXPECT_EQ(data.m_errorLayouts[5].MatchCode(999), 1);
    EXPECT_EQ(data.m_errorLayouts[7].MatchCode(144), 2);
    EXPECT_EQ(data.m_errorLayouts[7].MatchCode(145), 0);
    ASSERT_EQ(data.m_functionKeys.Count(), 4);
    EXPECT_EQ(data.FindFunctionKey(4062)->m_key, "F3");
    EXPECT_EQ(data.FindFunctionKey(4064), nullptr);
}

// Every id of the default error layouts has a content-identifier row.
TEST(CProfileData, DefaultErrorLayoutsUseKnownIds)
{
    const CProfileData data;
    for (const CErrorLayout& layout : data.m_errorLayouts) {
        for (std::uint32_t id : layout.m_menuButtons) {
            // Zero marks an empty place and needs no row.
            EXPECT_TRUE(id == 0 || FindContentId(id) != nullptr) << id;
        }
        for (std::uint32_t id : layout.m_stateDisplays) {
            EXPECT_TRUE(id == 0 || FindContentId(id) != nullptr) << id;
        }
        for (const CContentCells& page : layout.m_pages) {
            for (int i = 0; i < CContentCells::kCellCount; ++i) {
                EXPECT_TRUE(page[i] == 0 || FindContentId(page[i]) != nullptr) << page[i];
            }
        }
    }
}

// Sets every field to a value of its own, so that a lost or swapped key shows.
CProfileData Distinct()
{
    CProfileData data;
    data.SetName(u"Invoices");
    // The thirty single fields get 1000 to 1029 and the arrays carry on from 1030. A new settings
    // field has to be added to the list below, otherwise it keeps its default on both sides and
    // the round trip can't notice its loss.
    std::int32_t next = 1000;
    for (std::int32_t* field : {&data.m_speed,
                                &data.m_scanWithoutInk,
                                &data.m_feederMode,
                                &data.m_preFeed,
                                &data.m_extendedFeed,
                                &data.m_autoLift,
                                &data.m_autoDown,
                                &data.m_reFeed,
                                &data.m_softFeed,
                                &data.m_reloadTime,
                                &data.m_reloadTimePlus,
                                &data.m_separation,
                                &data.m_separationPressure,
                                &data.m_doublePaper,
                                &data.m_dpSensorLeft,
                                &data.m_dpSensorLeftMiddle,
                                &data.m_dpSensorMiddle,
                                &data.m_dpSensorMiddleRight,
                                &data.m_dpSensorRight,
                                &data.m_dpError,
                                &data.m_dpSound,
                                &data.m_dpDetection,
                                &data.m_dpSensitivity,
                                &data.m_dpMinLength,
                                &data.m_dpAreaMode,
                                &data.m_dpAreaBoundary,
                                &data.m_dpLengthDetection,
                                &data.m_dpMaxOverLength,
                                &data.m_paperClip,
                                &data.m_paperClipSensitivity}) {
        *field = next++;
    }
    for (auto& v : data.m_paperClipSensors)
        v = next++;
    for (auto& v : data.m_shutter)
        v = next++;
    for (auto& v : data.m_sort)
        v = next++;
    for (auto& v : data.m_patch)
        v = next++;
    // The last identifier needs all 32 bits and would turn negative as a signed number, so it
    // shows whether the value survives storage whole.
    data.m_pedal = {4003, 4050, 0xFFFFFFF0u};
    data.m_screens[1].m_pages[3][9] = 4004;
    data.m_errorLayouts[6].m_title = u"Jam";
    data.m_errorLayouts[6].m_infoText = u"Open the cover\nand clear";
    // Layout 6 already holds 210, so this makes a list of two codes.
    data.m_errorLayouts[6].m_codes.Add(211);
    data.m_errorLayouts[7].m_pages.Append()->operator[](4) = 4013;
    data.FindFunctionKey(4061)->SetName(u"Batch");
    return data;
}

TEST(CProfileData, EveryFieldRoundTrips)
{
    const CProfileData written = Distinct();
    Bytes payload;
    ASSERT_TRUE(written.WritePayload(payload));
    CProfileData read;
    // The fresh profile must differ first, otherwise the equality after reading would prove
    // nothing.
    EXPECT_TRUE(read.Differs(written));
    EXPECT_EQ(read.ReadPayload(payload.data(), payload.size()), ProfileReadResult::Read);
    EXPECT_FALSE(read.Differs(written));
    EXPECT_EQ(read.m_name, u"Invoices");
    EXPECT_EQ(read.m_pedal[2], 0xFFFFFFF0u);
    EXPECT_EQ(read.m_errorLayouts.Count(), 8);
    EXPECT_EQ(read.m_errorLayouts[6].m_infoText, u"Open the cover\nand clear");
    EXPECT_EQ(read.FindFunctionKey(4061)->m_name, u"Batch");

    // Each single change is seen by Differs.
    CProfileData changed = written;
    changed.m_sort[12] += 1;
    EXPECT_TRUE(changed.Differs(written));
    changed = written;
    changed.m_errorLayouts[7].m_pages[1][0] = 0;
    EXPECT_TRUE(changed.Differs(written));
    changed = written;
    // The version is left out of the comparison, so it alone does not make a profile count as
    // changed.
    changed.m_version = 5;
    EXPECT_FALSE(changed.Differs(written));
}

// A round trip would still pass if writer and reader changed a key together, but profiles already
// stored would then lose that value. Looking the keys up by their literal names prevents this.
TEST(CProfileData, StoredKeysAreThoseOfTheRecord)
{
    CProfileData data = Distinct();
    Bytes payload;
    ASSERT_TRUE(data.WritePayload(payload));
    CKeyBlob blob;
    ASSERT_TRUE(blob.Attach(payload.data(), payload.size()));
    std::int32_t value = 0;
    EXPECT_TRUE(blob.GetInt("Version", value));
    EXPECT_EQ(value, 200);
    EXPECT_TRUE(blob.GetInt("PM.C", value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(blob.GetInt("PM.0.CC", value));
    EXPECT_EQ(value, 4);
    // Only the layouts from index 5 on are counted here, 8 - 5 = 3. PE.0 is therefore layout 5 and
    // PE.1 is layout 6.
    EXPECT_TRUE(blob.GetInt("PE.C", value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(blob.GetInt("PE.1.EC", value));
    EXPECT_EQ(value, 2);  // 210 and 211
    std::uint8_t codes[8];
    EXPECT_TRUE(blob.GetBytes("PE.1.EN", codes, sizeof codes));
    // Codes are stored as four bytes each with the low byte first, so the second code starts at
    // byte 4.
    EXPECT_EQ(codes[4], 211 & 0xFF);
    EXPECT_FALSE(blob.GetInt("PE.0.EN", value));  // no codes: no key
    WString text;
    // The result tells whether the key is there, and the text itself falls back to the default
    // given. Layout 6 was given a title and has the key; layout 5 has none.
    EXPECT_TRUE(blob.GetTextDefault("PE.1.T", text, u""));
    EXPECT_FALSE(blob.GetTextDefault("PE.0.T", text, u""));
    // F2 is the key of function 4061, which was given a name. F1 has no name and so no entry.
    EXPECT_TRUE(blob.GetTextDefault("CID.F2.F", text, u""));
    EXPECT_EQ(text, u"Batch");
    EXPECT_FALSE(blob.GetTextDefault("CID.F1.F", text, u""));
    // 64 bytes are 32 characters of two bytes, room for the 31 a name keeps and a closing zero.
    std::uint8_t name[64];
    EXPECT_TRUE(blob.GetBytes("Name", name, sizeof name));
    // From here on only the presence of the keys matters; their values are covered by the round
    // trip.
    EXPECT_TRUE(blob.GetInt("F.DPLDMO", value));
    EXPECT_TRUE(blob.GetInt("S.SPLI", value));
    EXPECT_TRUE(blob.GetInt("SR.BT", value));
    EXPECT_TRUE(blob.GetInt("PE.T", value));
    EXPECT_TRUE(blob.GetInt("PD.3", value));
}

TEST(CProfileData, KeyedRecordsOfOtherShapes)
{
    struct Case {
        const char* what;
        std::int32_t version;
        std::int32_t screenCount;  // -1: no PM.C
        ProfileReadResult result;
        std::int32_t screens;
    };
    // A stored count is limited by the number of entries in the record. The last case has six:
    // Version, Speed, PM.C, PM.0.CC, PM.0.C0.N and PE.C, so a count of 1000000 gives 6 screens.
    // Adding a key to the builder below changes that expected number.
    const Case cases[] = {
        {"another version", 201, -1, ProfileReadResult::Defaults, 3},
        {"no layouts stored", 200, -1, ProfileReadResult::Read, 3},
        {"two layouts", 200, 2, ProfileReadResult::Read, 2},
        {"count beyond the record", 200, 1000000, ProfileReadResult::Read, 6},  // six entries
    };
    for (const Case& c : cases) {
        CKeyBlobBuilder builder;
        builder.AddInt("Version", c.version);
        builder.AddInt("Speed", 130);
        if (c.screenCount >= 0) {
            builder.AddInt("PM.C", c.screenCount);
        }
        builder.AddInt("PM.0.CC", 1);
        const std::uint8_t short_record[4] = {1, 2, 3, 4};
        builder.AddBytes("PM.0.C0.N", short_record, sizeof short_record);  // not 40 bytes: stays zero
        builder.AddInt("PE.C", 0);
        Bytes payload;
        ASSERT_TRUE(builder.Serialize(payload));
        CProfileData data;
        EXPECT_EQ(data.ReadPayload(payload.data(), payload.size()), c.result) << c.what;
        EXPECT_EQ(data.m_screens.Count(), c.screens) << c.what;
        // Speed is stored as 130 in each case, so 100 shows that nothing was taken over from a
        // record of another version.
        EXPECT_EQ(data.m_speed, c.version == 200 ? 130 : 100) << c.what;
        if (c.screenCount > 0) {
            // The page itself exists because PM.0.CC says 1, but its record of the wrong length is
            // ignored. The main buttons have no key at all and come from the defaults.
            ASSERT_EQ(data.m_screens[0].m_pages.Count(), 1) << c.what;
            EXPECT_TRUE(data.m_screens[0].m_pages[0].IsEmpty()) << c.what;
            EXPECT_EQ(data.m_screens[0].m_mainButtons[0], 4005u) << c.what;
        }
        if (c.result == ProfileReadResult::Read) {
            // A stored count of 0 removes the three stored layouts and leaves the five before
            // them.
            EXPECT_EQ(data.m_errorLayouts.Count(), 5) << c.what;
        }
    }
}

TEST(CProfileData, OlderFixedLayoutsAreRead)
{
    for (const FixedFixture& fixture : kFixtures) {
        const Bytes payload = BuildFixed(fixture);
        CProfileData data;
        // The older layouts have a result of their own, so a caller can tell them from a record in
        // the current form.
        ASSERT_EQ(data.ReadPayload(payload.data(), payload.size()), ProfileReadResult::OlderLayout) << fixture.version;
        EXPECT_EQ(data.m_name, u"Old Job");
        for (int s = 0; s < 3; ++s) {
            ASSERT_EQ(data.m_screens[s].m_pages.Count(), 4);
            for (int page = 0; page < 4; ++page) {
                EXPECT_EQ(data.m_screens[s].m_pages[page][0], static_cast<std::uint32_t>(4601 + page));
                EXPECT_EQ(data.m_screens[s].m_pages[page][1], 0u);
            }
        }
        EXPECT_EQ(data.m_feederMode, 20);
        EXPECT_EQ(data.m_preFeed, 21);
        EXPECT_EQ(data.m_extendedFeed, 22);
        EXPECT_EQ(data.m_separation, 23);
        EXPECT_EQ(data.m_doublePaper, 24);
        EXPECT_EQ(data.m_dpSensorLeft, 25);
        EXPECT_EQ(data.m_dpSensorMiddle, 26);
        EXPECT_EQ(data.m_dpSensorRight, 27);
        EXPECT_EQ(data.m_dpError, 28);
        EXPECT_EQ(data.m_dpSensorLeftMiddle, 1);  // not in the old layouts
        // Version 102 stores 1, 0 and 3 where the defaults are 0, 1 and 0. All three differ, so a
        // default can't pass for a value that was read.
        EXPECT_EQ(data.m_dpSound, fixture.hasExtraDoublePaper ? 1 : 0);
        EXPECT_EQ(data.m_dpDetection, fixture.hasExtraDoublePaper ? 0 : 1);
        EXPECT_EQ(data.m_dpSensitivity, fixture.hasExtraDoublePaper ? 3 : 0);
        EXPECT_EQ(data.m_speed, 160);
        EXPECT_EQ(data.m_shutter[ProfileBlock::Patch1], 0x10001);
        EXPECT_EQ(data.m_shutter[ProfileBlock::PatchT], 0x60001);
        EXPECT_EQ(data.m_shutter[ProfileBlock::BT], 0x30001);
        // The old shutter block has seven values and none for this entry, which stays 0.
        EXPECT_EQ(data.m_shutter[ProfileBlock::Mode], 0);
        EXPECT_EQ(data.m_errorLayouts.Count(), 8);

        // Shorter than the fields of its version: refused, the defaults stay.
        CProfileData shortData;
        // The missing byte belongs to the last shutter value. The whole payload is refused, and
        // the speed stays at 100 although its 160 lies complete in the data.
        EXPECT_EQ(shortData.ReadPayload(payload.data(), payload.size() - 1), ProfileReadResult::Defaults);
        EXPECT_EQ(shortData.m_speed, 100);
    }
    // The first four bytes give version 103, one above the newest fixed layout in the table.
    const std::uint8_t unknown[8] = {103, 0, 0, 0, 0, 0, 0, 0};
    CProfileData data;
    EXPECT_EQ(data.ReadPayload(unknown, sizeof unknown), ProfileReadResult::Defaults);
}

// A code the language has no description for stays through load and save, with a language
// loaded or not: the layout pages show it as unknown instead of losing it at the next save.
TEST(CProfileData, ErrorCodesWithoutDescriptionAreKept)
{
    CProfileData written;
    written.m_errorLayouts[6].m_codes.Add(300);  // layout 6 holds 210 and now 300
    Bytes payload;
    ASSERT_TRUE(written.WritePayload(payload));
    // This language describes 210 but not 300. It is set up after the first write, so saving is
    // covered without it and with it.
    CCurrentTexts texts(std::map<WString, WString>{{u"@ErrorCode.210.Desc", u"Jam"}});
    CProfileData read;
    ASSERT_EQ(read.ReadPayload(payload.data(), payload.size()), ProfileReadResult::Read);
    ASSERT_EQ(read.m_errorLayouts[6].m_codes.Count(), 2);
    EXPECT_EQ(read.m_errorLayouts[6].m_codes[1], 300u);
    EXPECT_FALSE(read.Differs(written));
    Bytes again;
    ASSERT_TRUE(read.WritePayload(again));
    // Comparing the bytes is stricter than comparing the fields: the order and form of the entries
    // must come out the same too.
    EXPECT_EQ(again, payload);
}

// The layout pages' commit takes layouts and function names, nothing else.
TEST(CProfileData, CopyLayoutsTakesScreensErrorLayoutsAndFunctionNamesOnly)
{
    CProfileData source;
    source.m_screens[2].m_pages[3][0] = 4003;
    // The screen changed above moves from index 2 to index 1, which is where the target is
    // compared below.
    source.m_screens.RemoveAt(0);  // two screen layouts only: copied as they are
    // The added layout becomes the ninth, index 8, and the code goes into the stored element
    // itself.
    source.m_errorLayouts.Add(CErrorLayout{}).m_codes.Add(777);
    source.FindFunctionKey(4062)->SetName(u"Rescan");
    source.m_functionKeys.RemoveAt(0);  // no record of 4060: its name stays
    source.m_speed = 160;
    source.SetName(u"Other");

    CProfileData target;
    target.FindFunctionKey(4060)->SetName(u"Mine");
    target.CopyLayoutsFrom(source);
    EXPECT_EQ(target.m_screens.Count(), 2);
    EXPECT_TRUE(target.m_screens[1].CellsEqual(source.m_screens[1]));
    ASSERT_EQ(target.m_errorLayouts.Count(), 9);
    EXPECT_EQ(target.m_errorLayouts[8].MatchCode(777), 2);
    EXPECT_EQ(target.FindFunctionKey(4062)->m_name, u"Rescan");
    EXPECT_EQ(target.FindFunctionKey(4060)->m_name, u"Mine");
    // Names are copied into the target's own records by function. The source has three records
    // left, yet the target keeps its four.
    EXPECT_EQ(target.m_functionKeys.Count(), 4);
    EXPECT_EQ(target.m_speed, 100);
    EXPECT_EQ(target.m_name, u"");
}

TEST(CProfileData, NamesKeepThirtyOneCharacters)
{
    CProfileData data;
    data.SetName(u"0123456789012345678901234567890123456789");
    // Of the 40 characters the first 31 are kept. The cut is made when the name is set, so storing
    // and reading it loses nothing more.
    EXPECT_EQ(data.m_name, u"0123456789012345678901234567890");
    Bytes payload;
    ASSERT_TRUE(data.WritePayload(payload));
    CProfileData read;
    ASSERT_EQ(read.ReadPayload(payload.data(), payload.size()), ProfileReadResult::Read);
    EXPECT_EQ(read.m_name, data.m_name);
    data.SetName(u"");
    EXPECT_EQ(data.m_name, u"");
}

// The settings are found by their record keys, array members included; other keys by none.
TEST(CProfileData, FindValueByRecordKey)
{
    CProfileData data;
    EXPECT_EQ(data.FindValue("F.SN"), &data.m_separation);
    // Sensor keys count from 1, so PCS4 is the member at index 3. The result is the address of the
    // field itself, so a caller with a changeable profile can write through it.
    EXPECT_EQ(data.FindValue("F.PCS4"), &data.m_paperClipSensors[3]);
    // The PE prefix is shared with the stored error layouts, but this key names the sixth patch
    // setting.
    EXPECT_EQ(data.FindValue("PE.T"), &data.m_patch[5]);
    EXPECT_EQ(data.FindValue("SR.SPLI"), &data.m_sort[12]);
    // Keys must match whole and in letter case: a bare prefix, a longer key and a lower-case one
    // all fail, and so does the name, which is stored but is no number.
    for (const char* key : {"", "F.", "F.SNX", "Name", "f.sn"}) {
        EXPECT_EQ(data.FindValue(key), nullptr) << key;
    }
    const CProfileData& constant = data;
    EXPECT_EQ(constant.FindValue("Speed"), &data.m_speed);
}

}  // namespace
