/*
 * Checks the binary blob that CKeyBlobBuilder writes and CKeyBlob reads. A blob starts with a
 * version word and an entry count, followed by a sorted index of 16-byte entries and then the
 * names and values that the index points to. The tests add entries to a builder, serialize it and
 * attach a view to the bytes, which must outlive their use through the view. Fixed byte sequences
 * pin down the layout, damaged copies show what Attach refuses, and random sets check that
 * everything written can be read again.
 */
#include "foundation/files/CKeyBlob.h"
#include "foundation/files/CKeyBlobBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Also checks in passing that GetSize foretells the exact length, which callers with a buffer of
// their own rely on.
Bytes Serialized(const CKeyBlobBuilder& builder)
{
    Bytes out;
    EXPECT_TRUE(builder.Serialize(out));
    EXPECT_EQ(out.size(), builder.GetSize());
    return out;
}

TEST(KeyBlobTest, SingleNumberMatchesGoldenBytes)
{
    CKeyBlobBuilder builder(1);
    builder.AddInt("Version", 3);
    // Numbers are stored low byte first. The 8-byte header and one 16-byte entry put the name at
    // 24 (0x18); "Version" with its zero takes 8 bytes, so the value lies at 32 (0x20), and its 4
    // bytes end the blob at 36.
    const Bytes expected = {0xc8, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00,
                            0x20, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x56, 0x65, 0x72, 0x73, 0x69, 0x6f, 0x6e, 0x00, 0x03, 0x00, 0x00, 0x00};
    EXPECT_EQ(builder.GetSize(), 36u);
    EXPECT_EQ(Serialized(builder), expected);
}

TEST(KeyBlobTest, EntriesAreSortedAndTextIsPaddedGoldenBytes)
{
    const WString text = u"Hallo";
    CKeyBlobBuilder builder(3);
    builder.AddInt("UDP", 1);
    builder.AddInt("AIP", 2);
    builder.AddText("LE", text);
    // The order is AIP, LE, UDP although UDP was added first. Three entries put the first name at
    // 8 + 3 * 16 = 56 (0x38). "LE" and its zero are padded from 3 bytes to 4. "Hallo" has the
    // length 10 (0x0a), so no closing zero is counted, and two bytes of padding bring the next
    // name to 0x50.
    const Bytes expected = {0xc8, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x38, 0x00, 0x00, 0x00, 0x3c, 0x00, 0x00,
                            0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x44, 0x00,
                            0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x54,
                            0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x41, 0x49, 0x50, 0x00,
                            0x02, 0x00, 0x00, 0x00, 0x4c, 0x45, 0x00, 0x00, 0x48, 0x00, 0x61, 0x00, 0x6c, 0x00, 0x6c,
                            0x00, 0x6f, 0x00, 0x00, 0x00, 0x55, 0x44, 0x50, 0x00, 0x01, 0x00, 0x00, 0x00};
    const Bytes blob = Serialized(builder);
    EXPECT_EQ(blob, expected);

    CKeyBlob view;
    ASSERT_TRUE(view.Attach(blob.data(), blob.size()));
    WString read;
    EXPECT_TRUE(view.GetTextDefault("LE", read, u"x"));
    EXPECT_EQ(read, u"Hallo");
    // Names are case-sensitive.
    EXPECT_FALSE(view.GetTextDefault("le", read, u"default"));
    EXPECT_EQ(read, u"default");
    std::int32_t n = -1;
    EXPECT_TRUE(view.GetInt("AIP", n));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(view.GetInt("UDP", n));
    EXPECT_EQ(n, 1);
}

TEST(KeyBlobTest, GettersKeepOrDefaultTheirOutputs)
{
    std::vector<std::uint8_t> big(512, 0x5a);
    const std::uint8_t four[4] = {0x78, 0x56, 0x34, 0x12};
    CKeyBlobBuilder builder;
    builder.AddBytes("Big", big.data(), big.size());
    builder.AddBytes("Four", four, 4);
    builder.AddText("Empty", u"");  // never stored
    builder.AddUInt("Max", 0xFFFFFFFFu);
    builder.AddLong("Neg", -7);
    const Bytes blob = Serialized(builder);
    CKeyBlob view;
    ASSERT_TRUE(view.Attach(blob.data(), blob.size()));
    // Five entries were added, but the empty text is left out. A reader therefore can't tell an
    // empty text from a missing one.
    EXPECT_EQ(view.Count(), 4u);

    std::vector<std::uint8_t> out(256, 0);
    // A buffer smaller than the value is refused and stays untouched; nothing is copied in part.
    EXPECT_FALSE(view.GetBytes("Big", out.data(), out.size()));
    EXPECT_EQ(out, std::vector<std::uint8_t>(256, 0));
    std::vector<std::uint8_t> whole(512, 0);
    EXPECT_TRUE(view.GetBytes("Big", whole.data(), whole.size()));
    EXPECT_EQ(whole, big);

    std::int32_t n = 99;
    // The index holds no type, only a length, so a 4-byte value of whatever origin reads as a
    // number. The 512 bytes of "Big" don't.
    EXPECT_TRUE(view.GetInt("Four", n));  // raw bytes of length 4 read as a number
    EXPECT_EQ(n, 0x12345678);
    n = 99;
    EXPECT_FALSE(view.GetInt("Big", n));
    EXPECT_EQ(n, 99);
    EXPECT_FALSE(view.GetInt("Missing", n));
    EXPECT_EQ(n, 99);
    // Unlike GetInt, this getter writes its output on failure too: the result is false and n
    // becomes the default.
    EXPECT_FALSE(view.GetIntDefault("Big", n, 5));
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(view.GetIntDefault("Neg", n, 5));
    EXPECT_EQ(n, -7);
    std::uint32_t u = 0;
    EXPECT_TRUE(view.GetUInt("Max", u));
    EXPECT_EQ(u, 0xFFFFFFFFu);

    WString text = u"unchanged";
    EXPECT_FALSE(view.GetTextDefault("Empty", text, u"fallback"));
    EXPECT_EQ(text, u"fallback");
}

TEST(KeyBlobTest, EmptyBlobFindsNothing)
{
    CKeyBlobBuilder builder;
    const Bytes blob = Serialized(builder);
    // With no entries the blob is just the 8-byte header, which is also the least that Attach
    // accepts.
    EXPECT_EQ(blob, (Bytes{0xc8, 0, 0, 0, 0, 0, 0, 0}));
    CKeyBlob view;
    ASSERT_TRUE(view.Attach(blob.data(), blob.size()));
    std::int32_t n = 1;
    EXPECT_FALSE(view.GetInt("", n));
    EXPECT_FALSE(view.GetInt("A", n));
}

TEST(KeyBlobTest, BuilderRefusesLongAndDuplicateNames)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;
        bool ok;
    };
    // The limit is 23 characters, 24 bytes with the closing zero. The name with a zero inside
    // needs its explicit length of 3, as the string would otherwise end at "A". Names that differ
    // in case count as different.
    const Case cases[] = {
        {"23 characters", {std::string(23, 'a')}, true},         {"24 characters", {std::string(24, 'a')}, false},
        {"duplicate", {"Name", "Other", "Name"}, false},         {"differ by case only", {"Name", "name"}, true},
        {"embedded zero byte", {std::string("A\0B", 3)}, false},
    };
    for (const Case& c : cases) {
        CKeyBlobBuilder builder;
        for (const std::string& name : c.names)
            builder.AddInt(name, 1);
        // Filled beforehand, so that an empty vector after a refusal shows that Serialize cleared
        // it.
        Bytes out = {1, 2, 3};
        EXPECT_EQ(builder.Serialize(out), c.ok) << c.what;
        EXPECT_EQ(out.empty(), !c.ok) << c.what;
    }
    CKeyBlobBuilder builder;
    builder.AddInt("A", 1);
    // One byte less than needed: the overload for a fixed buffer must refuse rather than write a
    // part.
    std::vector<std::uint8_t> small(builder.GetSize() - 1);
    EXPECT_FALSE(builder.Serialize(std::span<std::uint8_t>(small)));
}

// Writes a word into a serialized blob.
void Poke(Bytes& blob, std::size_t at, std::uint32_t value)
{
    // Writes the lowest byte first whatever the machine's own order, so 201 becomes c9 00 00 00.
    // Four bytes must exist from `at` on.
    for (int i = 0; i < 4; ++i)
        blob[at + i] = std::uint8_t(value >> (8 * i));
}

TEST(KeyBlobTest, AttachRefusesUnsoundIndex)
{
    CKeyBlobBuilder builder;
    builder.AddInt("Version", 3);
    const Bytes good = Serialized(builder);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    // The sound blob has 36 bytes, with the name offset at 8, the value offset at 12 and the value
    // length at 16. A count of 2 needs 8 + 32 = 40 bytes. The count 0x10000001 times 16 would wrap
    // to 16 in 32 bits and seem to fit, as would 0xFFFFFFFF plus the length 4, which wraps to 3.
    const Case cases[] = {
        {"version 201", 0, 201},
        {"count beyond the index room", 4, 2},
        {"count overflowing 32 bits", 4, 0x10000001u},
        {"name offset past the end", 8, 36},
        {"name offset huge", 8, 0xFFFFFFF0u},
        {"value offset past the end", 12, 37},
        {"value length past the end", 16, 5},
        {"value offset plus length wrap", 12, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        Bytes blob = good;
        Poke(blob, c.at, c.value);
        CKeyBlob view;
        EXPECT_FALSE(view.Attach(blob.data(), blob.size())) << c.what;
        std::int32_t n = 42;
        // After a refusal the view must behave as if empty and leave the output alone.
        EXPECT_FALSE(view.GetInt("Version", n)) << c.what;
        EXPECT_EQ(n, 42) << c.what;
    }
    // A name whose zero byte lies outside the blob.
    Bytes cut(good.begin(), good.begin() + 31);
    // The name fills bytes 24 to 30 and its zero, at 31, is cut off. The value is moved to 24 with
    // length 0 so that it lies inside, which leaves the unfinished name as the sole reason for
    // refusal.
    Poke(cut, 12, 24);
    Poke(cut, 16, 0);
    CKeyBlob view;
    EXPECT_FALSE(view.Attach(cut.data(), cut.size()));
    EXPECT_FALSE(view.Attach(good.data(), 7));
    // The same view takes sound data after the refusals, so a failed Attach doesn't spoil it.
    EXPECT_TRUE(view.Attach(good.data(), good.size()));
}

// Random entry sets: what was written is what is read, and nothing else is found.
TEST(KeyBlobTest, RoundTripOfRandomEntrySets)
{
    using Value = std::variant<std::int32_t, WString, Bytes>;
    // A fixed seed gives the same sets on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        // The map keeps names unique, since the builder refuses duplicates; a name drawn twice
        // simply gets the later value.
        std::map<std::string, Value> model;
        const int count = int(random() % 40);
        for (int i = 0; i < count; ++i) {
            std::string name;
            const int length = 1 + int(random() % 23);
            for (int k = 0; k < length; ++k)
                name.push_back(char(0x21 + random() % 94));
            switch (random() % 3) {
            case 0:
                model[name] = std::int32_t(random());
                break;
            case 1: {
                // At least one character, because an empty text isn't stored and the counts would
                // differ. The units run from 1 to 0xFFFE and may be half of a surrogate pair, so
                // the text has to pass through unconverted.
                WString text(1 + random() % 30, u' ');
                for (auto& ch : text)
                    ch = WChar(1 + random() % 0xFFFE);
                model[name] = text;
                break;
            }
            default: {
                // Lengths from 1 to 70 are mostly no multiple of 4 and so exercise the padding.
                Bytes bytes(1 + random() % 70);
                for (auto& b : bytes)
                    b = std::uint8_t(random());
                model[name] = bytes;
            }
            }
        }
        // The 4 is no limit on the entries: up to 39 are added here.
        CKeyBlobBuilder builder(4);
        for (const auto& [name, value] : model) {
            if (const auto* n = std::get_if<std::int32_t>(&value))
                builder.AddInt(name, *n);
            else if (const auto* t = std::get_if<WString>(&value))
                builder.AddText(name, *t);
            else {
                const Bytes& b = std::get<Bytes>(value);
                builder.AddBytes(name, b.data(), b.size());
            }
        }
        const Bytes blob = Serialized(builder);
        ASSERT_EQ(blob.size() % 4, 0u);
        CKeyBlob view;
        ASSERT_TRUE(view.Attach(blob.data(), blob.size()));
        ASSERT_EQ(view.Count(), model.size());
        for (const auto& [name, value] : model) {
            if (const auto* n = std::get_if<std::int32_t>(&value)) {
                std::int32_t read = 0;
                EXPECT_TRUE(view.GetInt(name, read));
                EXPECT_EQ(read, *n);
            } else if (const auto* t = std::get_if<WString>(&value)) {
                WString read;
                EXPECT_TRUE(view.GetTextDefault(name, read, u""));
                EXPECT_EQ(read, *t);
            } else {
                const Bytes& b = std::get<Bytes>(value);
                Bytes read(b.size());
                EXPECT_TRUE(view.GetBytes(name, read.data(), read.size()));
                EXPECT_EQ(read, b);
            }
            // Names are drawn from 0x21 to 0x7e, so this one is never in the set.
            std::int32_t unused = 0;
            // The name begins with a stored one in full, so a search that compared just that part
            // would wrongly succeed.
            EXPECT_FALSE(view.GetInt(name + "\x7f", unused));
        }
    }
}

}  // namespace
