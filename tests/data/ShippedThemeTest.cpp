// The shipped theme "Metal" as compiled into the built root: every record that the drawing code
// reads finds what keeps it sound (rows for every list, a background for every page, a rectangle
// and a font for every text style).

#include "data/ShippedData.h"

#include "foundation/files/CThemeNode.h"
#include "tools/source/CSourceText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// Receives what GetRect reads. It starts at zero, so a rectangle that was never filled has no
// width or height and fails the size checks.
struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct Size {
    std::int32_t cx = 0, cy = 0;
};

// Every key of the theme's sources (the compiled file holds no list of them).
std::set<std::string> SourceKeys()
{
    // A set, so a key that occurs in several source files is checked once, and the faults come out
    // in sorted order.
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(BW_SOURCE_DIR) + "/data/themes/Metal")) {
        std::string error;
        const std::optional<CSourceText> source = CSourceText::ReadFile(entry.path().string(), error);
        // Not an ASSERT, which cannot be used in a function that returns a value. An unreadable
        // source fails the test, but the keys of the others are still collected.
        EXPECT_TRUE(source.has_value()) << error;
        if (source) {
            for (const SourceLine& line : source->Lines()) {
                keys.emplace(line.key);
            }
        }
    }
    return keys;
}

bool EndsWith(const std::string& text, std::string_view end)
{
    // The length is compared first because the subtraction is unsigned: for a text shorter than
    // the ending it would wrap round, and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Loads the compiled theme anew for each test; a failed load ends SetUp fatally, so the test body
// does not run. Node takes a key without a trailing dot, since the tails looked up below it bring
// their own leading dot.
class ShippedThemeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shipped::LoadTheme(m_theme, "Themes/Metal/Cfg.thm")); }
    CThemeNode Node(std::string_view key) const { return CThemeNode(m_theme, key); }
    CThemeDb m_theme;
};

TEST_F(ShippedThemeTest, EveryTextStyleHasARectangleAFontAndAColour)
{
    // Gathers the faulty styles so that one run names them all instead of stopping at the first.
    std::string faults;
    for (const std::string& key : SourceKeys()) {
        if (!EndsWith(key, ".Font.Name")) {
            continue;
        }
        // What stands before the ending is the style's own key: "A.B.Font.Name" has 13 characters,
        // the ending 10, which leaves "A.B".
        const std::string style = key.substr(0, key.size() - std::string_view(".Font.Name").size());
        const CThemeNode node = Node(style);
        Rect rect;
        // A style is placed by a .Rect with a real area or, when that is missing or empty, by a
        // .Border.Rect, whose size is not checked.
        const bool placed = (node.GetRect(".Rect", rect) && rect.right > rect.left && rect.bottom > rect.top) ||
                            node.GetRect(".Border.Rect", rect);
        std::int32_t height = 0;
        std::uint32_t color = 0;
        WString face;
        // A key that is in the sources but did not reach the compiled theme ends up here too, as
        // its lookups fail. The height only has to differ from zero, so a negative one passes.
        if (!placed || !node.GetInt(".Font.Height", height) || height == 0 || !node.GetUnsigned(".Color", color) ||
            !node.GetText(".Font.Name", face) || face != u"DejaVu Sans") {
            faults += "\n  " + style;
        }
    }
    EXPECT_TRUE(faults.empty()) << "text styles without a rectangle, a DejaVu Sans font or a colour:" << faults;
}

TEST_F(ShippedThemeTest, EveryButtonStyleHasItsFrameAndVariantZero)
{
    for (const char* name :
         {"Btn02", "Btn03_N", "Btn03_NG", "Btn03_B", "Btn03_BG", "Btn04", "TextBtn01", "TextBtn02", "TextEdit",
          "TextStatic", "StateBtn", "Listbox01.Control", "PicBtn01", "LedBtn01", "ProgressBtn01"}) {
        SCOPED_TRACE(name);
        const CThemeNode style = Node(std::string("Button.") + name);
        // Ends the whole test at the first missing style, with the trace giving its name; the
        // EXPECT checks further down let the remaining styles run.
        ASSERT_FALSE(style.IsNone());
        Size frame;
        ASSERT_TRUE(style.GetSize(".Frame.Size", frame));
        EXPECT_GT(frame.cx, 0);
        EXPECT_GT(frame.cy, 0);
        EXPECT_FALSE(style.Child(".Icon.TopLeft").IsNone());
        for (const char* state : {".Height.0.Default", ".Height.0.Pressed", ".Height.0.Disabled"}) {
            EXPECT_FALSE(style.Child(state).IsNone()) << state;
        }
        WString ext;
        EXPECT_TRUE(style.GetText(".Image.Ext", ext));
        EXPECT_EQ(ext, u".vod");
    }
}

TEST_F(ShippedThemeTest, EveryListStyleHasRowsAndItsStrips)
{
    for (int n = 1; n <= 5; ++n) {
        const std::string key = "Listbox.Listbox0" + std::to_string(n);
        SCOPED_TRACE(key);
        const CThemeNode list = Node(key);
        Size size;
        Rect item;
        std::int32_t offset = 0;
        ASSERT_TRUE(list.GetSize(".Size", size));
        ASSERT_TRUE(list.GetRect(".Item.Rect", item));
        ASSERT_TRUE(list.GetInt(".Item.Offset", offset));
        const std::int32_t height = item.bottom - item.top;
        // Also guards the division by the height below.
        ASSERT_GT(height, 0);
        // The offset is the step from the top of one row to the top of the next; equal to the
        // height means that the rows touch.
        EXPECT_GE(offset, height) << "rows overlap";
        // Counts the rows by height, not by offset, so gaps between rows must fit into what the
        // division leaves over. With a list height of 200, a first row at 10 and a row height of
        // 30 this gives 190 / 30 = 6 rows: at offset 30 the last one ends at 190 and passes, at
        // offset 35 it ends at 215 and fails.
        const std::int32_t rows = (size.cy - item.top) / height;
        EXPECT_GE(rows, 1);
        EXPECT_LE(item.top + (rows - 1) * offset + height, size.cy) << "the last row leaves the list";
        std::int32_t buttons = 0, rowCells = 0;
        EXPECT_TRUE(list.GetInt(".Btn.Image.Count", buttons));
        EXPECT_GE(buttons, 21);
        EXPECT_TRUE(list.GetInt(".Bkgnd.Image.Count", rowCells));
        EXPECT_EQ(rowCells, 3);
    }
}

TEST_F(ShippedThemeTest, EveryPageHasABackground)
{
    std::vector<std::string> images = {"Layout.Menu01.Bkgnd.Image", "Layout.PageError01.Bkgnd.Image",
                                       "Layout.PageWait01.Bkgnd.Image", "Layout.CfgDlg.MsgBox.Default.Bkgnd.Image",
                                       "Layout.CfgDlg.MsgBox.Error.Bkgnd.Image"};
    for (int level = 0; level < 3; ++level) {
        images.push_back("Layout.PageMain01.Bkgnd." + std::to_string(level) + ".Image");
    }
    for (const char* kind : {"CfgDlg01", "CfgDlg02_01", "CfgDlg02_02", "CfgDlg02_03", "CfgDlg03_01", "CfgDlg03_02",
                             "CfgDlg03_03", "CfgDlg03_04", "CfgDlg03_05", "CfgDlg03_06", "CfgDlg04"}) {
        images.push_back(std::string("Layout.") + kind + ".Bkgnd.Image");
    }
    // 19 keys by now: five written out, three levels and eleven dialog kinds. Only a file name
    // that is not empty is asked for, not that the picture itself exists.
    for (const std::string& image : images) {
        WString file;
        EXPECT_TRUE(Node(image).GetText(".File", file) && !file.empty()) << image;
    }
}

TEST_F(ShippedThemeTest, EveryKeypadHasItsPlaceAndValueField)
{
    for (const char* name : {"Alpha01", "Alpha02", "AlphaKey", "AlphaPath", "Num01", "Num02"}) {
        SCOPED_TRACE(name);
        const CThemeNode keypad = Node(std::string("Layout.Keypad.") + name);
        Rect keys, value;
        ASSERT_TRUE(keypad.GetRect(".Rect", keys));
        ASSERT_TRUE(keypad.GetRect(".Value.Image.Rect", value));
        // Keeps the keys between 0 and 640 across and between 50 and 380 down.
        EXPECT_TRUE(keys.left >= 0 && keys.top >= 50 && keys.right <= 640 && keys.bottom <= 380 &&
                    keys.right > keys.left);
        // The value field lies above the keys and may touch them: with the keys starting at 100, a
        // field ending at 100 passes and one ending at 101 fails.
        EXPECT_TRUE(value.bottom <= keys.top && value.right > value.left) << "the value field overlaps the keys";
    }
    // Only the two Num keypads are asked for an info rectangle, and only for its presence.
    for (const char* info : {"Layout.Keypad.Num01.Info", "Layout.Keypad.Num02.Info"}) {
        Rect rect;
        EXPECT_TRUE(Node(info).GetRect(".Rect", rect)) << info;
    }
}

}  // namespace
