/*
 * Checks a record kept as two numbered copies, the base path plus ".1" and ".2". A copy is a CRC,
 * a version word, a sequence number and the payload; the tests build such images with BuildCopy,
 * place them under a temporary root and watch which one Load hands to Parse. Load also settles the
 * copy and number for the next Save, which goes to the copy that was not loaded, and a Save that
 * fails leaves both as they were. The last tests fail or drop storage steps through a hook that
 * has to be removed before normal saving goes on.
 */
#include "foundation/files/CKeyBlob.h"
#include "foundation/files/CKeyBlobBuilder.h"
#include "foundation/files/CSafeDataFile.h"
#include "platform/fs/FaultInjection.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const WString kBase = u"\\NandFlash\\Brindlewick\\Data\\Record";

// A record of one number, "Version", stored as a keyed record blob.
class CTestRecord : public CSafeDataFile {
public:
    explicit CTestRecord(WString base = kBase) : CSafeDataFile(std::move(base)) {}

    // Keeps this value until a payload is parsed, so the tests without a valid copy expect 200.
    std::int32_t m_version = 200;
    // Becomes the result of Parse; true makes Load save the record again before it returns.
    bool m_askWriteBack = false;
    bool m_failSerialize = false;
    int m_parsed = 0;

protected:
    // The result is no success flag, it only asks Load for a write back. Load returns true for an
    // accepted copy even when this returns false.
    bool Parse(const std::uint8_t* payload, std::size_t size) override
    {
        ++m_parsed;
        CKeyBlob blob;
        // A payload that does not attach leaves m_version as it was.
        if (blob.Attach(payload, size))
            (void)blob.GetInt("Version", m_version);
        return m_askWriteBack;
    }
    // Gives the same bytes as VersionPayload for the same number, so saved files can be compared
    // with images built in a test.
    bool Serialize(std::vector<std::uint8_t>& buffer) override
    {
        if (m_failSerialize)
            return false;
        CKeyBlobBuilder builder(1);
        builder.AddInt("Version", m_version);
        return builder.Serialize(buffer);
    }
};

Bytes VersionPayload(std::int32_t version)
{
    CKeyBlobBuilder builder(1);
    builder.AddInt("Version", version);
    Bytes out;
    EXPECT_TRUE(builder.Serialize(out));
    return out;
}

// Keeps zero bytes, since the string is built from a range and not from a terminated pointer.
std::string Str(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Reads the little-endian number at bytes 8 to 11 without checking the CRC. A missing file or one
// below 12 bytes gives 0, a number that no valid copy has.
std::uint32_t SequenceOf(const std::optional<std::string>& file)
{
    if (!file || file->size() < 12)
        return 0;
    const auto* p = reinterpret_cast<const std::uint8_t*>(file->data());
    return std::uint32_t(p[8]) | std::uint32_t(p[9]) << 8 | std::uint32_t(p[10]) << 16 | std::uint32_t(p[11]) << 24;
}

TEST(SafeDataFileTest, CrcAndCopyImageMatchGoldenBytes)
{
    // 0xCBF43926 is the standard CRC-32 check value for these nine digits; the length leaves out
    // the terminator.
    EXPECT_EQ(CSafeDataFile::Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(CSafeDataFile::Crc32(nullptr, 0), 0u);
    EXPECT_EQ(CSafeDataFile::Crc32("", 0), 0u);

    const Bytes payload = VersionPayload(200);
    // Little-endian fields: CRC 0x8FDB9ACC, version 1, sequence 1, then 36 payload bytes. Spelled
    // out, they catch a change of the stored format even when BuildCopy and CheckCopy still agree
    // with each other.
    const Bytes golden1 = {0xcc, 0x9a, 0xdb, 0x8f, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                           0xc8, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00,
                           0x20, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x56, 0x65, 0x72, 0x73, 0x69, 0x6f, 0x6e, 0x00, 0xc8, 0x00, 0x00, 0x00};
    // The same payload with sequence 7. The CRC differs too because it covers the sequence number.
    const Bytes golden7 = {0xdc, 0xfb, 0xa2, 0xda, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
                           0xc8, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00,
                           0x20, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x56, 0x65, 0x72, 0x73, 0x69, 0x6f, 0x6e, 0x00, 0xc8, 0x00, 0x00, 0x00};
    EXPECT_EQ(CSafeDataFile::BuildCopy(payload, 1), golden1);
    EXPECT_EQ(CSafeDataFile::BuildCopy(payload, 7), golden7);
    EXPECT_EQ(CSafeDataFile::CheckCopy(golden1), 1u);
    EXPECT_EQ(CSafeDataFile::CheckCopy(golden7), 7u);
}

TEST(SafeDataFileTest, CopyValidityRules)
{
    struct Case {
        const char* what;
        Bytes image;
        std::uint32_t sequence;
    };
    // A copy has to be longer than 16 bytes: 12 header bytes with 5 payload bytes make 17 and
    // pass, with 4 they make 16 and fail. Sequence 0 cannot be valid, as 0 is CheckCopy's answer
    // for an invalid copy.
    const Case cases[] = {
        {"good", CSafeDataFile::BuildCopy(Bytes{1, 2, 3, 4, 5}, 9), 9},
        {"exactly 16 bytes", CSafeDataFile::BuildCopy(Bytes{1, 2, 3, 4}, 9), 0},
        {"sequence 0", CSafeDataFile::BuildCopy(VersionPayload(1), 0), 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSafeDataFile::CheckCopy(c.image), c.sequence) << c.what;

    // Version word 2 with a matching CRC is still invalid.
    Bytes version2 = CSafeDataFile::BuildCopy(VersionPayload(1), 3);
    version2[4] = 2;
    // The CRC covers everything behind its own 4 bytes. It is renewed here so that the version
    // word alone makes the copy invalid.
    const std::uint32_t crc = CSafeDataFile::Crc32(version2.data() + 4, version2.size() - 4);
    for (int i = 0; i < 4; ++i)
        version2[i] = std::uint8_t(crc >> (8 * i));
    EXPECT_EQ(CSafeDataFile::CheckCopy(version2), 0u);
}

class SafeDataFileFilesTest : public TempRootTest {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.MakeFolder(u"\\NandFlash\\Brindlewick\\Data")); }

    // A failed assertion in here ends only this helper; the calling test runs on.
    void WriteCopy(int copy, std::uint32_t sequence, std::int32_t version)
    {
        ASSERT_TRUE(m_root.MakeFile(kBase + (copy == 1 ? u".1" : u".2"),
                                    Str(CSafeDataFile::BuildCopy(VersionPayload(version), sequence))));
    }
    std::uint32_t FileSequence(int copy) const
    {
        return SequenceOf(m_root.ReadFile(kBase + (copy == 1 ? u".1" : u".2")));
    }
};

TEST_F(SafeDataFileFilesTest, SavesAlternateCopiesFromAFreshObject)
{
    CTestRecord record;
    EXPECT_FALSE(record.Load());
    EXPECT_EQ(record.m_parsed, 0);
    // Odd numbers go to copy 1 and even ones to copy 2, so the third save replaces number 1 while
    // number 2 stays.
    for (std::uint32_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(record.Save());
        EXPECT_EQ(FileSequence(n % 2 == 1 ? 1 : 2), n);
    }
    EXPECT_EQ(m_root.ReadFile(kBase + u".1"), Str(CSafeDataFile::BuildCopy(VersionPayload(200), 3)));
    EXPECT_EQ(m_root.ReadFile(kBase + u".2"), Str(CSafeDataFile::BuildCopy(VersionPayload(200), 2)));

    CTestRecord none(u"");
    EXPECT_FALSE(none.Load());
    EXPECT_FALSE(none.Save());
    // A failed Serialize uses up neither copy nor number: after three saves the next is still copy
    // 2 with number 4.
    record.m_failSerialize = true;
    EXPECT_FALSE(record.Save());
    EXPECT_EQ(record.NextCopy(), 2);
    EXPECT_EQ(record.Sequence(), 4u);
}

TEST_F(SafeDataFileFilesTest, ChoosesTheNewestValidCopy)
{
    struct Case {
        const char* what;
        std::uint32_t seq1, seq2;  // 0: no file
        bool loaded;
        std::int32_t version;  // parsed value (copy 1 holds 101, copy 2 holds 102)
        int nextCopy;
        std::uint32_t nextSequence;
    };
    // The higher number wins, and the next save goes to the other copy with that number plus 1:
    // for 7 and 8, copy 2 loads and copy 1 is next with 9. Equal numbers give no winner, so
    // nothing loads, yet the next number is above both. After 0xFFFFFFFF the number skips 0, which
    // would make the copy invalid, and becomes 1.
    const Case cases[] = {
        {"no files", 0, 0, false, 200, 1, 1},
        {"only copy 1", 5, 0, true, 101, 2, 6},
        {"only copy 2", 0, 5, true, 102, 1, 6},
        {"7 and 8", 7, 8, true, 102, 1, 9},
        {"9 and 8", 9, 8, true, 101, 2, 10},
        {"equal numbers", 4, 4, false, 200, 1, 5},
        {"largest number", 0xFFFFFFFFu, 3, true, 101, 2, 1},
    };
    for (const Case& c : cases) {
        // A new root for each case keeps the files of one case out of the next.
        TempRoot root;
        ASSERT_TRUE(root.MakeFolder(u"\\NandFlash\\Brindlewick\\Data"));
        if (c.seq1 != 0) {
            ASSERT_TRUE(root.MakeFile(kBase + u".1", Str(CSafeDataFile::BuildCopy(VersionPayload(101), c.seq1))));
        }
        if (c.seq2 != 0) {
            ASSERT_TRUE(root.MakeFile(kBase + u".2", Str(CSafeDataFile::BuildCopy(VersionPayload(102), c.seq2))));
        }
        CTestRecord record;
        EXPECT_EQ(record.Load(), c.loaded) << c.what;
        EXPECT_EQ(record.m_version, c.version) << c.what;
        EXPECT_EQ(record.NextCopy(), c.nextCopy) << c.what;
        EXPECT_EQ(record.Sequence(), c.nextSequence) << c.what;
    }
}

TEST_F(SafeDataFileFilesTest, SequenceTableOfLaterSaves)
{
    WriteCopy(1, 7, 101);
    WriteCopy(2, 8, 102);
    CTestRecord record;
    ASSERT_TRUE(record.Load());
    ASSERT_TRUE(record.Save());
    EXPECT_EQ(FileSequence(1), 9u);
    ASSERT_TRUE(record.Save());
    EXPECT_EQ(FileSequence(2), 10u);

    // After equal numbers the next save is numbered above both, so it wins the next load.
    WriteCopy(1, 4, 101);
    WriteCopy(2, 4, 102);
    CTestRecord equal;
    EXPECT_FALSE(equal.Load());
    // Saved to copy 1 as number 5, which beats the 4 left in copy 2.
    equal.m_version = 300;
    ASSERT_TRUE(equal.Save());
    CTestRecord reread;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.m_version, 300);
}

TEST_F(SafeDataFileFilesTest, WriteBackInsideLoadWritesTheOtherCopy)
{
    WriteCopy(1, 7, 101);
    WriteCopy(2, 8, 102);
    const auto copy2 = m_root.ReadFile(kBase + u".2");
    CTestRecord record;
    // Load chooses copy 2, and the save it runs after Parse puts version 102 into copy 1 as number
    // 9. The copy just read stays whole while the other one is written.
    record.m_askWriteBack = true;
    ASSERT_TRUE(record.Load());
    EXPECT_EQ(FileSequence(1), 9u);
    EXPECT_EQ(m_root.ReadFile(kBase + u".1"), Str(CSafeDataFile::BuildCopy(VersionPayload(102), 9)));
    EXPECT_EQ(m_root.ReadFile(kBase + u".2"), copy2);
    EXPECT_EQ(record.NextCopy(), 2);
    EXPECT_EQ(record.Sequence(), 10u);

    // Without a write back neither copy is touched.
    CTestRecord plain;
    ASSERT_TRUE(plain.Load());
    EXPECT_EQ(FileSequence(1), 9u);
    EXPECT_EQ(FileSequence(2), 8u);
}

TEST_F(SafeDataFileFilesTest, WriteBackOfFilesReadWithoutTheirPathRenewsThoseFiles)
{
    // The record's own files, and an older record elsewhere that it reads without taking its path.
    WriteCopy(1, 3, 101);
    WriteCopy(2, 4, 102);
    const auto own1 = m_root.ReadFile(kBase + u".1");
    const auto own2 = m_root.ReadFile(kBase + u".2");
    const WString other = u"\\NandFlash\\Brindlewick\\Users\\Bob\\Record";
    ASSERT_TRUE(m_root.MakeFile(other + u".1", Str(CSafeDataFile::BuildCopy(VersionPayload(7), 7))));
    ASSERT_TRUE(m_root.MakeFile(other + u".2", Str(CSafeDataFile::BuildCopy(VersionPayload(8), 8))));

    CTestRecord record;
    record.m_askWriteBack = true;
    // False keeps the record's own base path, but the write back still goes to the files that were
    // read: number 8 is loaded there and stored in their copy 1 as number 9.
    ASSERT_TRUE(record.Load(other, false));
    EXPECT_EQ(record.m_version, 8);
    EXPECT_EQ(record.BasePath(), kBase);
    EXPECT_EQ(m_root.ReadFile(other + u".1"), Str(CSafeDataFile::BuildCopy(VersionPayload(8), 9)));
    EXPECT_EQ(m_root.ReadFile(kBase + u".1"), own1);
    EXPECT_EQ(m_root.ReadFile(kBase + u".2"), own2);
}

TEST_F(SafeDataFileFilesTest, DamagedOrTruncatedNewestCopyFallsBackToTheOther)
{
    WriteCopy(1, 7, 101);
    const Bytes newest = CSafeDataFile::BuildCopy(VersionPayload(102), 8);
    // Flips the lowest bit of one byte at a time in the part the CRC covers. The older copy loads,
    // and the next save targets the damaged copy 2, so the good one is kept.
    for (std::size_t at = 4; at < newest.size(); ++at) {
        Bytes damaged = newest;
        damaged[at] ^= 0x01;
        ASSERT_TRUE(m_root.MakeFile(kBase + u".2", Str(damaged)));
        CTestRecord record;
        ASSERT_TRUE(record.Load()) << at;
        EXPECT_EQ(record.m_version, 101) << at;
        EXPECT_EQ(record.NextCopy(), 2) << at;
    }
    // Cuts the 48-byte image to lengths 0 to 47, which takes in an empty file and partial headers.
    for (std::size_t length = 0; length < newest.size(); ++length) {
        ASSERT_TRUE(
            m_root.MakeFile(kBase + u".2", Str(Bytes(newest.begin(), newest.begin() + std::ptrdiff_t(length)))));
        CTestRecord record;
        ASSERT_TRUE(record.Load()) << length;
        EXPECT_EQ(record.m_version, 101) << length;
    }
}

TEST_F(SafeDataFileFilesTest, FailedWriteKeepsTheAlternation)
{
    CTestRecord record;
    platform::SetFsFaultHook([](platform::FsStep step, WStringView) {
        return step == platform::FsStep::Write ? platform::FsFault::Fail() : platform::FsFault::Proceed();
    });
    EXPECT_FALSE(record.Save());
    // The hook would fail the retry as well, so it goes first.
    platform::SetFsFaultHook({});
    EXPECT_EQ(record.NextCopy(), 1);
    EXPECT_EQ(record.Sequence(), 1u);
    EXPECT_FALSE(m_root.Exists(kBase + u".1"));
    ASSERT_TRUE(record.Save());
    EXPECT_EQ(FileSequence(1), 1u);

    // A copy constructed from a record writes on in the same alternation.
    CTestRecord copy(record);
    ASSERT_TRUE(copy.Save());
    EXPECT_EQ(FileSequence(2), 2u);
}

// A power cut during a save (storage freezes after the n-th step: every later step is skipped but
// reported as done) leaves the record loadable with either the old or the new contents, for a
// cut after every step of the save; once the save runs to its end, the new contents load.
TEST_F(SafeDataFileFilesTest, PowerCutDuringSaveLeavesOldOrNew)
{
    // Each round lets one more step through. If a save took five steps, cuts 0 to 4 would lose at
    // least one and cut 5 would end the loop.
    for (int cut = 0;; ++cut) {
        SCOPED_TRACE(cut);
        ASSERT_LT(cut, 1000) << "the save never completed";
        TempRoot root;
        ASSERT_TRUE(root.MakeFolder(u"\\NandFlash\\Brindlewick\\Data"));
        {
            // Two saves fill both copies with version 1, so the save under test replaces an
            // existing file.
            CTestRecord first;
            first.m_version = 1;
            ASSERT_TRUE(first.Save());
            ASSERT_TRUE(first.Save());
        }
        CTestRecord record;
        ASSERT_TRUE(record.Load());
        record.m_version = 2;
        int steps = 0;
        // Dropped steps are counted too, so steps ends above cut exactly when something was lost.
        // The hook refers to a local of this round and must be removed before that local is gone.
        platform::SetFsFaultHook([&steps, cut](platform::FsStep, WStringView) {
            return steps++ < cut ? platform::FsFault::Proceed() : platform::FsFault::Drop();
        });
        const bool saved = record.Save();
        platform::SetFsFaultHook({});
        CTestRecord reread;
        ASSERT_TRUE(reread.Load());
        EXPECT_TRUE(reread.m_version == 1 || reread.m_version == 2) << reread.m_version;
        if (steps <= cut) {
            // No step was dropped: the save completed and the new record is what loads.
            EXPECT_TRUE(saved);
            EXPECT_EQ(reread.m_version, 2);
            break;
        }
    }
}

}  // namespace
