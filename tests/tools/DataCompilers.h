#pragma once

// Helpers of the data-compiler tests: compile small sources in memory, spell bytes as hex, and a
// fresh host folder per test for the command-line runs.

#include "support/CompileSource.h"
#include "support/FixtureTheme.h"
#include "tools/langc/CLanguageCompiler.h"
#include "tools/themec/CThemeCompiler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace datatest {

// The database of one theme source; a source error fails the test.
inline std::vector<std::uint8_t> CompileTheme(std::string_view source) { return FixtureTheme::Compile(source); }

inline std::vector<std::uint8_t> CompileLanguage(std::string_view source)
{
    return CompileSource<CLanguageCompiler>("lang.src", source);
}

// "0a 1b ..." to bytes (blanks ignored).
inline std::vector<std::uint8_t> FromHex(std::string_view hex)
{
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (const char c : hex) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(std::uint8_t(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

inline void PutWord(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        image[at + std::size_t(k)] = std::uint8_t(value >> (8 * k));
}

inline std::uint32_t GetWord(const std::vector<std::uint8_t>& image, std::size_t at)
{
    return std::uint32_t(image[at]) | std::uint32_t(image[at + 1]) << 8 | std::uint32_t(image[at + 2]) << 16 |
           std::uint32_t(image[at + 3]) << 24;
}

// A fresh host folder, removed with everything in it at the end of the test.
class HostFolder {
public:
    HostFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-data-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a temporary folder";
        m_path = pattern;
    }
    ~HostFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    std::string Path(std::string_view name) const { return (m_path / name).string(); }
    std::string Write(std::string_view name, std::string_view content) const
    {
        std::ofstream(Path(name), std::ios::binary) << content;
        return Path(name);
    }
    static std::vector<std::uint8_t> Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path m_path;
};

}  // namespace datatest
