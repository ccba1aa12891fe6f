// The restart script after a settings import: byte-exact against golden files, and applied by a
// small model of the Updater's FileAccess block to the fixture, cut after every block.

#include "core/RestartScript.h"

#include "foundation/files/CTextFile.h"
#include "platform/fs/FileSearch.h"
#include "platform/text/CaseFold.h"
#include "platform/text/Encoding.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Both folders end in a backslash, so a relative name can be appended as it is. The prefix tests
// below also rely on it: without the backslash they would match a sibling folder whose name merely
// starts the same.
const WString kProgram = u"\\NandFlash\\Brindlewick\\";
const WString kImport = u"\\Temp\\Settings\\";

// ---- Fixtures: the program folder and the unpacked import ----

const std::vector<WString> kComplete = {
    u"DataProfile_00.prf.1",
    u"DataProfile_00.prf.2",
    u"DataProfile_01.prf.1",
    u"DataProfile_01.prf.2",
    u"DataUser.dat.1",
    u"DataUser.dat.2",
    u"DataSystem.dat.1",
    u"DataSystem.dat.2",
    u"Users\\Anna\\DataProfile_08.prf.1",
    u"Users\\Anna\\DataProfile_08.prf.2",
};

// Takes the list by value, so the caller's copy stays whole. The prefix is compared with the start
// of the relative path: removing "DataProfile" from kComplete drops the four profiles in the root
// but keeps the two under Users\Anna, which leaves six names.
std::vector<WString> Without(std::vector<WString> files, WStringView prefix)
{
    std::erase_if(files, [&](const WString& f) { return platform::StartsWithNoCase(f, prefix); });
    return files;
}

// One run of the script: the flags passed in, the files on both sides before it, and the exact
// result. A file that is missing from the expected map must be gone from the program folder at the
// end.
struct ScriptCase {
    const char* golden;
    std::uint32_t flags;
    std::vector<WString> panel;
    std::vector<WString> imported;
    // The program folder afterwards: each file and whether it is the imported one.
    std::map<WString, bool> after;
};

std::map<WString, bool> AllFrom(const std::vector<WString>& files, bool imported)
{
    std::map<WString, bool> after;
    for (const WString& f : files) {
        after[f] = imported;
    }
    return after;
}

std::vector<ScriptCase> Cases()
{
    // For flags 0x21 only the root profiles and DataSystem are replaced. DataUser and the files
    // below Users keep their old content, because their paths start with neither prefix.
    std::map<WString, bool> afterTwoBlocks = AllFrom(kComplete, false);
    for (const WString& f : kComplete) {
        if (platform::StartsWithNoCase(f, u"DataProfile") || platform::StartsWithNoCase(f, u"DataSystem")) {
            afterTwoBlocks[f] = true;
        }
    }
    // This panel holds files that the import below lacks, such as DataProfile_05, DataUser.dat.2
    // and the whole of Users\Bert. The script has to remove them, not just copy over the rest.
    const std::vector<WString> stalePanel = {
        u"DataProfile_00.prf.1",
        u"DataProfile_00.prf.2",
        u"DataProfile_05.prf.1",
        u"DataProfile_05.prf.2",
        u"DataUser.dat.1",
        u"DataUser.dat.2",
        u"DataSystem.dat.1",
        u"DataSystem.dat.2",
        u"Users\\Anna\\DataProfile_08.prf.1",
        u"Users\\Anna\\DataProfile_08.prf.2",
        u"Users\\Anna\\DataProfile_09.prf.1",
        u"Users\\Bert\\DataProfile_08.prf.1",
        u"Users\\Bert\\Old\\Notes.txt",
    };
    const std::vector<WString> staleImport = {
        u"DataProfile_00.prf.1",
        u"DataProfile_00.prf.2",
        u"DataUser.dat.1",
        u"DataSystem.dat.1",
        u"DataSystem.dat.2",
        u"Users\\Anna\\DataProfile_08.prf.1",
        u"Users\\Anna\\DataProfile_08.prf.2",
        u"Info.txt",
    };
    std::map<WString, bool> staleAfter = AllFrom(staleImport, true);
    // Info.txt lies in the import folder but belongs to no data kind, so the script must not carry
    // it into the program folder.
    staleAfter.erase(u"Info.txt");
    const std::vector<WString> noProfiles = Without(kComplete, u"DataProfile");
    // An import without root profiles must leave the panel's profiles alone, although 63 asks for
    // every block. They therefore stay marked as old while the other six files become new.
    std::map<WString, bool> noProfilesAfter = AllFrom(kComplete, false);
    for (const WString& f : noProfiles) {
        noProfilesAfter[f] = true;
    }
    return {
        {"RestartScript_21_complete.txt", 0x21, kComplete, kComplete, afterTwoBlocks},
        {"RestartScript_63_complete.txt", 63, kComplete, kComplete, AllFrom(kComplete, true)},
        {"RestartScript_63_stale.txt", 63, stalePanel, staleImport, staleAfter},
        {"RestartScript_63_no_profiles.txt", 63, kComplete, noProfiles, noProfilesAfter},
        {"RestartScript_1000000.txt", 0x1000000, kComplete, kComplete, AllFrom(kComplete, true)},
    };
}

// The relative path is part of the content, so a file copied to a wrong name or folder is noticed.
// The imported DataUser.dat.1 holds "new:DataUser.dat.1", for example.
std::string Content(WStringView relative, bool imported)
{
    return (imported ? "new:" : "old:") + platform::WideToUtf8(relative);
}

// ---- The model of the FileAccess block ----

// A file of the model: its path as stored, and its bytes.
struct ModelFile {
    // Keeps the case as stored, while the map key is folded. An empty path marks an entry that the
    // map has only just created, which Apply uses to tell whether a target existed.
    WString path;
    std::string bytes;
};
// Files by folded absolute panel path.
using Model = std::map<WString, ModelFile>;

struct Block {
    WString source;
    WString destination;
    WString commandLine;
};

// Reads the fixed column layout: a key padded to 24 characters, then "= ", then the value from
// column 26. Fields collect in one block until "Run FileAccess" closes it.
std::vector<Block> ParseBlocks(WStringView script)
{
    std::vector<Block> blocks;
    Block block;
    std::size_t at = 0;
    while (at < script.size()) {
        const std::size_t end = script.find(u"\r\n", at);
        EXPECT_NE(end, WStringView::npos) << "every line ends with CR LF";
        const WStringView line = script.substr(at, end - at);
        at = end + 2;
        if (line == u"Run FileAccess") {
            blocks.push_back(block);
            // Start from empty fields again, or the Destination of a copy block would carry over
            // into a delete block, which has no such line.
            block = {};
            continue;
        }
        EXPECT_EQ(line.substr(24, 2), u"= ") << platform::WideToUtf8(line);
        WString key(line.substr(0, 24));
        // Cuts the padding. For "Source" the last character that is not a space is at 5, so
        // everything from 6 on is erased.
        key.erase(key.find_last_not_of(u' ') + 1);
        const WString value(line.substr(26));
        if (key == u"Source") {
            block.source = value;
        } else if (key == u"Destination") {
            block.destination = value;
        } else if (key == u"CommandLine") {
            block.commandLine = value;
        } else {
            EXPECT_EQ(key, u"WaitForClose");
            EXPECT_EQ(value, u"0");
        }
    }
    return blocks;
}

// Carries out one block on the model. The command line is a list of switches followed by one
// quoted pattern, and that order matters to the parsing. The ASSERT macros leave only this
// function, so the caller goes on with the model as it stands.
void Apply(const Block& block, Model& model)
{
    const WString& line = block.commandLine;
    const std::size_t quote = line.find(u'"');
    ASSERT_NE(quote, WString::npos);
    // The closing quote must be the last character. In -c:delete "DataProfile_00.prf.1" the first
    // quote is at 10 of 32 characters, so the pattern is the 32 - 10 - 2 = 20 characters after it.
    const WString pattern = line.substr(quote + 1, line.size() - quote - 2);
    // The switches are searched only in front of the quote, so that a file name containing such
    // text is not taken for one.
    const WString options = line.substr(0, quote);
    const bool copy = options.find(u"-c:copy") != WString::npos;
    const bool recursive = options.find(u"-r ") != WString::npos;
    const bool overwrite = options.find(u"-cr") != WString::npos;
    ASSERT_TRUE(copy || options.find(u"-c:delete") != WString::npos);
    const WString source = platform::FoldCase(block.source);
    // The files are chosen before anything changes. Erasing or inserting inside the loop over the
    // map could invalidate its iterator or let it visit files that were just copied.
    std::vector<std::pair<WString, WString>> selected;  // folded key, relative path as stored
    for (const auto& [key, file] : model) {
        if (key.compare(0, source.size(), source) != 0) {
            continue;
        }
        // The length of the folded source is used to cut the unfolded path, which relies on
        // folding keeping the number of characters.
        const WString relative = file.path.substr(source.size());
        // Without a backslash rfind returns npos, and npos + 1 is 0, so the whole relative path is
        // the name.
        const WString name = relative.substr(relative.rfind(u'\\') + 1);
        // The pattern sees only the last part of the path. Without the recursive switch a file in
        // a subfolder is left out, even if its name matches.
        if ((recursive || relative.find(u'\\') == WString::npos) && platform::MatchWildcard(pattern, name)) {
            selected.emplace_back(key, relative);
        }
    }
    for (const auto& [key, relative] : selected) {
        if (copy) {
            const WString target = block.destination + relative;
            // This inserts an empty entry when the target does not exist. The reference stays
            // valid while model[key] is read below, because inserting into a std::map moves no
            // elements.
            ModelFile& existing = model[platform::FoldCase(target)];
            // Copying onto an existing file without the overwrite switch counts as a failure of
            // the script.
            EXPECT_TRUE(overwrite || existing.path.empty());
            existing = {target, model[key].bytes};
        } else {
            model.erase(key);
        }
    }
}

// Both folders share one map, told apart by their path prefix. Each cut builds a new model, so
// blocks applied for one cut do not affect the next.
Model InitialModel(const ScriptCase& c)
{
    Model model;
    for (const WString& f : c.panel) {
        model[platform::FoldCase(kProgram + f)] = {kProgram + f, Content(f, false)};
    }
    for (const WString& f : c.imported) {
        model[platform::FoldCase(kImport + f)] = {kImport + f, Content(f, true)};
    }
    return model;
}

// The kind of a program-folder file, as the panel loads them.
std::string KindOf(WStringView relative)
{
    // The match is made at the start of the path, so a profile below Users counts as the kind
    // "Users\" and cannot stand in for a missing profile in the root.
    for (const char* kind : {"DataProfile_", "DataUser.dat.", "DataSystem.dat.", "Users\\"}) {
        if (platform::StartsWithNoCase(relative, platform::Utf8ToWide(kind))) {
            return kind;
        }
    }
    return "other";
}

// Every kind that the program folder had before or has afterwards still has a file, and every
// file is either the panel's old one or the imported one.
void ExpectEveryKindLoads(const ScriptCase& c, const Model& model)
{
    std::set<std::string> needed;
    for (const WString& f : c.panel) {
        needed.insert(KindOf(f));
    }
    // In the cases above this adds no kind that the panel lacks. A case that did so would fail at
    // cut 0, where the program folder still holds only the panel's files.
    for (const auto& [f, imported] : c.after) {
        needed.insert(KindOf(f));
    }
    std::set<std::string> present;
    const WString program = platform::FoldCase(kProgram);
    for (const auto& [key, file] : model) {
        if (key.compare(0, program.size(), program) != 0) {
            continue;
        }
        const WString relative = file.path.substr(kProgram.size());
        present.insert(KindOf(relative));
        // Old and imported files may be mixed after a cut, but each must hold the content that
        // belongs to its own path.
        EXPECT_TRUE(file.bytes == Content(relative, false) || file.bytes == Content(relative, true))
            << platform::WideToUtf8(relative);
    }
    for (const std::string& kind : needed) {
        EXPECT_TRUE(present.contains(kind)) << kind << " is missing";
    }
}

// ---- The tests ----

class RestartScriptTest : public TempRootTest {};

// Opened as binary so that the UTF-16 bytes and line ends arrive unchanged. A missing file reads
// as an empty string and shows up as a mismatch.
std::string ReadGolden(const std::string& name)
{
    std::ifstream in(std::string(BW_SOURCE_DIR) + "/tests/core/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RestoreFlagsTest, BlocksAndTheUpdatersNumber)
{
    // Without any of the six low bits, all blocks are meant: 0 gives 63. The top four bits are
    // dropped from both results, while 0x1000000 stays out of the blocks but is kept in the
    // command number, as in 0x1000000 giving 0x100003F.
    const struct {
        std::uint32_t flags;
        std::uint32_t blocks;
        std::uint32_t commandFlags;
    } rows[] = {
        {0x21, 0x21, 33},           {0x10000021, 0x21, 33}, {0, 63, 63},
        {0x1000000, 63, 0x100003F}, {0xF0000000, 63, 63},   {0x1000008, 0x08, 0x1000008},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        EXPECT_EQ(RestoreBlocks(row.flags), row.blocks);
        EXPECT_EQ(RestoreCommandFlags(row.flags), row.commandFlags);
    }
}

TEST_F(RestartScriptTest, MatchesTheGoldenFilesAndSurvivesACutAfterEveryBlock)
{
    // With this variable set, each golden file is rewritten before it is read, so the byte
    // comparison then compares the script with itself. The checks on the model still count.
    const bool update = std::getenv("BW_UPDATE_GOLDEN") != nullptr;
    for (const ScriptCase& c : Cases()) {
        SCOPED_TRACE(c.golden);
        TempRoot root;
        ASSERT_TRUE(root.MakeFile(kProgram + u"Settings.txt", "kept"));
        for (const WString& f : c.panel) {
            ASSERT_TRUE(root.MakeFile(kProgram + f, Content(f, false)));
        }
        for (const WString& f : c.imported) {
            ASSERT_TRUE(root.MakeFile(kImport + f, Content(f, true)));
        }
        const WString script = BuildRestartScript(c.flags, ListRestartFolders());
        const std::vector<std::uint8_t> bytes = CTextFile::Encode(script, TextEncoding::Utf16Le, true);
        const std::string written(bytes.begin(), bytes.end());
        if (update) {
            // The stream is a temporary that closes at the end of this statement, so the data is
            // on disk before ReadGolden opens the file.
            std::ofstream(std::string(BW_SOURCE_DIR) + "/tests/core/fixtures/" + c.golden, std::ios::binary) << written;
        }
        EXPECT_EQ(written, ReadGolden(c.golden)) << platform::WideToUtf8(script);

        const std::vector<Block> blocks = ParseBlocks(script);
        // A script of n blocks is tried n + 1 times, from the untouched folder at 0 to the
        // complete run at n, always replayed from the start.
        for (std::size_t cut = 0; cut <= blocks.size(); ++cut) {
            SCOPED_TRACE("cut after block " + std::to_string(cut));
            Model model = InitialModel(c);
            for (std::size_t i = 0; i < cut; ++i) {
                Apply(blocks[i], model);
            }
            ExpectEveryKindLoads(c, model);
            if (cut == blocks.size()) {
                std::map<WString, bool> after;
                const WString program = platform::FoldCase(kProgram);
                for (const auto& [key, file] : model) {
                    if (key.compare(0, program.size(), program) == 0) {
                        const WString relative = file.path.substr(kProgram.size());
                        // Files that the script should have removed are entered here as well, so a
                        // leftover makes the maps differ even when every expected file is right.
                        after[relative] = file.bytes == Content(relative, true);
                    }
                }
                EXPECT_EQ(after, c.after);
            }
        }
    }
}

// A delete is written only for a kind that the import brings. Otherwise the panel would lose its
// files with nothing to replace them.
TEST_F(RestartScriptTest, ADeleteBitWhoseKindTheImportLacksWritesNothing)
{
    ASSERT_TRUE(m_root.MakeFile(kProgram + u"DataProfile_00.prf.1", "old"));
    ASSERT_TRUE(m_root.MakeFile(kProgram + u"Users\\Anna\\DataProfile_08.prf.1", "old"));
    ASSERT_TRUE(m_root.MakeFile(kImport + u"Info.txt", "no data files"));
    for (std::uint32_t flags : {0x02u, 0x08u, 63u}) {
        EXPECT_EQ(BuildRestartScript(flags, ListRestartFolders()), u"") << flags;
    }
    // With profiles brought and no copy asked for, the delete bit removes every panel profile.
    ASSERT_TRUE(m_root.MakeFile(kImport + u"DataProfile_03.prf.1", "new"));
    // The names to delete come from the panel, not from the import: DataProfile_00 is named
    // although only DataProfile_03 was brought. The profile below Users is not touched by this
    // bit, and a delete block has no Destination line.
    EXPECT_EQ(BuildRestartScript(0x02, ListRestartFolders()),
              u"Source                  = \\NandFlash\\Brindlewick\\\r\n"
              u"CommandLine             = -c:delete \"DataProfile_00.prf.1\"\r\n"
              u"WaitForClose            = 0\r\n"
              u"Run FileAccess\r\n");
}

}  // namespace
