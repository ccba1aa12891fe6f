#pragma once

// Building firmware images of the scanner controller for tests and trials (the layout is
// updater/FirmwareImage.h): serial images with their identity texts, UDP images with the
// version table, the texts and each region's word sum set to the image check constant by one
// correction word (the region's last word), and ".tavo" archives holding an image as their first
// entry. The filler bytes come from a seed, so two images of one seed are equal.

#include "updater/FirmwareImage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fwgen {

using Image = std::vector<std::uint8_t>;

struct SerialIdentity {
    std::string vendor;   // at most 8 bytes
    std::string product;  // at most 16
    std::string version;  // at most 4
};

struct UdpIdentity {
    std::array<std::array<std::uint32_t, 3>, firmware::kComponentCount> versions{};
    std::string vendor;   // at most 16 bytes
    std::string product;  // at most 16
};

Image SerialImage(const SerialIdentity& identity, std::uint32_t seed = 1);
Image UdpImage(const UdpIdentity& identity, std::uint32_t seed = 1);

// Sets the correction word of every region, so that each region's word sum is the constant again
// (after a change of the image's bytes).
void SealRegions(Image& image);

// Writes the image to the host path as a raw file; false on failure.
bool WriteRaw(const std::string& hostPath, const Image& image);
// Writes a ".tavo" archive whose entries are the images in order (the first is the one flashed),
// named "<n>.bin"; false on failure.
bool WriteTavo(const std::string& hostPath, const std::vector<Image>& images);

// The command line tool: "fwgen serial|udp [options] OUTPUT"; 0 on success, 2 on a usage error
// (the message in `error`), 1 when the output cannot be written.
int RunFwgen(const std::vector<std::string>& arguments, std::string& error);

}  // namespace fwgen
