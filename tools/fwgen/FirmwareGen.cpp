/*
 * Makes firmware images of two kinds from identity texts and versions, over noise that depends
 * only on a seed, so equal arguments give equal images. The builders lay the noise first and write
 * the identity over it; a UDP image is sealed last, since each region's closing word depends on
 * the region's other content. RunFwgen reads the command line, builds one image and writes it raw
 * or as a zip archive.
 */
#include "tools/fwgen/FirmwareGen.h"

#include <zip.h>

#include <charconv>
#include <cstring>
#include <fstream>

namespace fwgen {

namespace {

void Fill(Image& image, std::uint32_t seed)
{
    std::uint32_t x = seed * 2654435761u + 12345u;
    for (std::uint8_t& byte : image) {
        // A linear congruential generator in wrapping 32-bit arithmetic. Its lowest bits repeat
        // with very short periods, so the byte is taken from bits 16 to 23.
        x = x * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(x >> 16);
    }
}

void PutText(Image& image, const firmware::TextField& field, const std::string& text)
{
    // Clearing the whole field removes the noise behind a short text. A longer text is cut, and
    // one that fills the field has no closing zero.
    std::memset(image.data() + field.offset, 0, field.length);
    std::memcpy(image.data() + field.offset, text.data(), std::min(text.size(), field.length));
}

void PutWord(Image& image, std::size_t offset, std::uint32_t value)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int k = 0; k < 4; ++k)
        image[offset + std::size_t(k)] = static_cast<std::uint8_t>(value >> (8 * k));
}

bool ParseNumber(std::string_view text, std::uint32_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects left-over text, as in "12x"; empty, negative and too large numbers
    // already fail in from_chars.
    return ec == std::errc() && end == text.data() + text.size();
}

// "a.b.c"
bool ParseVersion(std::string_view text, std::array<std::uint32_t, 3>& version)
{
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t dot = k < 2 ? text.find('.') : text.size();
        if (dot == std::string_view::npos || !ParseNumber(text.substr(0, dot), version[k]))
            return false;
        text = k < 2 ? text.substr(dot + 1) : std::string_view();
    }
    return true;
}

}  // namespace

Image SerialImage(const SerialIdentity& identity, std::uint32_t seed)
{
    Image image(firmware::kSerialImageSize);
    Fill(image, seed);
    PutText(image, firmware::kSerialVendor, identity.vendor);
    PutText(image, firmware::kSerialProduct, identity.product);
    PutText(image, firmware::kSerialVersion, identity.version);
    return image;
}

Image UdpImage(const UdpIdentity& identity, std::uint32_t seed)
{
    Image image(firmware::kUdpImageSize);
    Fill(image, seed);
    const firmware::Region& table = firmware::kUdpRegions[firmware::kVersionRegion];
    std::memset(image.data() + table.from, 0, table.to - table.from);
    // Three words of 4 bytes make 12 per component: the middle number of component 2 lies 24 + 4 =
    // 28 bytes after the table's offset.
    for (std::size_t c = 0; c < firmware::kComponentCount; ++c)
        for (std::size_t k = 0; k < 3; ++k)
            PutWord(image, firmware::kVersionTableOffset + c * 12 + k * 4, identity.versions[c][k]);
    PutText(image, firmware::kUdpVendor, identity.vendor);
    PutText(image, firmware::kUdpProduct, identity.product);
    SealRegions(image);
    return image;
}

void SealRegions(Image& image)
{
    for (const firmware::Region& region : firmware::kUdpRegions) {
        const std::size_t last = region.to - 4;
        // Clearing the word first keeps its old content out of the sum. With a constant of 100 and
        // a sum of 30 it becomes 70; a sum above the constant wraps around in 32 bits.
        PutWord(image, last, 0);
        PutWord(image, last, firmware::kImageCheckConstant - firmware::RegionWordSum(image, region));
    }
}

bool WriteRaw(const std::string& hostPath, const Image& image)
{
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    return bool(out);
}

bool WriteTavo(const std::string& hostPath, const std::vector<Image>& images)
{
    zipFile zf = zipOpen64(hostPath.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr)
        return false;
    bool ok = true;
    for (std::size_t n = 0; n < images.size(); ++n) {
        zip_fileinfo info{};
        // A fixed date, with the month left at 0 for January, keeps the archive from varying with
        // the time of the run.
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mday = 1;
        const std::string name = std::to_string(n) + ".bin";
        // After a first failure ok skips the remaining calls, but zipClose below still runs to
        // release the archive.
        ok = ok && zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 1) == ZIP_OK;
        ok = ok &&
             (images[n].empty() || zipWriteInFileInZip(zf, images[n].data(), unsigned(images[n].size())) == ZIP_OK);
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

int RunFwgen(const std::vector<std::string>& arguments, std::string& error)
{
    const std::string usage = "usage: fwgen serial [--vendor V] [--product P] [--version X] [--seed N] OUTPUT\n"
                              "       fwgen udp [--vendor V] [--product P] [--component N=a.b.c]... [--seed N] OUTPUT\n"
                              "OUTPUT ending in .tavo is written as an archive holding the image.";
    if (arguments.size() < 2 || (arguments[0] != "serial" && arguments[0] != "udp")) {
        error = usage;
        return 2;
    }
    const bool serial = arguments[0] == "serial";
    SerialIdentity serialIdentity{"SIMCTL", "SIMSCAN", "0100"};
    UdpIdentity udpIdentity;
    udpIdentity.vendor = "SIMCTL";
    udpIdentity.product = "SIMSCAN";
    std::uint32_t seed = 1;
    std::string output;
    for (std::size_t k = 1; k < arguments.size(); ++k) {
        const std::string& a = arguments[k];
        const bool hasValue = k + 1 < arguments.size();
        if (a == "--vendor" && hasValue) {
            (serial ? serialIdentity.vendor : udpIdentity.vendor) = arguments[++k];
        } else if (a == "--product" && hasValue) {
            (serial ? serialIdentity.product : udpIdentity.product) = arguments[++k];
        } else if (a == "--version" && hasValue && serial) {
            serialIdentity.version = arguments[++k];
        } else if (a == "--seed" && hasValue) {
            if (!ParseNumber(arguments[++k], seed)) {
                error = "fwgen: --seed takes a number";
                return 2;
            }
        } else if (a == "--component" && hasValue && !serial) {
            const std::string& spec = arguments[++k];
            const std::size_t eq = spec.find('=');
            std::uint32_t component = 0;
            std::array<std::uint32_t, 3> version{};
            // The range is tested before the number serves as an index. Naming a component twice
            // keeps the later version.
            if (eq == std::string::npos || !ParseNumber(std::string_view(spec).substr(0, eq), component) ||
                component >= firmware::kComponentCount ||
                !ParseVersion(std::string_view(spec).substr(eq + 1), version)) {
                error = "fwgen: --component takes N=a.b.c with N from 0 to 8, not '" + spec + "'";
                return 2;
            }
            udpIdentity.versions[component] = version;
        } else if (!a.starts_with("--") && output.empty() && k + 1 == arguments.size()) {
            // Taken only from the last argument and without leading dashes, so an option lacking
            // its value ends in the error below.
            output = a;
        } else {
            error = "fwgen: unknown or incomplete argument '" + a + "'\n" + usage;
            return 2;
        }
    }
    // Reached when the last argument was used up as an option's value, as in "serial --seed 3".
    if (output.empty()) {
        error = usage;
        return 2;
    }
    const Image image = serial ? SerialImage(serialIdentity, seed) : UdpImage(udpIdentity, seed);
    const bool tavo = output.size() > 5 && output.ends_with(".tavo");
    if (!(tavo ? WriteTavo(output, {image}) : WriteRaw(output, image))) {
        error = "fwgen: cannot write " + output;
        return 1;
    }
    return 0;
}

}  // namespace fwgen
