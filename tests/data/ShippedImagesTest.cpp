// The shipped pictures in the built root: every PNG source comes back from its ".vod" (and mask)
// with the same 5-bit pixels, and every picture that the theme, the content-identifier table and
// the program's fixed names ask for is there in the size its use needs.

#include "data/ShippedData.h"

#include "core/ContentIdTable.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/files/VodImage.h"
#include "platform/text/Encoding.h"
#include "support/ShippedRoot.h"
#include "tools/source/CSourceText.h"
#include "tools/vodenc/PngPicture.h"
#include "tools/vodenc/VodEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

// Compares the picture sources and the names used by the program with the ".vod" files of the
// built root. One test walks the PNG sources and compares pixels; the others start from a table, a
// theme or a fixed list and check that the files decode and have the right size. The size tests
// share SizeOf and CheckStrip, which append to a string of faults instead of failing at once, so
// that one run lists all the bad pictures they meet. Each of these tests ends by expecting that
// string to be empty.
std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The program's folder on the device, as a path below the built root on the host.
fs::path ProgramFolder() { return fs::path(ShippedRoot::BuiltRootPath()) / "NandFlash" / "Brindlewick"; }

// A missing, empty or undecodable file gives nullopt, so callers needn't tell these cases apart.
std::optional<vod::VodPicture> ReadVod(const fs::path& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    if (bytes.empty()) {
        return std::nullopt;
    }
    return vod::DecodeVodFile(bytes, std::uint64_t(1) << 28);
}

// The visible pixels of a decoded picture, row by row (the padding pixel of odd rows dropped).
std::vector<std::uint16_t> Visible(const vod::VodPicture& picture)
{
    std::vector<std::uint16_t> pixels;
    // Pixels take two bytes, so this is the stored row length in pixels, padding included. A
    // picture 5 pixels wide with 12 bytes per row has rows of 6: row 1 starts at pixel 6, and
    // pixels 6 to 10 are copied.
    const std::size_t row = picture.header.bytesPerRow / 2;
    for (std::uint32_t y = 0; y < picture.header.height; ++y) {
        pixels.insert(pixels.end(), picture.pixels.begin() + std::ptrdiff_t(y * row),
                      picture.pixels.begin() + std::ptrdiff_t(y * row + picture.header.width));
    }
    return pixels;
}

// Paths in messages are relative to the built root, which keeps them short and the same on each
// machine.
std::string Describe(const fs::path& path) { return fs::relative(path, ShippedRoot::BuiltRootPath()).string(); }

// The pictures shipped with a mask of their own ("<name>M.vod"), as data/CMakeLists.txt lists them.
constexpr const char* kOwnMasks =
    "Logo|CidBtn_Null|CidBtn_Wait|List_Buttons|MenuBtn_UserLogInOut|PicBtn_.*|StateBtn_.*|Wait_Bkgnd|Btn04|TextBtn01.*|"
    "ErrPageBtn_.*|MaintenanceSymbols|User_Symbols|MsgBoxIcons|WaitCursor|LanguageBadges|WFInfoMode.*";

TEST(ShippedImagesTest, EveryPngComesBackFromItsVodWithTheSamePixels)
{
    const fs::path sources = fs::path(BW_SOURCE_DIR) / "data" / "images";
    // The group is needed because "|" binds weaker than the anchors: without it "^" would belong
    // to the first name only and "$" to the last.
    const std::regex ownMask("^(" + std::string(kOwnMasks) + ")$");
    // The tiles that the content-identifier table draws with the shared masks.
    const std::regex sharedMask("^(CidBtn_|MenuBtn_).*");
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        // The folders below "images" mirror those of the program folder: "Themes/Metal/Logo.png"
        // is looked up as "Themes/Metal/Logo.vod", with "LogoM.vod" as its mask.
        const fs::path relative = fs::relative(entry.path(), sources);
        const std::string folder = relative.parent_path().string();
        const std::string name = relative.stem().string();
        fs::path image = ProgramFolder() / folder / (name + ".vod");
        fs::path mask;
        // The "Updater" folder has no counterpart in the program folder. Only its background is
        // checked, against the "Bkgnd.vod" that lies directly in the program folder.
        if (folder == "Updater") {
            if (name != "Bkgnd") {
                continue;  // embedded by the Updater's own build
            }
            image = ProgramFolder() / "Bkgnd.vod";
        } else if (name.size() > 5 && name.compare(name.size() - 5, 5, "_Mask") == 0) {
            // A source named "..._Mask" supplies a mask only: its ".vod" is compared with the mask
            // pixels, and the empty image path makes the loop below skip the image. The length
            // test keeps the start position of compare from wrapping below zero.
            mask = image;
            image.clear();
        } else if (std::regex_match(name, ownMask)) {
            // This is tested before the shared masks matter, so "CidBtn_Null", which fits both
            // patterns, is held to a mask of its own.
            mask = ProgramFolder() / folder / (name + "M.vod");
        }
        SCOPED_TRACE(relative.string());
        std::string error;
        const std::optional<vodenc::RgbaPicture> png = vodenc::DecodePng(ReadBytes(entry.path()), error);
        // A fatal check, because the picture is dereferenced from here on; the first PNG that
        // can't be decoded ends the test.
        ASSERT_TRUE(png.has_value()) << error;
        const vodenc::ImageAndMask expected = vodenc::SplitRgba(png->rgba, true);
        // What is left here has neither a mask of its own nor a shared one, nor does it come from
        // the Updater, so it has to be opaque throughout.
        if (mask.empty() && folder != "Updater" && !std::regex_match(name, sharedMask)) {
            // Drawn without a mask, its transparent pixels would show black (rounded corners, the
            // space around a symbol).
            EXPECT_EQ(std::count(expected.mask.begin(), expected.mask.end(), std::uint16_t(0x7FFF)), 0)
                << "transparent pixels but no mask of its own";
        }
        // Up to two files per source, each with the pixels it has to hold; an empty path stands
        // for a file that this source doesn't produce.
        for (const auto& [path, pixels] : {std::pair(image, &expected.image), std::pair(mask, &expected.mask)}) {
            if (path.empty()) {
                continue;
            }
            const std::optional<vod::VodPicture> picture = ReadVod(path);
            ASSERT_TRUE(picture.has_value()) << Describe(path) << " is missing or unsound";
            EXPECT_EQ(picture->header.width, png->width) << Describe(path);
            EXPECT_EQ(picture->header.height, png->height) << Describe(path);
            // The comparison also covers the number of pixels. Inside EXPECT_TRUE a failure names
            // the file instead of printing both pixel arrays.
            EXPECT_TRUE(Visible(*picture) == *pixels) << Describe(path) << " decodes to other pixels";
        }
        ++checked;
    }
    // Guards against a pass that compared next to nothing, for example because the source folder
    // was empty. Skipped Updater pictures don't count.
    EXPECT_GT(checked, 200);
}

struct Size {
    std::uint32_t width = 0, height = 0;
};

// The size of a shipped picture, or a failure naming it.
std::optional<Size> SizeOf(const fs::path& path, std::string& faults)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    const std::optional<vod::VodHeader> header = vod::ReadVodHeader(bytes);
    // The header alone isn't enough: the whole picture has to decode before its size is given out,
    // so a file with a good header and damaged pixels is a fault too.
    if (!header || !ReadVod(path)) {
        faults += "\n  " + Describe(path) + " is missing or does not decode";
        return std::nullopt;
    }
    return Size{header->width, header->height};
}

// A strip: its cells divide its width, and its mask (when it has one) is as large as it.
void CheckStrip(const fs::path& image, const fs::path& mask, int cells, std::string& faults)
{
    // SizeOf has already noted the fault, so there is nothing more to compare.
    const std::optional<Size> size = SizeOf(image, faults);
    if (!size) {
        return;
    }
    // A width of 192 with 4 cells passes with 48 pixels each; 190 leaves a remainder of 2 and is a
    // fault. A cell count of 0 or less skips the test, which also avoids a division by zero.
    if (cells > 0 && size->width % std::uint32_t(cells) != 0) {
        faults += "\n  " + Describe(image) + ": width " + std::to_string(size->width) + " is no multiple of " +
                  std::to_string(cells) + " cells";
    }
    if (!mask.empty()) {
        // A mask that can't be read is noted by SizeOf; the sizes are compared only when both are
        // known.
        const std::optional<Size> maskSize = SizeOf(mask, faults);
        if (maskSize && (maskSize->width != size->width || maskSize->height != size->height)) {
            faults += "\n  " + Describe(mask) + " differs in size from " + Describe(image);
        }
    }
}

// Accepts names with or without the extension: "Logo" and "Logo.vod" both give "Logo.vod". The
// comparison is case-sensitive, so "Logo.VOD" would become "Logo.VOD.vod".
fs::path WithExtension(const fs::path& folder, const std::string& name)
{
    return folder / (name.size() > 4 && name.compare(name.size() - 4, 4, ".vod") == 0 ? name : name + ".vod");
}

TEST(ShippedImagesTest, EveryPictureOfTheContentIdentifierTableIsThere)
{
    const fs::path theme = ProgramFolder() / "Themes" / "Metal";
    std::string faults;
    for (int i = 0; i < GetContentIdCount(); ++i) {
        const ContentIdInfo* row = GetContentIdByIndex(i);
        // Rows that name no image have nothing to look up.
        if (row->image == nullptr) {
            continue;
        }
        const fs::path mask =
            row->maskImage != nullptr ? WithExtension(theme, platform::WideToUtf8(row->maskImage)) : fs::path();
        // An empty mask path tells CheckStrip that the row has no mask, so only the image and its
        // cells are checked.
        CheckStrip(WithExtension(theme, platform::WideToUtf8(row->image)), mask, row->cellCount, faults);
    }
    EXPECT_TRUE(faults.empty()) << "pictures of the content-identifier table:" << faults;
}

// Holds the compiled theme and the faults found in it. Check adds to m_faults and doesn't fail the
// test itself, so a test that uses it has to look at m_faults at the end. If the theme can't be
// loaded, the fatal check in SetUp keeps the test body from running.
class ShippedThemePicturesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shipped::LoadTheme(m_theme, "Themes/Metal/Cfg.thm")); }

    // The picture of an image strip node, checked against the size its user needs (0: any).
    void Check(const std::string& key, std::uint32_t cellWidth, std::uint32_t cellHeight)
    {
        const CThemeNode node(m_theme, key);
        WString file;
        // A node without ".Count" is taken as a single cell, so the starting value matters.
        std::int32_t count = 1;
        (void)node.GetInt(".Count", count);
        if (!node.GetText(".File", file)) {
            m_faults += "\n  " + key + " names no file";
            return;
        }
        const fs::path path = WithExtension(ProgramFolder() / "Themes" / "Metal", platform::WideToUtf8(file));
        WString mask;
        // GetText in the condition also fills the mask name, which the first branch then uses; a
        // node without ".Mask" passes an empty path.
        CheckStrip(path,
                   node.GetText(".Mask", mask)
                       ? WithExtension(ProgramFolder() / "Themes" / "Metal", platform::WideToUtf8(mask))
                       : fs::path(),
                   count, m_faults);
        // CheckStrip doesn't hand back the size it read, so it is read once more for the
        // comparison with the use.
        const std::optional<Size> size = SizeOf(path, m_faults);
        if (!size || count <= 0) {
            return;
        }
        // Cells lie side by side, so only the width is divided: a strip of 384 x 44 with a count
        // of 4 has cells of 96 x 44. The count was tested above because it is the divisor.
        const std::uint32_t width = size->width / std::uint32_t(count);
        if ((cellWidth != 0 && width != cellWidth) || (cellHeight != 0 && size->height != cellHeight)) {
            m_faults += "\n  " + key + ": cells of " + std::to_string(width) + " x " + std::to_string(size->height) +
                        ", its use needs " + std::to_string(cellWidth) + " x " + std::to_string(cellHeight);
        }
    }

    CThemeDb m_theme;
    std::string m_faults;
};

TEST_F(ShippedThemePicturesTest, EveryPictureOfTheThemeFitsItsUse)
{
    // Every strip that names a file, at the size of its rectangle when it gives one.
    for (const auto& entry : fs::directory_iterator(fs::path(BW_SOURCE_DIR) / "data" / "themes" / "Metal")) {
        std::string error;
        const std::optional<CSourceText> source = CSourceText::ReadFile(entry.path().string(), error);
        ASSERT_TRUE(source.has_value()) << error;
        for (const SourceLine& line : source->Lines()) {
            const std::string key(line.key);
            // ".Image.File" is 11 characters long; a shorter key is dropped first, since the start
            // position for compare would wrap around.
            if (key.size() < 11 || key.compare(key.size() - 11, 11, ".Image.File") != 0) {
                continue;
            }
            // Cuts off the 5 characters of ".File", leaving the node that ".Rect", ".Count" and
            // ".Mask" belong to: "Layout.Menu01.Bkgnd.Image.File" becomes
            // "Layout.Menu01.Bkgnd.Image".
            const std::string strip = key.substr(0, key.size() - 5);
            struct {
                std::int32_t left = 0, top = 0, right = 0, bottom = 0;
            } rect;
            // The keys come from the theme's source, but the values are read from the compiled
            // theme. Right and bottom are exclusive: left 10 and right 134 ask for a cell 124
            // wide.
            if (CThemeNode(m_theme, strip).GetRect(".Rect", rect)) {
                Check(strip, std::uint32_t(rect.right - rect.left), std::uint32_t(rect.bottom - rect.top));
            } else {
                Check(strip, 0, 0);
            }
        }
    }
    // Backgrounds cover the whole screen, so that no page lies invisible over another.
    for (const char* background :
         {"Layout.PageMain01.Bkgnd.0.Image", "Layout.PageMain01.Bkgnd.1.Image", "Layout.PageMain01.Bkgnd.2.Image",
          "Layout.PageError01.Bkgnd.Image", "Layout.Menu01.Bkgnd.Image", "Layout.PageWait01.Bkgnd.Image",
          "Layout.CfgDlg.MsgBox.Default.Bkgnd.Image", "Layout.CfgDlg.MsgBox.Error.Bkgnd.Image",
          "Layout.CfgDlg01.Bkgnd.Image", "Layout.CfgDlg02_01.Bkgnd.Image", "Layout.CfgDlg02_02.Bkgnd.Image",
          "Layout.CfgDlg02_03.Bkgnd.Image", "Layout.CfgDlg03_01.Bkgnd.Image", "Layout.CfgDlg03_02.Bkgnd.Image",
          "Layout.CfgDlg03_03.Bkgnd.Image", "Layout.CfgDlg03_04.Bkgnd.Image", "Layout.CfgDlg03_05.Bkgnd.Image",
          "Layout.CfgDlg03_06.Bkgnd.Image", "Layout.CfgDlg04.Bkgnd.Image"}) {
        Check(background, 640, 480);
    }
    for (int strip = 1; strip <= 5; ++strip) {
        Check("Layout.Menu01.Content." + std::to_string(strip) + ".Image", 640, 280);
        Check("Layout.Menu01.Strip." + std::to_string(strip) + ".Image", 124, 44);
    }
    for (int n = 1; n <= 5; ++n) {
        const std::string list = "Listbox.Listbox0" + std::to_string(n);
        // A list's background has to match the list's own ".Size". As Check takes 0 for any size,
        // a 0 there leaves that side unchecked.
        const auto [width, height] = CThemeNode(m_theme, list).GetPair(".Size");
        Check(list + ".Bkgnd.Image", std::uint32_t(width), std::uint32_t(height));
        Check(list + ".Btn.Image", 48, 48);
    }
    // These have no fixed cell size, but must still name a file that decodes, divides into its
    // cells and agrees with its mask.
    Check("Layout.General.MsgBoxIcons.Image", 0, 0);
    Check("Layout.General.WaitCursor.Image", 0, 0);
    EXPECT_TRUE(m_faults.empty()) << "pictures of the theme:" << m_faults;
}

TEST(ShippedImagesTest, TheProgramsFixedPicturesAreThere)
{
    std::string faults;
    const fs::path program = ProgramFolder();
    CheckStrip(program / "Themes" / "Metal" / "Logo.vod", program / "Themes" / "Metal" / "LogoM.vod", 3, faults);
    for (const fs::path& screen :
         {program / "Images" / "SplashScreen.vod", program / "Images" / "ReBootBkgnd.vod", program / "Bkgnd.vod",
          fs::path(ShippedRoot::BuiltRootPath()) / "Windows" / "Bkgnd.vod",
          fs::path(ShippedRoot::BuiltRootPath()) / "Windows" / "Images" / "ReBootBkgnd.vod"}) {
        // An unreadable screen is already noted by SizeOf; the test below adds only those of the
        // wrong size.
        const std::optional<Size> size = SizeOf(screen, faults);
        if (size && (size->width != 640 || size->height != 480)) {
            faults += "\n  " + Describe(screen) + " does not cover the screen";
        }
    }
    // Two cells (normal, selected) per language of "Settings.txt".
    CheckStrip(program / "Images" / "LanguageBadges.vod", fs::path(), 4, faults);
    // An error picture for every code that a language describes, and 0_0.
    std::set<std::string> codes = {"0"};
    // The codes of all languages go into one set, so a code described in several languages has its
    // picture checked once.
    for (const std::string& language : shipped::kLanguages) {
        CLanguageDb db;
        ASSERT_TRUE(shipped::LoadLanguage(db, "Languages/" + language + "/Cfg.lng"));
        const std::regex described("@ErrorCode\\.([0-9]+)\\.Desc");
        for (std::int32_t i = 0; i < db.Count(); ++i) {
            std::smatch match;
            // The match refers to characters of this string, so it needs a name that lives until
            // match[1] has been copied into the set.
            const std::string key = platform::WideToUtf8(*db.KeyAt(i));
            // The whole key has to match: "@ErrorCode.12.Desc" gives "12" and so asks for
            // "Errors/12_0.vod", while a key with anything after ".Desc" is passed over.
            if (std::regex_match(key, match, described)) {
                codes.insert(match[1]);
            }
        }
    }
    // If the keys were renamed, the pattern would find nothing and only code 0 would be checked;
    // this makes such a change fail.
    EXPECT_GT(codes.size(), 10u);
    for (const std::string& code : codes) {
        (void)SizeOf(program / "Errors" / (code + "_0.vod"), faults);
    }
    EXPECT_TRUE(faults.empty()) << "fixed pictures:" << faults;
}

TEST(ShippedImagesTest, EveryKeypadPictureHasTheKeypadsSize)
{
    std::string faults;
    CThemeDb theme;
    ASSERT_TRUE(shipped::LoadTheme(theme, "Themes/Metal/Cfg.thm"));
    for (const std::string& language : shipped::kLanguages) {
        // Two themes take part: the main one gives each keypad's rectangle, and the language's own
        // one names the pictures, under the same node names.
        CThemeDb keypads;
        ASSERT_TRUE(shipped::LoadTheme(keypads, "Languages/" + language + "/Cfg.thm"));
        for (const char* name : {"Alpha01", "Alpha02", "AlphaKey", "AlphaPath", "Num01", "Num02"}) {
            struct {
                std::int32_t left = 0, top = 0, right = 0, bottom = 0;
            } rect;
            ASSERT_TRUE(CThemeNode(theme, std::string("Layout.Keypad.") + name).GetRect(".Rect", rect));
            const CThemeNode node(keypads, std::string("Layout.Keypad.") + name);
            for (const char* look :
                 {".Bkgnd.Default.Image.File", ".Bkgnd.Pressed.Image.File", ".Bkgnd.Disabled.Image.File"}) {
                WString file;
                if (!node.GetText(look, file)) {
                    faults += "\n  " + language + " " + name + look + " is missing";
                    continue;
                }
                // The name is used as it stands, without WithExtension, so the language's theme
                // has to give it with its extension.
                const fs::path path = ProgramFolder() / "Languages" / language / "Metal" / platform::WideToUtf8(file);
                const std::optional<Size> size = SizeOf(path, faults);
                // One rectangle applies to all three looks, so a pressed or disabled picture of
                // another size than the default one is a fault.
                if (size && (size->width != std::uint32_t(rect.right - rect.left) ||
                             size->height != std::uint32_t(rect.bottom - rect.top))) {
                    faults += "\n  " + Describe(path) + " is not as large as the keypad";
                }
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << "keypad pictures:" << faults;
}

}  // namespace
