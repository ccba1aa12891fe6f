/*
 * Checks that a version record can be read out of an ELF program and that embedded resources are
 * found by type and id. MakeNote builds the bytes of one note and MakeElf wraps notes into a
 * minimal image, so the parser can run in memory on both ELF classes and on damaged input. The
 * running test program serves as a real file with a known record, and the fixture copies it into a
 * temporary storage root to read it through panel paths. The damage tests use offsets that follow
 * from the layout MakeNote and MakeElf write, so a change there must be carried through to them.
 */
#include "platform/fs/StorageRoot.h"
#include "platform/sys/Resources.h"
#include "platform/sys/VersionRecord.h"
#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the low `size` bytes of `value` in little-endian order and grows the buffer with zeros if
// the field ends past it. Put(desc, 4, 0x00020003, 4) stores 03 00 02 00 at offsets 4 to 7. `size`
// must not exceed 8, since shifting by 64 bits is undefined.
void Put(std::vector<std::uint8_t>& image, std::size_t at, std::uint64_t value, unsigned size)
{
    if (image.size() < at + size)
        image.resize(at + size);
    for (unsigned i = 0; i < size; ++i)
        image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A version note: owner, type and the descriptor of VersionNote.h.
std::vector<std::uint8_t> MakeNote(std::uint32_t ms, std::uint32_t ls, const std::string& productVersion)
{
    std::vector<std::uint8_t> desc;
    Put(desc, 0, 1, 4);
    Put(desc, 4, ms, 4);
    Put(desc, 8, ls, 4);
    Put(desc, 12, ms, 4);
    Put(desc, 16, ls, 4);
    Put(desc, 20, 0x0407, 2);
    Put(desc, 22, 0x04E4, 2);
    for (const std::string& text : {std::string("ProductVersion"), productVersion, std::string()}) {
        desc.insert(desc.end(), text.begin(), text.end());
        desc.push_back(0);
    }
    // The padding counts towards the descriptor size in the note header: 24 fixed bytes plus 15, 6
    // and 1 for "2.3.4" make 46, padded to 48.
    while (desc.size() % 4)
        desc.push_back(0);
    std::vector<std::uint8_t> note;
    Put(note, 0, 12, 4);
    Put(note, 4, desc.size(), 4);
    Put(note, 8, 1, 4);
    // Eleven letters and the NUL fill the 12 bytes announced in the header, so the descriptor
    // starts at 12 + 12 = 24, a multiple of both 4 and 8.
    const char owner[12] = "Brindlewick";
    note.insert(note.end(), owner, owner + 12);
    note.insert(note.end(), desc.begin(), desc.end());
    return note;
}

// A minimal ELF image holding `notes` at offset 0x100, described by a note section
// (withSections) or else only by a note segment, aligned to `alignment`.
std::vector<std::uint8_t> MakeElf(bool wide, bool withSections, const std::vector<std::uint8_t>& notes,
                                  std::uint64_t alignment = 4)
{
    std::vector<std::uint8_t> image(0x100 + notes.size(), 0);
    image[0] = 0x7F;
    image[1] = 'E';
    image[2] = 'L';
    image[3] = 'F';
    image[4] = wide ? 2 : 1;
    image[5] = 1;
    image[6] = 1;
    std::copy(notes.begin(), notes.end(), image.begin() + 0x100);
    const std::size_t tables = image.size();
    if (withSections) {
        const unsigned entry = wide ? 0x40 : 0x28;
        image.resize(tables + 2 * entry, 0);  // entry 0 is the null section
        const std::size_t at = tables + entry;
        // Type 7 marks a note section. In each choice below the first offset is that of the 64-bit
        // layout and the second that of the 32-bit one.
        Put(image, at + 4, 7, 4);
        Put(image, at + (wide ? 0x18 : 0x10), 0x100, wide ? 8 : 4);
        Put(image, at + (wide ? 0x20 : 0x14), notes.size(), wide ? 8 : 4);
        Put(image, at + (wide ? 0x30 : 0x20), alignment, wide ? 8 : 4);
        Put(image, wide ? 0x28 : 0x20, tables, wide ? 8 : 4);
        Put(image, wide ? 0x3A : 0x2E, entry, 2);
        Put(image, wide ? 0x3C : 0x30, 2, 2);
    } else {
        const unsigned entry = wide ? 0x38 : 0x20;
        image.resize(tables + entry, 0);
        // Type 4 marks a note segment. The section fields of the file header stay zero here, so
        // the notes can be reached only through this table.
        Put(image, tables, 4, 4);
        Put(image, tables + (wide ? 0x08 : 0x04), 0x100, wide ? 8 : 4);
        Put(image, tables + (wide ? 0x20 : 0x10), notes.size(), wide ? 8 : 4);
        Put(image, tables + (wide ? 0x30 : 0x1C), alignment, wide ? 8 : 4);
        Put(image, wide ? 0x20 : 0x1C, tables, wide ? 8 : 4);
        Put(image, wide ? 0x36 : 0x2A, entry, 2);
        Put(image, wide ? 0x38 : 0x2C, 1, 2);
    }
    return image;
}

// The version parts are packed in 16-bit halves: 7.8 is 0x00070008, and build 9 is the upper half
// of 0x00090000. The last check shows that string names are matched with regard to case.
TEST(VersionRecordTest, TheTestProgramCarriesTheNoteItsBuildWrote)
{
    auto record = ReadVersionRecordOfHostFile("/proc/self/exe");
    ASSERT_TRUE(record) << record.error;
    EXPECT_EQ(record.value.Major(), 7);
    EXPECT_EQ(record.value.Minor(), 8);
    EXPECT_EQ(record.value.Build(), 9);
    EXPECT_EQ(record.value.productVersionMs, 0x00070008u);
    EXPECT_EQ(record.value.productVersionLs, 0x00090000u);
    EXPECT_EQ(record.value.fileVersionMs, record.value.productVersionMs);
    EXPECT_EQ(record.value.translation.language, 0x0409);
    EXPECT_EQ(record.value.translation.codePage, 0x04B0);
    EXPECT_EQ(record.value.String(u"ProductVersion"), u"7.8.9 \"test\" build");
    EXPECT_EQ(record.value.String(u"productversion"), std::nullopt);
}

TEST(VersionRecordTest, NoteFoundThroughSectionsOrSegmentsInBothClasses)
{
    const auto note = MakeNote(0x00020003, 0x00040000, "2.3.4");
    // A foreign note in front must be stepped over: its descriptor starts 16 bytes into it and
    // the next note at 24 in a 4-aligned area, at 32 in an 8-aligned one (as GNU property notes).
    const auto notesAligned = [&note](std::uint64_t alignment) {
        std::vector<std::uint8_t> notes;
        // With alignment 4 the 6-byte descriptor ends at 22 and two bytes pad it to 24; with 8 the
        // 12-byte one ends at 28 and four bytes pad it to 32. A reader that rounds to 4 in the
        // 8-aligned area would land on the padding.
        Put(notes, 0, 4, 4);
        Put(notes, 4, alignment == 8 ? 12 : 6, 4);
        Put(notes, 8, 5, 4);
        const char gnu[] = "GNU\0"
                           "abcdefghijkl\0\0\0\0";
        notes.insert(notes.end(), gnu, gnu + (alignment == 8 ? 20 : 12));
        notes.insert(notes.end(), note.begin(), note.end());
        return notes;
    };
    for (bool wide : {true, false}) {
        for (bool sections : {true, false}) {
            for (std::uint64_t alignment : {4u, 8u}) {
                SCOPED_TRACE(std::string(wide ? "ELF64" : "ELF32") + (sections ? " sections" : " segments") +
                             " aligned " + std::to_string(alignment));
                const auto record = ParseVersionRecord(MakeElf(wide, sections, notesAligned(alignment), alignment));
                ASSERT_TRUE(record.has_value());
                EXPECT_EQ(record->Major(), 2);
                EXPECT_EQ(record->Minor(), 3);
                EXPECT_EQ(record->Build(), 4);
                EXPECT_EQ(record->translation.language, 0x0407);
                EXPECT_EQ(record->translation.codePage, 0x04E4);
                EXPECT_EQ(record->String(u"ProductVersion"), u"2.3.4");
            }
        }
    }
}

TEST(VersionRecordTest, DamagedImagesGiveNoRecordAndNeverReadOutside)
{
    const auto good = MakeElf(true, true, MakeNote(0x00010002, 0x00030000, "1.2.3"));
    ASSERT_TRUE(ParseVersionRecord(good).has_value());
    // Every truncation: the image is copied so that reading past its end would be caught.
    for (std::size_t length = 0; length < good.size(); ++length) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(ParseVersionRecord(cut).has_value()) << length;
    }
    // Every byte set to 0xFF in turn: a record or none, never a crash.
    for (std::size_t i = 0; i < good.size(); ++i) {
        auto damaged = good;
        // The result is not checked, as some bytes, such as those of the version numbers, can
        // change and still leave a valid record.
        damaged[i] = 0xFF;
        (void)ParseVersionRecord(damaged);
    }
    // Offsets 4 and 5 are the class and byte order of the ELF header. The note starts at 0x100,
    // with its type at 8, its owner at 12 and the layout number at 24.
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    } const cases[] = {
        {"big-endian", 5, 2},        {"unknown class", 4, 3},
        {"layout 2", 0x100 + 24, 2}, {"owner name", 0x100 + 12, 'b'},
        {"note type", 0x100 + 8, 2},
    };
    for (const auto& c : cases) {
        auto damaged = good;
        damaged[c.at] = c.value;
        EXPECT_FALSE(ParseVersionRecord(damaged).has_value()) << c.name;
    }
    // A string table without its end: the descriptor is cut just before the last NUL.
    auto note = MakeNote(0x00010002, 0x00030000, "123");
    // With "123" the descriptor is 24 + 15 + 4 + 1 = 44 bytes and needs no padding, so a size of
    // 43 drops exactly the final NUL. With "1.2.3" the padding zeros would still end the table
    // after such a cut.
    Put(note, 4, note.size() - 24 - 1, 4);
    EXPECT_FALSE(ParseVersionRecord(MakeElf(true, true, note)).has_value());
}

class VersionFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs a writable string, and m_root is taken
        // from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "bw-version-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        ASSERT_TRUE(SetStorageRoot(m_root.string()));
        fs::create_directories(m_root / "NandFlash" / "Brindlewick");
        fs::copy_file("/proc/self/exe", m_root / "NandFlash" / "Brindlewick" / "Brindlewick.exe");
    }
    // Runs even if SetUp failed. The root is cleared first, so that it no longer points at the
    // folder being removed.
    void TearDown() override
    {
        ClearStorageRoot();
        fs::remove_all(m_root);
    }
    fs::path m_root;
};

TEST_F(VersionFileTest, ReadFromPanelPaths)
{
    auto record = ReadVersionRecord(u"\\NandFlash\\Brindlewick\\brindlewick.EXE");
    ASSERT_TRUE(record);
    EXPECT_EQ(record.value.Build(), 9);

    const fs::path folder = m_root / "NandFlash" / "Brindlewick";
    // These streams are temporaries, closed at the end of their statement, so the content is in
    // the file before a record is read.
    std::ofstream(folder / "Settings.txt") << "Key=Value\n";
    std::ofstream(folder / "Empty.exe");
    const auto noNote = MakeElf(true, true, {});
    std::ofstream(folder / "Plain.exe", std::ios::binary)
        .write(reinterpret_cast<const char*>(noNote.data()), static_cast<std::streamsize>(noNote.size()));
    // The link leads to the test program, which does hold a record but lies outside the storage
    // root.
    fs::create_symlink(fs::read_symlink("/proc/self/exe"), folder / "Link.exe");
    // A missing file and a missing folder give different errors, and a file that can be read but
    // holds no record has a code of its own.
    struct Case {
        const char16_t* path;
        Win32Error expected;
    } const cases[] = {
        {u"\\NandFlash\\Brindlewick\\Missing.exe", ERROR_FILE_NOT_FOUND},
        {u"\\Temp\\Brindlewick.exe", ERROR_PATH_NOT_FOUND},
        {u"\\NandFlash\\Brindlewick\\Settings.txt", kNoVersionRecord},
        {u"\\NandFlash\\Brindlewick\\Empty.exe", kNoVersionRecord},
        {u"\\NandFlash\\Brindlewick\\Plain.exe", kNoVersionRecord},
        {u"\\NandFlash\\Brindlewick", ERROR_ACCESS_DENIED},
        {u"\\NandFlash\\Brindlewick\\Link.exe", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.path));
        EXPECT_EQ(ReadVersionRecord(c.path).error, c.expected);
    }
}

// The type is compared exactly, so neither "vod" nor "VODX" finds the "VOD" entry. What is found
// must equal the file in the source tree byte for byte.
TEST(ResourceTest, EmbeddedFilesAreFoundByTypeAndId)
{
    const fs::path data = fs::path(BW_SOURCE_DIR) / "tests" / "platform" / "sys" / "data";
    struct Case {
        const char* type;
        std::uint32_t id;
        const char* file;  // nullptr: no such resource
    } const cases[] = {
        {"VOD", 130, "Resource130.bin"}, {"VOD", 131, "Resource131.bin"}, {"VOD", 132, nullptr},
        {"vod", 130, nullptr},           {"VODX", 130, nullptr},          {"", 130, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
        const auto found = FindResource(c.type, c.id);
        ASSERT_EQ(found.has_value(), c.file != nullptr);
        if (c.file) {
            const auto expected = ReadBytes(data / c.file);
            EXPECT_EQ(std::vector<std::uint8_t>(found->begin(), found->end()), expected);
        }
    }
}

}  // namespace
