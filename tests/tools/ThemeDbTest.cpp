// The theme database and its cursor, read from databases that themec built from small sources;
// and the load checks against damaged and truncated files.

#include "foundation/files/CThemeDb.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CFolderTable.h"
#include "support/TempRoot.h"
#include "tests/tools/DataCompilers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace datatest;

namespace {

struct TestRect {
    std::int32_t left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const TestRect&) const = default;
};
struct TestSize {
    std::int32_t cx = -1, cy = -1;
};
struct TestPoint {
    std::int32_t x = -1, y = -1;
};

void Load(CThemeDb& db, const std::vector<std::uint8_t>& image)
{
    ASSERT_TRUE(db.LoadImage(image.data(), image.size()));
}

constexpr std::string_view kTree = "Global.Name = text Metal\n"
                                   "Layout.X = i32 7\n"
                                   "Layout.X.Color = u32 0x00FF8000\n"
                                   "Layout.X.Rect = rect 10 20 630 470\n";

TEST(ThemeDb, NodeTreeOfDottedKeys)
{
    CThemeDb db;
    Load(db, CompileTheme(kTree));
    EXPECT_EQ(db.ValueCount(), 4);
    EXPECT_EQ(db.NodeCount(), 7);  // root, Global, Global.Name, Layout, Layout.X, .Color, .Rect

    // Full keys through the database.
    EXPECT_EQ(db.Find("Global.Name"), 0);
    EXPECT_EQ(db.Find("Layout.X.Rect"), 3);
    EXPECT_EQ(db.Find("Layout"), -1);  // a node, not a value
    EXPECT_EQ(db.Find("layout.x"), -1);
    WString name;
    EXPECT_TRUE(db.GetText("Global.Name", name));
    EXPECT_EQ(name, u"Metal");

    // A prefix node opens; its value children are found by relative names, case-sensitively.
    const CThemeNode layout(db, "Layout");
    ASSERT_FALSE(layout.IsNone());
    const CThemeNode x = layout.Child(".X");
    ASSERT_FALSE(x.IsNone());
    EXPECT_EQ(x.PrefixLength(), std::strlen("Layout.X"));
    TestRect rect;
    EXPECT_TRUE(x.GetRect(".Rect", rect));
    EXPECT_EQ(rect, (TestRect{10, 20, 630, 470}));
    EXPECT_FALSE(x.Child(".Rect").IsNone());
    EXPECT_TRUE(x.Child(".rect").IsNone());
    EXPECT_FALSE(x.GetRect(".rect", rect));

    // A node with a value of its own, and its value read from the parent.
    std::int32_t number = 0;
    EXPECT_TRUE(layout.GetInt(".X", number));
    EXPECT_EQ(number, 7);
    std::uint32_t colour = 0;
    EXPECT_TRUE(x.Child(".Color").GetUnsigned("", colour));  // the cursor's own value
    EXPECT_EQ(colour, 0x00FF8000u);

    // Several levels at once, and the last descendant of a subtree.
    EXPECT_TRUE(layout.GetRect(".X.Rect", rect));
    EXPECT_EQ(CThemeNode(db, "Layout.X").Child(".Rect").Node(), db.NodeCount() - 1);
    EXPECT_FALSE(CThemeNode(db, "Layout.X.Rect").IsNone());

    // Open of a key that is only a prefix of a node, or reaches beyond one, finds nothing.
    EXPECT_TRUE(CThemeNode(db, "Lay").IsNone());
    EXPECT_TRUE(CThemeNode(db, "Layout.X.Rect.Left").IsNone());
    EXPECT_TRUE(CThemeNode(db, "Global").Child(".X").IsNone());
}

TEST(ThemeDb, EveryTypedGetter)
{
    CThemeDb db;
    Load(db, CompileTheme("N.Int = i32 -42\n"
                          "N.Low = i32 -2147483648\n"
                          "N.Pattern = i32 0xFFFFFFFE\n"
                          "N.Colour = u32 4294967295\n"
                          "N.Italic = u8 1\n"
                          "N.Pitch = u8 0x22\n"
                          "N.Size = pair 120 -40\n"
                          "N.Rect = rect -1 0 639 479\n"
                          "N.Text = text Gr\xC3\xBC\xC3\x9F"
                          "e \xF0\x9F\x98\x80\n"
                          "N.Empty = text\n"));
    const CThemeNode n(db, "N");
    ASSERT_FALSE(n.IsNone());

    std::int32_t i = 0;
    EXPECT_TRUE(n.GetInt(".Int", i));
    EXPECT_EQ(i, -42);
    EXPECT_TRUE(n.GetLong(".Low", i));
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_TRUE(n.GetInt(".Pattern", i));
    EXPECT_EQ(i, -2);
    std::uint32_t u = 0;
    EXPECT_TRUE(n.GetUnsigned(".Colour", u));
    EXPECT_EQ(u, 0xFFFFFFFFu);
    std::uint8_t byte = 0;
    EXPECT_TRUE(n.GetChar(".Italic", byte));
    EXPECT_EQ(byte, 1);
    EXPECT_TRUE(n.GetChar(".Pitch", byte));
    EXPECT_EQ(byte, 0x22);
    EXPECT_TRUE(n.GetChar(".Int", byte));  // one byte of any value: the low byte
    EXPECT_EQ(byte, 0xD6);

    TestSize size;
    EXPECT_TRUE(n.GetSize(".Size", size));
    EXPECT_EQ(size.cx, 120);
    EXPECT_EQ(size.cy, -40);
    TestPoint point;
    EXPECT_TRUE(n.GetPoint(".Size", point));
    EXPECT_EQ(point.x, 120);
    EXPECT_EQ(point.y, -40);
    EXPECT_EQ(n.GetPair(".Size"), std::make_pair(120, -40));
    EXPECT_EQ(n.GetPair(".Missing"), std::make_pair(0, 0));
    TestRect rect;
    EXPECT_TRUE(n.GetRect(".Rect", rect));
    EXPECT_EQ(rect, (TestRect{-1, 0, 639, 479}));

    WString text;
    EXPECT_TRUE(n.GetText(".Text", text));
    EXPECT_EQ(text, u"Gr\u00FC\u00DFe \U0001F600");
    EXPECT_TRUE(n.GetText(".Empty", text));
    EXPECT_EQ(text, u"");

    WChar buffer[6];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_TRUE(n.GetWideText(".Text", buffer, 3));
    EXPECT_EQ(WString(buffer), u"Gr\u00FC");
    EXPECT_TRUE(n.GetWideText(".Empty", buffer, 5));
    EXPECT_EQ(buffer[0], 0);

    EXPECT_EQ(n.ChildFormat(".%s", "Rect").Node(), n.Child(".Rect").Node());
    EXPECT_EQ(n.ChildFormat(".Rect").Node(), n.Child(".Rect").Node());
    const std::string longName(200, 'R');
    EXPECT_TRUE(n.ChildFormat(".%s", longName.c_str()).IsNone());  // longer than 127 characters
}

TEST(ThemeDb, MissingValuesLeaveTheOutputUntouched)
{
    CThemeDb db;
    Load(db, CompileTheme("Layout.CfgDlg.Connect.IP.Value.1 = i32 192\n"
                          "Layout.CfgDlg.Connect.Width.Sub = i32 5\n"
                          "Layout.Tiny = u8 3\n"));
    const CThemeNode connect(db, "Layout.CfgDlg.Connect");
    std::int32_t value = 0;
    EXPECT_TRUE(connect.GetInt(".IP.Value.1", value));
    EXPECT_EQ(value, 192);

    // The same name in other letter case, a node without a value, and every kind of cursor
    // without a node.
    value = 99;
    EXPECT_FALSE(connect.GetInt(".ip.value.1", value));
    EXPECT_FALSE(connect.GetInt(".Width", value));
    EXPECT_EQ(value, 99);

    const CThemeNode cursors[] = {
        CThemeNode(),
        CThemeNode(db),      // the root cursor
        CThemeNode(db, ""),  // the root node itself
        CThemeNode(db, "Layout.Nothing"),
        CThemeNode(db, "Layout.Nothing").Child(".IP").Child(".Value").Child(".1"),
    };
    for (const CThemeNode& cursor : cursors) {
        EXPECT_TRUE(cursor.Child(".Layout").IsNone());
        EXPECT_FALSE(cursor.GetInt(".Layout.Tiny", value));
        std::uint8_t byte = 7;
        EXPECT_FALSE(cursor.GetChar(".Layout.Tiny", byte));
        EXPECT_EQ(byte, 7);
        WString text = u"kept";
        EXPECT_FALSE(cursor.GetText(".Layout.Tiny", text));
        EXPECT_EQ(text, u"kept");
        EXPECT_EQ(cursor.GetPair(".Layout.Tiny"), std::make_pair(0, 0));
    }
    EXPECT_EQ(value, 99);
    EXPECT_TRUE(CThemeNode(db, "Layout.Nothing").IsNone());
}

std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(ThemeDb, LoadsFromAFolderOfTheStorageRoot)
{
    TempRoot root;
    ASSERT_TRUE(root.Valid());
    ASSERT_TRUE(root.MakeFile(u"\\Temp\\Cfg.thm", AsText(CompileTheme(kTree))));
    ASSERT_TRUE(root.MakeFile(u"\\Temp\\Junk.thm", "not a theme database"));
    ASSERT_TRUE(root.MakeFolder(u"\\Temp\\Folder.thm"));

    const CThemeDb atOnce(Folder::Temp, u"Cfg.thm");
    EXPECT_TRUE(atOnce.IsLoaded());
    EXPECT_EQ(atOnce.Path(), u"\\Temp\\Cfg.thm");

    CThemeDb db;
    EXPECT_TRUE(db.Load(Folder::Temp, u"cfg.THM"));  // names resolve without regard to case
    EXPECT_EQ(CThemeNode(db, "Layout.X").GetPair(".Rect"), std::make_pair(10, 20));

    // Whatever cannot be loaded leaves nothing loaded, not the previous database.
    for (const char16_t* name : {u"Missing.thm", u"Junk.thm", u"Folder.thm"}) {
        ASSERT_TRUE(db.LoadPath(u"\\Temp\\Cfg.thm"));
        EXPECT_FALSE(db.Load(Folder::Temp, name));
        EXPECT_FALSE(db.IsLoaded());
        EXPECT_EQ(db.Find("Global.Name"), -1);
        EXPECT_EQ(db.Path(), u"\\Temp\\" + WString(name));
    }
}

TEST(ThemeDb, AFailedLoadLeavesNothingLoaded)
{
    CThemeDb db;
    Load(db, CompileTheme(kTree));
    const CThemeNode kept(db, "Layout.X");
    const std::uint8_t junk[16] = {1, 2, 3};
    EXPECT_FALSE(db.LoadImage(junk, sizeof junk));
    EXPECT_FALSE(db.IsLoaded());
    EXPECT_EQ(db.Find("Global.Name"), -1);
    EXPECT_TRUE(CThemeNode(db, "Layout.X").IsNone());
    // A cursor kept from before finds nothing either.
    std::int32_t value = 0;
    EXPECT_FALSE(kept.GetInt(".Color", value));
    EXPECT_TRUE(kept.Child(".Rect").IsNone());
}

// The damages that the load check must refuse, each applied to the database of kTree.
TEST(ThemeDb, RefusesUnsoundDatabases)
{
    const std::vector<std::uint8_t> good = CompileTheme(kTree);
    const std::size_t nodes = GetWord(good, 4);
    const auto nodeEntry = [&](std::size_t i) { return nodes + 8 + 16 * i; };

    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t word;
    };
    const Case cases[] = {
        {"value count beyond the file", 8, 0x10000000},
        {"value count that overflows", 8, 0xFFFFFFFF},
        {"node table beyond the file", 4, std::uint32_t(good.size())},
        {"node table inside the value table", 4, 12 + 16 * 3},
        {"no root node", nodes + 4, 0},
        {"node count beyond the file", nodes + 4, 1000},
        {"key offset beyond the file", 12, std::uint32_t(good.size())},
        {"data offset beyond the file", 20, std::uint32_t(good.size())},
        {"values out of order", 12 + 16, GetWord(good, 12 + 48)},
        {"nodes out of order", nodeEntry(1), GetWord(good, nodeEntry(3))},
        {"root with a key", nodeEntry(0), GetWord(good, nodeEntry(1))},
        {"root not spanning the tree", nodeEntry(0) + 4, 6},
        {"subtree end too short", nodeEntry(3) + 4, 5},
        {"subtree end too long", nodeEntry(1) + 4, 4},
        {"subtree end beyond the table", nodeEntry(4) + 4, 8},
        {"subtree end before the node", nodeEntry(5) + 4, 5},
        {"value index beyond the table", nodeEntry(2) + 8, 4},
        {"value of another key", nodeEntry(2) + 8, 1},
    };
    CThemeDb db;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> image = good;
        PutWord(image, c.at, c.word);
        EXPECT_FALSE(db.LoadImage(image.data(), image.size())) << c.what;
    }

    // A key that runs to the end of the file without a terminator.
    std::vector<std::uint8_t> image = good;
    std::fill(image.end() - 4, image.end(), 'Z');
    PutWord(image, 12 + 48, std::uint32_t(image.size() - 4));
    EXPECT_FALSE(db.LoadImage(image.data(), image.size()));

    EXPECT_FALSE(db.LoadImage(good.data(), 11));
    EXPECT_FALSE(db.LoadImage(nullptr, 0));
    EXPECT_TRUE(db.LoadImage(good.data(), good.size()));
}

// Reads everything a page could ask of the database; under the sanitizers this shows that no
// lookup leaves the image.
void ReadEverything(const CThemeDb& db)
{
    const char* keys[] = {"", "Global", "Global.Name", "Layout", "Layout.X", "Layout.X.Color", "Layout.X.Rect"};
    for (const char* key : keys) {
        (void)db.Find(key);
        WString text;
        (void)db.GetText(key, text);
        const CThemeNode node(db, key);
        for (const char* name : {"", ".X", ".Color", ".Rect", ".X.Rect", ".Name"}) {
            std::int32_t i = 0;
            TestRect rect;
            (void)node.GetInt(name, i);
            (void)node.GetRect(name, rect);
            (void)node.GetText(name, text);
            (void)node.Child(name).GetPair("");
        }
    }
}

TEST(ThemeDb, DamagedOrTruncatedFilesAreRefusedOrReadSafely)
{
    const std::vector<std::uint8_t> good = CompileTheme(kTree);
    CThemeDb db;
    for (std::size_t at = 0; at < good.size(); ++at)
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::vector<std::uint8_t> image = good;
            image[at] ^= flip;
            if (db.LoadImage(image.data(), image.size()))
                ReadEverything(db);
        }

    // Cut before the start of the last value's data: refused. Cut inside that value: loaded, but
    // the value cut short is not read.
    const std::size_t lastData = GetWord(good, 20 + 48);  // the data follows the keys, in value order
    for (std::size_t size = 0; size < good.size(); ++size) {
        const bool loaded = db.LoadImage(good.data(), size);
        EXPECT_EQ(loaded, size > lastData) << size;
        if (loaded)
            ReadEverything(db);
    }
    TestRect rect;
    ASSERT_TRUE(db.LoadImage(good.data(), good.size() - 1));
    EXPECT_FALSE(CThemeNode(db, "Layout.X").GetRect(".Rect", rect));
}

}  // namespace
