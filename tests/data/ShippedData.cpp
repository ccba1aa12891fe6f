/*
 * Loads theme and language databases from the built root's program folder and finds the printf
 * placeholders in texts. Both loaders go through one template, which reads the whole file into
 * memory and hands the bytes to the database. A file that is empty, unreadable or rejected fails
 * the running test and also returns false, so the caller can stop.
 */
#include "data/ShippedData.h"

#include "support/ShippedRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace shipped {

namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

template <class Database>
bool LoadDatabase(Database& database, const std::string& relative)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(ProgramFile(relative));
    // A file that cannot be opened arrives here as an empty vector and is reported before
    // LoadImage is called.
    if (bytes.empty() || !database.LoadImage(bytes.data(), bytes.size())) {
        ADD_FAILURE() << "cannot load " << ProgramFile(relative);
        return false;
    }
    return true;
}

bool IsConversion(char16_t c) { return c == u'd' || c == u'u' || c == u's' || c == u'x' || c == u'X' || c == u'c'; }

}  // namespace

std::string ProgramFile(const std::string& relative)
{
    return ShippedRoot::BuiltRootPath() + "/NandFlash/Brindlewick/" + relative;
}

bool LoadTheme(CThemeDb& theme, const std::string& relative) { return LoadDatabase(theme, relative); }

bool LoadLanguage(CLanguageDb& language, const std::string& relative) { return LoadDatabase(language, relative); }

std::vector<std::string> Placeholders(WStringView text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%' || i + 1 >= text.size()) {
            continue;
        }
        if (text[i + 1] == u'%') {
            // Steps over the second sign as well, so "%%d" is not taken for "%d".
            ++i;
            continue;
        }
        // Skips flags and width up to the conversion letter: in "%02d" it passes 0 and 2, stops at
        // d and yields "%02d". Any other character there, such as the point in "%.1f", yields
        // nothing, and the scan goes on after the percent sign.
        std::size_t end = i + 1;
        while (end < text.size() &&
               (text[end] == u'-' || text[end] == u'0' || (text[end] >= u'1' && text[end] <= u'9'))) {
            ++end;
        }
        if (end < text.size() && IsConversion(text[end])) {
            // The accepted characters are all ASCII, so narrowing them to char loses nothing.
            found.emplace_back(text.begin() + std::ptrdiff_t(i), text.begin() + std::ptrdiff_t(end) + 1);
            i = end;
        }
    }
    return found;
}

}  // namespace shipped
