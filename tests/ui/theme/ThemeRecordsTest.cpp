// The theme's value records, their overlay, and the whole theme read into CThemeLayouts.

#include "core/CSystem.h"
#include "core/IImageCache.h"
#include "core/texts/CTextResources.h"
#include "foundation/files/CConfigFile.h"
#include "foundation/files/CConfigKey.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/files/LittleEndian.h"
#include "foundation/util/CFolderTable.h"
#include "support/FixtureTheme.h"
#include "support/TempRoot.h"
#include "ui/theme/CKeypadThemeLook.h"
#include "ui/theme/CThemeLayouts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <memory>
#include <utility>

namespace {

// Both paths end in a backslash, so tests append a file or folder name directly. kMetal is built
// from kProgram and has to stay below it, since globals in one source file are initialised in
// order.
const WString kProgram = u"\\NandFlash\\Brindlewick\\";
const WString kMetal = kProgram + u"Themes\\Metal\\";

// A database compiled from the fixture, and a cursor on one of its nodes.
struct CompiledTheme {
    explicit CompiledTheme(const FixtureTheme& theme)
    {
        const std::vector<std::uint8_t> image = theme.Build();
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is recorded and the test goes on.
        EXPECT_TRUE(db.LoadImage(image.data(), image.size()));
    }
    CThemeNode Node(std::string_view key) const { return CThemeNode(db, key); }
    CThemeDb db;
};

// Answers the image information of the images it was told about (width and height), as the
// cache does from an image's header.
class CImageInfoCache final : public IImageCache {
public:
    void Add(WStringView path, std::uint32_t width, std::uint32_t height) { m_images[WString(path)] = {width, height}; }

    // Fills only bytes 4 to 15 of the information and leaves the rest as the caller passed it. An
    // image that was not added reports false and writes nothing, which is how a test plays a
    // missing file.
    bool GetImageInfo(WStringView name, std::span<std::uint8_t, 24> info) override
    {
        const auto found = m_images.find(WString(name));
        if (found == m_images.end())
            return false;
        files_le::WriteU32(&info[4], found->second.first);
        files_le::WriteU32(&info[8], found->second.second);
        // Twice the width, rounded up to a multiple of four: width 150 gives 75 * 4 = 300, and
        // width 301 gives 151 * 4 = 604.
        files_le::WriteU32(&info[12], ((found->second.first + 1) / 2) * 4);
        return true;
    }
    void Start(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    bool AddJpeg(WStringView, std::span<const std::uint8_t>) override { return false; }
    std::unique_ptr<IScreenImage> LoadScreenImage(WStringView) override { return nullptr; }
    void DrawOnScreen(const IScreenImage&, int, int, std::span<const ScreenBlit>) override {}
    void Dump() override {}

private:
    std::map<WString, std::pair<std::uint32_t, std::uint32_t>> m_images;
};

// The folder table of an installation in "\NandFlash\Brindlewick\" with the theme "Metal".
class FoldersTest : public ::testing::Test {
protected:
    FoldersTest()
    {
        // The folder table is one instance shared by the whole process. It is cleared before and
        // after each test so that no paths or theme name carry over.
        CFolderTable::Instance().Clear();
        CFolderTable::Instance().SetFromModulePath(kProgram + u"Brindlewick.exe");
        CFolderTable::Instance().SetThemeName(u"Metal");
    }
    ~FoldersTest() override { CFolderTable::Instance().Clear(); }
};

using ImageRefTest = FoldersTest;

// A storage root, and a system (not started) whose theme layouts and image information the test
// uses.
class ThemeLayoutsTest : public FoldersTest {
protected:
    ThemeLayoutsTest()
    {
        auto images = std::make_unique<CImageInfoCache>();
        // The plain pointer is taken before the cache is moved into the setup, so tests can still
        // add images after ownership has passed on.
        m_images = images.get();
        CSystemSetup setup;
        setup.openLinks = false;
        setup.themeLayouts = std::make_unique<CThemeLayouts>();
        setup.imageCache = std::move(images);
        m_system = std::make_unique<CSystem>(std::move(setup));
        // Code under test reaches the system through the global instance, as ThemeLayouts() does,
        // so it must be set before a test body runs.
        CSystem::SetInstance(m_system.get());
    }
    ~ThemeLayoutsTest() override
    {
        // The global pointer is dropped before the object is destroyed, so it never refers to a
        // dead system.
        CSystem::SetInstance(nullptr);
        m_system.reset();
    }

    // The unchecked cast holds because the constructor put a CThemeLayouts into the setup.
    CThemeLayouts& Layouts() { return static_cast<CThemeLayouts&>(*m_system->ThemeLayouts()); }
    void WriteTheme(const FixtureTheme& theme, WStringView folder = kMetal, WStringView file = u"Cfg.thm")
    {
        // A failed ASSERT leaves only this helper; the calling test carries on. The folder must
        // end in a backslash, because the two names are simply joined.
        ASSERT_TRUE(theme.WriteTo(m_root, WString(folder) + WString(file)));
    }

    TempRoot m_root;
    // Not owned: the cache went to the system with the setup, so this must not be used once
    // m_system is reset.
    CImageInfoCache* m_images = nullptr;
    std::unique_ptr<CSystem> m_system;
};

// Every key of a record's field table (numbered keys spelled out) and every set bit.
template <class Record>
void CollectFields(std::vector<std::string>& keys, std::vector<std::uint32_t>& bits)
{
    const auto collect = [&](const auto& field) {
        // A field with a keyFormat stands for an array in the record and adds one key per element.
        // Any other field adds a single key, and its bit if it has one. Array fields contribute no
        // bits here.
        if constexpr (requires { field.keyFormat; }) {
            const Record record{};
            // The element count comes from the array in a default record, so the check follows the
            // record when the array's size changes.
            const std::size_t count = std::size(std::invoke(field.access, record));
            for (std::size_t i = 0; i < count; ++i) {
                char key[96];
                // An explicit number list is used where the numbers are not consecutive, otherwise
                // they count up from first. With first = 1, element 2 gets number 3; a list can
                // instead give element 2 the number 21.
                const int number = field.numbers.empty() ? field.first + int(i) : field.numbers[i];
                std::snprintf(key, sizeof key, field.keyFormat, number);
                keys.emplace_back(key);
            }
        } else {
            keys.emplace_back(field.key);
            if (field.bit != 0)
                bits.push_back(field.bit);
        }
    };
    // The comma fold visits the fields from left to right, so keys come out in table order. The
    // checks by position in KeysAreDistinctAndSetBitsSingle depend on that.
    std::apply([&](const auto&... field) { (collect(field), ...); }, Record::Fields());
}

// Checks what reading and overlaying rely on: two fields with one key would read the same value,
// and two fields sharing a bit could not be told apart when laid over another record.
template <class Record>
void ExpectSoundFieldTable(const char* name)
{
    std::vector<std::string> keys;
    std::vector<std::uint32_t> bits;
    CollectFields<Record>(keys, bits);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << name << ": a key twice";
    // The leading dot joins the field to its node's key, so "Strip" and ".File" make "Strip.File".
    // A lone dot or a trailing dot would leave an empty name part.
    for (const std::string& key : keys)
        EXPECT_TRUE(key.size() > 1 && key[0] == '.' && key.back() != '.') << name << ": " << key;
    std::uint32_t seen = 0;
    for (const std::uint32_t bit : bits) {
        // Clearing the lowest set bit leaves zero only if there was just one: 8 & 7 is 0, but 12 &
        // 11 is 8. Zero would pass as well, but CollectFields leaves it out.
        EXPECT_EQ(bit & (bit - 1), 0u) << name << ": bit " << bit << " is not one bit";
        EXPECT_EQ(seen & bit, 0u) << name << ": bit " << bit << " twice";
        seen |= bit;
    }
}

TEST(FieldTablesTest, KeysAreDistinctAndSetBitsSingle)
{
    ExpectSoundFieldTable<CImageRef>("CImageRef");
    ExpectSoundFieldTable<CFontSpec>("CFontSpec");
    ExpectSoundFieldTable<CTextStyle>("CTextStyle");
    ExpectSoundFieldTable<CButtonStateStyle>("CButtonStateStyle");
    ExpectSoundFieldTable<CButtonHeightStyle>("CButtonHeightStyle");
    ExpectSoundFieldTable<CButtonStyle>("CButtonStyle");
    ExpectSoundFieldTable<CKeypadStyle>("CKeypadStyle");
    ExpectSoundFieldTable<CListStyle>("CListStyle");
    ExpectSoundFieldTable<CDialogLayout>("CDialogLayout");
    ExpectSoundFieldTable<CContentCellLayout>("CContentCellLayout");
    ExpectSoundFieldTable<CErrorPageLayout>("CErrorPageLayout");
    ExpectSoundFieldTable<CMainPageLayout>("CMainPageLayout");
    ExpectSoundFieldTable<CMenuLayout>("CMenuLayout");
    ExpectSoundFieldTable<CKeypadThemeLook>("CKeypadThemeLook");

    std::vector<std::string> keys;
    std::vector<std::uint32_t> bits;
    CollectFields<CContentCellLayout>(keys, bits);
    // Positions 6 to 15 are ten cell texts, numbered by row and column from 11, 12, 21 up to 52.
    // Text21 is therefore element 2 of its array and Text52 element 9.
    EXPECT_EQ(keys[6], ".Text11.Rect");
    EXPECT_EQ(keys[8], ".Text21.Rect");
    EXPECT_EQ(keys[15], ".Text52.Rect");
    EXPECT_EQ(keys.back(), ".Button3.TopLeft");
}

TEST_F(ImageRefTest, FileNamesTakeTheExtensionUnlessTheyHaveOne)
{
    const struct {
        const char* what;
        std::string_view file;
        bool present;
        std::string_view ext;
        WString expected;
        bool bit;
    } rows[] = {
        {"no extension: the ext is appended", "Btn02", true, ".vod", kMetal + u"Btn02.vod", true},
        {"an extension wins over the ext", "Btn02.vod", true, ".jpg", kMetal + u"Btn02.vod", true},
        {"present but empty: no file", "", true, ".vod", u"", false},
        {"missing: no file", "", false, ".vod", u"", false},
    };
    for (const auto& row : rows) {
        FixtureTheme theme;
        // These two keys make the node exist in each row, so the last row tests a missing file
        // name and not a missing node.
        theme.Text("Strip.Ext", row.ext).I32("Strip.Count", 2);
        if (row.present)
            theme.Text("Strip.File", row.file);
        const CompiledTheme compiled(theme);
        const CImageRef ref(Folder::Theme, compiled.Node("Strip"));
        EXPECT_EQ(ref.GetFileName(), row.expected.empty() ? WString() : row.expected) << row.what;
        EXPECT_EQ((ref.setBits & CImageRef::kFileBit) != 0, row.bit) << row.what;
        // The extension's bit tells that the key was read, not that it was used: it is set even
        // where the file name brings its own extension or is empty.
        EXPECT_EQ(ref.setBits & CImageRef::kExtBit, CImageRef::kExtBit) << row.what;
    }
}

TEST_F(ImageRefTest, AMissingNodeReportsFailureAndChangesNothing)
{
    const CompiledTheme compiled(FixtureTheme().I32("Other.Width", 3));
    CImageRef ref;
    // A value other than the default, so that a failed Read which reset the record would be
    // noticed.
    ref.cellCount = 4;
    EXPECT_FALSE(ref.Read(compiled.Node("Strip"), Folder::Theme));
    EXPECT_EQ(ref.cellCount, 4);
    EXPECT_EQ(ref.setBits, 0u);
    // The mask's name is the image's name with an M put before the extension.
    EXPECT_EQ(MaskNameOf(u"\\Images\\StateBtn_Save.vod"), u"\\Images\\StateBtn_SaveM.vod");
}

TEST_F(ImageRefTest, ReadsADottedKeyOfAKeyValueFile)
{
    TempRoot root;
    ASSERT_TRUE(root.MakeFile(kProgram + u"Lang.txt",
                              "Language.07.Image.Width=40\r\nLanguage.07.Image.Count=3\r\n"
                              "Language.07.Image.Rect=1,2,41,22\r\nLanguage.07.Image.File=Flag\r\n"
                              "Language.07.Image.Ext=.vod\r\nLanguage.07.Image.Mask=\r\n"));
    CConfigFile file;
    ASSERT_TRUE(file.Load(Folder::Program, u"Lang.txt"));
    CConfigKey key(file);
    key.Set(u"Language.07.Image");
    CImageRef ref;
    ASSERT_TRUE(ref.Read(key, Folder::Images));
    // The bits are width 1, count 2, rectangle 4, file 8, mask 0x10 and extension 0x20. All but
    // the mask add up to 0x2F.
    EXPECT_EQ(ref.setBits, 0x2Fu);  // no mask: its text is empty
    EXPECT_EQ(ref.cellWidth, 40);
    EXPECT_EQ(ref.cellCount, 3);
    EXPECT_EQ(ref.rect, (RECT{1, 2, 41, 22}));
    EXPECT_EQ(ref.GetFileName(), kProgram + u"Images\\Flag.vod");

    const CConfigKey broken = key.ChildFormat(u"%d");  // a format without its value
    CImageRef untouched;
    EXPECT_FALSE(untouched.Read(broken, Folder::Images));
}

TEST(TextStyleTest, AColourOnlyStyleOverlaysOnlyTheColour)
{
    const CompiledTheme compiled(FixtureTheme()
                                     .U32("Theme.Text.Color", 0x0000FF)
                                     .Rect("Own.Text.Rect", 1, 2, 3, 4)
                                     .U32("Own.Text.Color", 0x00FF00)
                                     .Text("Own.Text.Font.Name", "DejaVu Sans")
                                     .I32("Own.Text.Font.Height", -20)
                                     .U32("Own.Text.Align", 0x1));
    CTextStyle theme;
    ASSERT_TRUE(theme.Read(compiled.Node("Theme.Text")));
    // The font bit is set although the theme gives no font key, while the font's own bits stay 0.
    // The overlay must therefore go into the font field by field; copying it whole would wipe the
    // name and height checked below.
    EXPECT_EQ(theme.setBits, CTextStyle::kColorBit | CTextStyle::kFontBit);
    EXPECT_EQ(theme.font.setBits, 0u);

    CTextStyle own;
    ASSERT_TRUE(own.Read(compiled.Node("Own.Text")));
    // The argument wins: fields set in theme replace those of own, and the others stay.
    own.Overlay(theme);
    EXPECT_EQ(own.color, 0x0000FFu);
    EXPECT_EQ(own.rect, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(own.align, 0x1u);
    EXPECT_EQ(own.font.logFont.lfHeight, -20);
    EXPECT_EQ(platform::FaceName(own.font.logFont), u"DejaVu Sans");

    // A theme font that gives only a weight changes only the weight.
    const CompiledTheme bold(FixtureTheme().I32("T.Font.Weight", 700));
    CTextStyle boldStyle;
    ASSERT_TRUE(boldStyle.Read(bold.Node("T")));
    own.Overlay(boldStyle);
    EXPECT_EQ(own.font.logFont.lfWeight, 700);
    EXPECT_EQ(own.font.logFont.lfHeight, -20);
    // After the overlay the bits are the union of both sides, so the result can itself be laid
    // over another style.
    EXPECT_EQ(own.font.setBits, CFontSpec::kNameBit | CFontSpec::kHeightBit | CFontSpec::kWeightBit);
}

TEST(OverlayTest, EachSetBitCopiesOnlyItsField)
{
    CImageRef theme;
    theme.cellWidth = 1;
    theme.cellCount = 2;
    theme.rect = RECT{1, 1, 2, 2};
    theme.file = u"theme.vod";
    theme.mask = u"themeM.vod";
    theme.ext = u".t";
    // All six bits, from 1 to 0x20, in the order in which fromTheme lists the fields.
    theme.setBits = 0x3F;
    CImageRef own;
    own.cellWidth = 10;
    own.cellCount = 20;
    own.rect = RECT{10, 10, 20, 20};
    own.file = u"own.vod";
    own.mask = u"ownM.vod";
    own.ext = u".o";
    own.setBits = 0;
    // Which fields equal the theme's after laying the theme's field of one bit over `own`.
    const auto fromTheme = [&](const CImageRef& r) {
        return std::array<bool, 6>{r.cellWidth == 1,       r.cellCount == 2,        r.rect == theme.rect,
                                   r.file == u"theme.vod", r.mask == u"themeM.vod", r.ext == u".t"};
    };
    for (std::size_t i = 0; i < 6; ++i) {
        CImageRef source = theme;
        // Each source field holds a value, but only one bit is set. This shows that the overlay
        // goes by the bits and not by whether a field looks filled.
        source.setBits = 1u << i;
        CImageRef target = own;
        target.Overlay(source);
        std::array<bool, 6> expected{};
        expected[i] = true;
        EXPECT_EQ(fromTheme(target), expected) << "bit " << (1u << i);
        EXPECT_EQ(target.setBits, 1u << i);
    }

    // Nested records: a height variant's Pressed bit lays only the set fields of the pressed
    // look's text style over the target's.
    CButtonHeightStyle variant;
    variant.State(ButtonState::Pressed).text.color = 0x00ABCDEF;
    variant.State(ButtonState::Pressed).text.setBits = CTextStyle::kColorBit;
    // A colour passes only if the bit at each level is set: the text's colour bit, the state's
    // text bit and the variant's pressed bit.
    variant.State(ButtonState::Pressed).setBits = CButtonStateStyle::kTextBit;
    // This colour and the size below are given without their bits, so neither may reach the
    // target.
    variant.State(ButtonState::Default).text.color = 0x111111;
    variant.size = SIZE{0, 40};
    variant.setBits = CButtonHeightStyle::kPressedBit;
    CButtonHeightStyle button;
    button.State(ButtonState::Pressed).text.rect = RECT{1, 2, 3, 4};
    button.State(ButtonState::Pressed).text.setBits = CTextStyle::kRectBit;
    button.Overlay(variant);
    const CTextStyle& pressed = button.State(ButtonState::Pressed).text;
    EXPECT_EQ(pressed.color, 0x00ABCDEFu);
    EXPECT_EQ(pressed.rect, (RECT{1, 2, 3, 4}));
    // The rectangle comes from the target and the colour from the variant, so the nested text
    // style carries both bits.
    EXPECT_EQ(pressed.setBits, CTextStyle::kColorBit | CTextStyle::kRectBit);
    EXPECT_EQ(button.State(ButtonState::Default).text.color, 0u);
    EXPECT_EQ(button.size, CButtonHeightStyle::kUnsetSize);
    EXPECT_EQ(button.setBits, CButtonHeightStyle::kPressedBit);
}

TEST(TextStyleTest, DefaultsAndTheTextArea)
{
    const CTextStyle blank;
    EXPECT_EQ(blank.align, 0x100004u);
    EXPECT_EQ(blank.font.logFont.lfCharSet, 1);
    EXPECT_EQ(blank.font.logFont.lfQuality, 3);
    const RECT control{10, 20, 110, 70};
    EXPECT_EQ(blank.GetTextArea(control), control);

    const CompiledTheme compiled(FixtureTheme()
                                     .Rect("Both.Rect", 0, 0, 5, 5)
                                     .Rect("Both.Border.Rect", 4, 3, 2, 1)
                                     .Rect("Only.Rect", 0, 0, 5, 5));
    CTextStyle both;
    ASSERT_TRUE(both.Read(compiled.Node("Both")));
    // A border is an inset from the control's edges and takes precedence over Rect: 10 + 4, 20 +
    // 3, 110 - 2 and 70 - 1 give 14, 23, 108 and 69.
    EXPECT_EQ(both.GetTextArea(control), (RECT{14, 23, 108, 69}));
    CTextStyle only;
    ASSERT_TRUE(only.Read(compiled.Node("Only")));
    // With only a Rect, it is returned as it stands and is not moved to the control's corner at
    // 10, 20.
    EXPECT_EQ(only.GetTextArea(control), (RECT{0, 0, 5, 5}));
}

TEST(FontSpecTest, ALongFaceIsCutTo31ZeroFilledCharacters)
{
    // The face name field of a LOGFONT holds 32 characters including the terminator, so 31 of
    // these 40 can stay.
    const std::string face(40, 'F');
    const CompiledTheme compiled(FixtureTheme().Text("Font.Name", face).U8("Font.Italic", 1).U8("Font.Pitch", 2));
    CFontSpec font;
    ASSERT_TRUE(font.Read(compiled.Node("Font")));
    EXPECT_EQ(platform::FaceName(font.logFont), WString(31, u'F'));
    EXPECT_EQ(font.logFont.lfFaceName[31], u'\0');
    EXPECT_EQ(font.logFont.lfItalic, 1);
    EXPECT_EQ(font.logFont.lfPitchAndFamily, 2);

    // A shorter face read over it leaves nothing of the longer one behind its terminator.
    const CompiledTheme shorter(FixtureTheme().Text("Font.Name", "Ab"));
    ASSERT_TRUE(font.Read(shorter.Node("Font")));
    CFontSpec expected;
    platform::SetFaceName(expected.logFont, u"Ab");
    EXPECT_TRUE(std::equal(std::begin(font.logFont.lfFaceName), std::end(font.logFont.lfFaceName),
                           std::begin(expected.logFont.lfFaceName)));
}

TEST(ButtonStyleTest, SelectByHeightTakesTheHighestVariantThatFits)
{
    const CompiledTheme compiled(FixtureTheme()
                                     .Pair("Button.Btn02.Height.1.Size", 0, 40)
                                     .Pair("Button.Btn02.Height.2.Size", 0, 60)
                                     .U32("Button.Btn02.Height.2.Pressed.Text.Color", 0x123456)
                                     .Pair("Button.Btn03_N.Height.0.Size", 0, 40));
    // Variants 1 and 2 have sizes here; variants 0 and 3 are left unset.
    CButtonStyle twoSizes;
    ASSERT_TRUE(twoSizes.Read(compiled.Node("Button.Btn02")));
    CButtonStyle onlyFirst;
    ASSERT_TRUE(onlyFirst.Read(compiled.Node("Button.Btn03_N")));
    const struct {
        int height;
        const CButtonStyle& style;
        int variant;
    } rows[] = {
        {30, twoSizes, 0},  {50, twoSizes, 1},  {60, twoSizes, 2},    {200, twoSizes, 2},
        {10, onlyFirst, 0}, {60, onlyFirst, 0}, {9999, onlyFirst, 0},
    };
    for (const auto& row : rows) {
        // Comparing addresses proves which variant was chosen even where two have equal contents,
        // and that a reference into the style is returned, not a copy.
        EXPECT_EQ(&row.style.SelectByHeight(row.height), &row.style.heights[std::size_t(row.variant)])
            << "height " << row.height;
    }
    const CButtonHeightStyle& tall = twoSizes.heights[2];
    EXPECT_EQ(tall.State(ButtonState::Pressed).text.color, 0x123456u);
    // The state looks report success even without their nodes.
    EXPECT_EQ(tall.setBits, 0x0Fu);
    EXPECT_EQ(twoSizes.heights[3].size, (SIZE{10000, 10000}));
}

TEST_F(ThemeLayoutsTest, ReadsEveryKindOfRecordFromItsNode)
{
    WriteTheme(FixtureTheme()
                   .Rect("Layout.PageMain01.Content.Text21.Rect", 1, 2, 3, 4)
                   .Pair("Layout.PageMain01.Content.Button52.TopLeft", 5, 6)
                   .Pair("Layout.PageMain01.Content.Button3.TopLeft", 7, 8)
                   .Pair("Layout.PageMain01.Button.Main02.TopLeft", 9, 10)
                   .Text("Layout.PageMain01.Bkgnd.2.Image.File", "Idle.vod")
                   .Pair("Layout.PageError01.Title.StateBtn7.TopLeft", 11, 12)
                   .Pair("Layout.CfgDlg04.Button.Ok.TopLeft", 13, 14)
                   .Rect("Layout.Keypad.Num02.Rect", 15, 16, 17, 18)
                   .I32("Listbox.Listbox03.Item.Offset", 19)
                   .Text("Button.ProgressBtn01.Image.File", "Progress.vod")
                   .Rect("Layout.Menu01.Strip.5.Rect", 20, 21, 22, 23)
                   .Text("Layout.General.WaitCursor.Image.File", "Wait.vod"));
    ASSERT_TRUE(Layouts().Load(u"Metal", u"Cfg.thm"));
    const CThemeLayouts& layouts = ThemeLayouts();
    // The free function goes through the global system, so this also checks that the fixture's
    // instance is the one in use.
    ASSERT_EQ(&layouts, &Layouts());
    // Numbers in most of these keys start at 1 and land one lower in the array: Button3 at 2,
    // StateBtn7 at 6, Strip.5 at 4. Cells count two per row, so row 2, column 1 lands at (2 - 1) *
    // 2 + 0 = 2.
    EXPECT_EQ(layouts.MainPage().content.textRects[2], (RECT{1, 2, 3, 4}));
    EXPECT_EQ(layouts.MainPage().content.cellButtons[9], (POINT{5, 6}));
    EXPECT_EQ(layouts.MainPage().content.buttons[2], (POINT{7, 8}));
    EXPECT_EQ(layouts.MainPage().mainButtons[1], (POINT{9, 10}));
    // Backgrounds are numbered from 0, so here key number and index are the same.
    EXPECT_EQ(layouts.MainPage().backgrounds[2].GetFileName(), kMetal + u"Idle.vod");
    EXPECT_EQ(layouts.ErrorPage().stateButtons[6], (POINT{11, 12}));
    // Dialogs, keypads, lists and buttons are addressed by an index that need not match the number
    // in the name: CfgDlg04 is dialog 10, Num02 is keypad 5 and ProgressBtn01 is button 14.
    // Changing the order behind these indexes would give callers another record.
    EXPECT_EQ(layouts.DialogLayout(10).okTopLeft, (POINT{13, 14}));
    EXPECT_EQ(layouts.KeypadStyle(5).rect, (RECT{15, 16, 17, 18}));
    EXPECT_EQ(layouts.ListStyle(2).itemOffset, 19);
    EXPECT_EQ(layouts.ButtonStyle(14).image.GetFileName(), kMetal + u"Progress.vod");
    EXPECT_EQ(layouts.Menu().stripRects[4], (RECT{20, 21, 22, 23}));
    EXPECT_EQ(layouts.WaitCursor().GetFileName(), kMetal + u"Wait.vod");
    // The fixture names no button style for a list, so the default must hold for each of them,
    // including list 2, whose node was partly read.
    for (int list = 0; list < kListStyleCount; ++list)
        EXPECT_EQ(layouts.ListStyle(list).buttonStyle, 11);
}

TEST_F(ThemeLayoutsTest, TheSameNamesAreReadOnceWhateverTheirCase)
{
    WriteTheme(FixtureTheme().Rect("Layout.Menu01.Content.Rect", 1, 1, 2, 2));
    ASSERT_TRUE(Layouts().Load(u"Metal", u"Cfg.thm"));
    // The file on disk now differs. If either of the next two loads read it again, the rectangle
    // would become 3, 3, 4, 4.
    WriteTheme(FixtureTheme().Rect("Layout.Menu01.Content.Rect", 3, 3, 4, 4));
    ASSERT_TRUE(Layouts().Load(u"Metal", u"Cfg.thm"));
    ASSERT_TRUE(Layouts().Load(u"metal", u"CFG.THM"));
    EXPECT_EQ(Layouts().Menu().contentRect, (RECT{1, 1, 2, 2}));
    // The spelling of the first load is kept; a name that differs only in case does not replace
    // it.
    EXPECT_EQ(Layouts().LoadedThemeName(), u"Metal");
}

TEST_F(ThemeLayoutsTest, ASecondThemeLeavesNothingOfTheFirst)
{
    WriteTheme(FixtureTheme()
                   .Text("Layout.Menu01.Strip.5.Image.File", "Strip5.vod")
                   .Text("Layout.Menu01.Strip.1.Image.File", "Strip1.vod"));
    // Both themes give strip 1, but only the first gives strip 5. A load that merely read over the
    // old records would leave Strip5.vod in place.
    WriteTheme(FixtureTheme().Text("Layout.Menu01.Strip.1.Image.File", "Other1.vod"), kProgram + u"Themes\\Night\\");
    ASSERT_TRUE(Layouts().Load(u"Metal", u"Cfg.thm"));
    ASSERT_EQ(Layouts().Menu().strips[4].GetFileName(), kMetal + u"Strip5.vod");
    ASSERT_TRUE(Layouts().Load(u"Night", u"Cfg.thm"));
    EXPECT_EQ(Layouts().Menu().strips[0].GetFileName(), kProgram + u"Themes\\Night\\Other1.vod");
    // No bits and no file name: the record was reset before the second theme was read, not just
    // given another folder.
    EXPECT_EQ(Layouts().Menu().strips[4].setBits, 0u);
    EXPECT_EQ(Layouts().Menu().strips[4].GetFileName(), u"");
}

TEST_F(ThemeLayoutsTest, AFailedLoadLeavesDefaultsAndKeepsTheNames)
{
    // Values that differ from the defaults are loaded first, so the checks after the failed load
    // show a real reset.
    WriteTheme(FixtureTheme().Rect("Layout.Menu01.Content.Rect", 1, 1, 2, 2).Pair("Button.Btn02.Frame.Size", 3, 4));
    ASSERT_TRUE(Layouts().Load(u"Metal", u"Cfg.thm"));
    EXPECT_FALSE(Layouts().Load(u"Metal", u"Missing.thm"));
    EXPECT_EQ(Layouts().Menu().contentRect, (RECT{}));
    EXPECT_EQ(Layouts().ButtonStyle(0).frameSize, (SIZE{}));
    EXPECT_EQ(Layouts().ListStyle(0).buttonStyle, 11);
    EXPECT_EQ(Layouts().ThemeFile(), u"Missing.thm");
    // A true result here means that the names are the ones already held, not that the records were
    // filled: they are still the defaults from the failed load.
    EXPECT_TRUE(Layouts().Load(u"Metal", u"Missing.thm"));  // the same names: nothing is tried
}

TEST_F(ThemeLayoutsTest, TheLogoComesFromTheProgramFolderElseTheTheme)
{
    WriteTheme(FixtureTheme().Text("Layout.General.MsgBoxIcons.Image.File", "Icons.vod"));
    // No theme key names the logo. It is found by asking the image cache, so adding the image
    // there is enough to make it exist.
    m_images->Add(kMetal + u"Logo.vod", 150, 30);
    ASSERT_TRUE(Layouts().Load(u"Metal", u"Cfg.thm"));
    EXPECT_EQ(Layouts().Logo().GetFileName(), kMetal + u"Logo.vod");
    EXPECT_EQ(Layouts().Logo().GetMaskName(), kMetal + u"LogoM.vod");
    // The image is three cells side by side: 150 / 3 = 50 wide, which gives the cell rectangle 0,
    // 0, 50, 30.
    EXPECT_EQ(Layouts().Logo().cellCount, 3);
    EXPECT_EQ(Layouts().Logo().rect, (RECT{0, 0, 50, 30}));
    // Width, count, rectangle, file and mask: 1 + 2 + 4 + 8 + 0x10. The extension's bit 0x20 stays
    // clear.
    EXPECT_EQ(Layouts().Logo().setBits, 0x1Fu);
    EXPECT_EQ(Layouts().LogoCellSize(), (SIZE{50, 30}));
    EXPECT_EQ(Layouts().MessageBoxIcons().GetFileName(), kMetal + u"Icons.vod");
    // At the left edge and centred in height: (100 - 30) / 2 = 35.
    EXPECT_EQ(m_system->GetLogoPosition(RECT{0, 0, 200, 100}), (POINT{0, 35}));

    m_images->Add(kProgram + u"Logo.vod", 301, 20);
    // A new file name is needed because loading the same names again would be skipped, and the
    // added logo would not be looked for.
    WriteTheme(FixtureTheme(), kMetal, u"Other.thm");
    ASSERT_TRUE(Layouts().Load(u"Metal", u"Other.thm"));
    EXPECT_EQ(Layouts().Logo().GetFileName(), kProgram + u"Logo.vod");
    // The division drops the remainder: 301 / 3 = 100. Both logos exist now, so this also shows
    // that the program folder is asked first.
    EXPECT_EQ(Layouts().Logo().cellWidth, 100);

    CImageRef untouched;
    untouched.cellCount = 7;
    // The cache does not know this image, so its size cannot be had; the call fails and leaves the
    // record as it was.
    EXPECT_FALSE(untouched.LoadByName(Folder::Program, u"Nothing.vod", u"", 3));
    EXPECT_EQ(untouched.cellCount, 7);
}

TEST_F(ThemeLayoutsTest, TheLanguageReadsTheKeypadLooksFromItsTheme)
{
    // The keypad looks are read from a Cfg.thm in the language's own folder, not from the theme
    // loaded by Layouts().
    WriteTheme(FixtureTheme()
                   .Text("Layout.Keypad.Num01.Keys.Layout.File", "Num01.key")
                   .U32("Layout.Keypad.Num01.Keys.Pressed.Text.Color", 0x00AABBCC)
                   .Text("Layout.Keypad.Num01.Bkgnd.Disabled.Image.File", "KeyOff.vod"),
               kProgram + u"Languages\\07\\");
    CTextResources& texts = m_system->Texts();
    (void)texts.SelectLanguage(7);
    // Look gives a general type, and the cast also confirms that the theme's own kind of look was
    // attached. Layout 4 belongs to Num01.
    const auto* look = dynamic_cast<const CKeypadThemeLook*>(texts.KeypadLayout(4).Look());
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->KeyText(ButtonState::Pressed).color, 0x00AABBCCu);
    // The image is looked for in a subfolder named after the current theme, although Cfg.thm
    // itself lies one level higher. "Metal" comes from the folder table set in FoldersTest.
    EXPECT_EQ(look->Background(ButtonState::Disabled).GetFileName(), kProgram + u"Languages\\07\\Metal\\KeyOff.vod");
    EXPECT_EQ(texts.KeypadLayout(0).Look(), nullptr);  // no node: the look stays as it was
}

}  // namespace
