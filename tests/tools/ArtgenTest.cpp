// artgen: a keypad picture drawn from its key set has the keypad's size, and a wrong line of the
// artwork is named with its position while the other lines are still drawn.

#include "tests/tools/DataCompilers.h"
#include "tools/artgen/ArtgenTool.h"
#include "tools/vodenc/PngPicture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace datatest;

namespace {

const std::string kFonts = std::string(BW_BINARY_DIR) + "/root/NandFlash/Brindlewick/Fonts";

TEST(Artgen, DrawsEveryGoodLineAndNamesTheWrongOnes)
{
    HostFolder folder;
    folder.Write("Num.keys", "Size = 150 60\nOne = 0 0 70 58 0 0x01 1\nBack = 75 0 145 58 0 0x29 8\n");
    const std::string artwork = folder.Write("artwork.txt", "Keys = keypad Num.keys pressed\n"
                                                            "Bad = wobble 3\n"
                                                            "Sub/Tile = tile 56 ▶ ■\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunArtgen({"--fonts", kFonts, artwork}, out, err), 1);
    EXPECT_NE(err.str().find(artwork + ":2: unknown kind 'wobble'"), std::string::npos) << err.str();

    std::string error;
    const std::optional<vodenc::RgbaPicture> keys = vodenc::DecodePng(HostFolder::Read(folder.Path("Keys.png")), error);
    ASSERT_TRUE(keys.has_value()) << error;
    EXPECT_EQ(keys->width, 150u);
    EXPECT_EQ(keys->height, 60u);
    // Two glyphs of three looks each; the corners of the rounded tiles stay transparent.
    const std::optional<vodenc::RgbaPicture> tile =
        vodenc::DecodePng(HostFolder::Read(folder.Path("Sub/Tile.png")), error);
    ASSERT_TRUE(tile.has_value()) << error;
    EXPECT_EQ(tile->width, 6u * 56u);
    EXPECT_EQ(tile->rgba[3], 0);
    EXPECT_EQ(tile->rgba[(28 * tile->width + 28) * 4 + 3], 255);

    EXPECT_EQ(RunArtgen({"--fonts", folder.Path("nofonts"), artwork}, out, err), 2);
}

}  // namespace
