/*
 * Makes small 16-bit pictures and masks in memory and stores them as encoded files under a test's
 * storage root. Flat allocates the pixels for the strip and mask builders, which then overwrite
 * parts of them row by row. The write functions encode a picture and hand the bytes to the root as
 * text.
 */
#include "support/ImageFixture.h"

#include "support/TempRoot.h"
#include "tools/vodenc/VodEncoder.h"

namespace image_fixture {

Picture Flat(int width, int height, Pixel colour)
{
    return Picture{width, height, std::vector<Pixel>(std::size_t(width) * std::size_t(height), colour)};
}

Picture FlatStrip(int cellWidth, int height, std::initializer_list<Pixel> colours)
{
    const int width = cellWidth * int(colours.size());
    Picture strip = Flat(width, height, kBlack);
    for (int y = 0; y < height; ++y) {
        // x runs on across the cells: with cellWidth 50 the second colour fills columns 50 to 99.
        int x = 0;
        for (const Pixel colour : colours) {
            for (int i = 0; i < cellWidth; ++i, ++x) {
                strip.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = colour;
            }
        }
    }
    return strip;
}

Picture InsetMask(int width, int height, int inset)
{
    Picture mask = Flat(width, height, kWhite);
    // For 100 x 40 and inset 4 this clears columns 4 to 95 and rows 4 to 35; an inset of 20 or
    // more would clear nothing.
    for (int y = inset; y < height - inset; ++y) {
        for (int x = inset; x < width - inset; ++x) {
            mask.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 0;
        }
    }
    return mask;
}

Picture Cutout(Picture image, const Picture& mask)
{
    for (std::size_t i = 0; i < image.pixels.size() && i < mask.pixels.size(); ++i) {
        if (mask.pixels[i] != 0) {
            image.pixels[i] = 0;
        }
    }
    return image;
}

std::vector<std::uint8_t> EncodeVod(const Picture& picture)
{
    return vodenc::EncodeVod(std::uint32_t(picture.width), std::uint32_t(picture.height), picture.pixels);
}

std::string_view AsText(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

WString MaskName(WStringView imageName)
{
    // A name shorter than four characters gets cut 0, so the M goes in front.
    const std::size_t cut = imageName.size() >= 4 ? imageName.size() - 4 : 0;
    WString name(imageName.substr(0, cut));
    name += u'M';
    name += imageName.substr(cut);
    return name;
}

bool WriteVod(const TempRoot& root, WStringView panelPath, const Picture& picture)
{
    // The encoded bytes are a temporary that lives until MakeFile returns, which keeps the view
    // valid during the call.
    return root.MakeFile(panelPath, AsText(EncodeVod(picture)));
}

bool WriteVodWithMask(const TempRoot& root, WStringView panelPath, const Picture& image, const Picture& mask)
{
    return WriteVod(root, panelPath, image) && WriteVod(root, MaskName(panelPath), mask);
}

}  // namespace image_fixture
