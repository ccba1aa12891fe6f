// Every "@" key that the code asks for is in both shipped languages. The keys are gathered from
// the content-identifier table and the layout modes (walked at run time), the units, every "@"
// literal of the source tree (with the file and line that asks for it), and the families that
// the code builds at run time, expanded over the codes the languages describe. The check lists
// the keys a language lacks; the agreement of the languages with each other (keys held by one
// only, placeholders) is ShippedLanguagesTest's.

#include "data/ShippedData.h"

#include "core/ContentIdTable.h"
#include "core/texts/CUnitValue.h"
#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

// A key and where the code asks for it.
using Wanted = std::map<std::string, std::string>;

void Want(Wanted& wanted, const std::string& key, const std::string& where) { wanted.emplace(key, where); }

void FromTables(Wanted& wanted)
{
    for (int i = 0; i < GetContentIdCount(); ++i) {
        const ContentIdInfo* row = GetContentIdByIndex(i);
        if (row->labelKey != nullptr) {
            Want(wanted, platform::WideToUtf8(row->labelKey),
                 "the content-identifier table, id " + std::to_string(row->id));
        }
    }
    for (int i = 0; i < GetLayoutModeCount(); ++i) {
        const LayoutModeInfo* mode = GetLayoutModeByIndex(i);
        Want(wanted, platform::WideToUtf8(mode->nameKey), "the layout modes");
        Want(wanted, platform::WideToUtf8(mode->titleKey), "the layout modes");
    }
}

void FromUnits(Wanted& wanted)
{
    for (std::int32_t system = 0; system <= 1; ++system) {
        for (std::int32_t kind = 0x10000; kind <= 0x80000; kind += 0x10000) {
            const CUnitValue unit(kind, 0.001f, system);
            if (!unit.GetUnitKey().empty()) {
                Want(wanted, platform::WideToUtf8(unit.GetUnitKey()), "the unit kinds");
            }
        }
    }
    Want(wanted, "@Text.Unit.Hour", "the unit kinds (hours and minutes)");
}

// Every "@" literal of the program's sources, outside comments. Prefixes (ending in ".") and
// formats (holding "%") are the families below.
void FromSources(Wanted& wanted)
{
    const std::regex literal("u?\"(@[A-Za-z0-9_.%]+)\"");
    for (const char* area : {"foundation", "core", "ui", "pages", "app", "updater"}) {
        const fs::path folder = fs::path(BW_SOURCE_DIR) / area;
        if (!fs::exists(folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") {
                continue;
            }
            std::ifstream file(entry.path());
            std::string line;
            int number = 0;
            bool inBlockComment = false;
            while (std::getline(file, line)) {
                ++number;
                std::string code = line;
                if (inBlockComment) {
                    const std::size_t end = code.find("*/");
                    inBlockComment = end == std::string::npos;
                    code = inBlockComment ? std::string() : code.substr(end + 2);
                }
                const std::size_t comment = code.find("//");
                if (comment != std::string::npos) {
                    code.resize(comment);
                }
                const std::size_t block = code.find("/*");
                if (block != std::string::npos) {
                    inBlockComment = code.find("*/", block) == std::string::npos;
                    code.resize(block);
                }
                for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
                    const std::string key = (*it)[1];
                    if (key.back() == '.' || key.find('%') != std::string::npos || key == "@") {
                        continue;
                    }
                    Want(wanted, key,
                         fs::relative(entry.path(), BW_SOURCE_DIR).string() + ":" + std::to_string(number));
                }
            }
        }
    }
}

// The error codes that a language describes ("@ErrorCode.<code>.Desc").
std::set<std::string> DescribedCodes(const CLanguageDb& language)
{
    std::set<std::string> codes;
    const std::regex described("@ErrorCode\\.([0-9]+)\\.Desc");
    for (std::int32_t i = 0; i < language.Count(); ++i) {
        std::smatch match;
        const std::string key = platform::WideToUtf8(*language.KeyAt(i));
        if (std::regex_match(key, match, described)) {
            codes.insert(match[1]);
        }
    }
    return codes;
}

// The families that the code builds at run time: the error texts of every described code and of
// the default error layouts.
void FromFamilies(Wanted& wanted, const std::set<std::string>& codes)
{
    for (const std::string& code : codes) {
        for (const char* suffix : {".Title", ".Desc", ".1.Info"}) {
            Want(wanted, "@ErrorCode." + code + suffix,
                 "the error texts of a described code (core/profiles/CErrorLayout.cpp)");
        }
    }
    Want(wanted, "@ErrorCode.Default.Title", "core/profiles/CErrorLayout.cpp");
    Want(wanted, "@ErrorCode.Unknown", "the error-code lists of the error-layout pages");
}

TEST(LanguageKeysTest, EveryKeyTheCodeAsksForIsInBothLanguages)
{
    std::map<std::string, CLanguageDb> languages;
    std::set<std::string> codes;
    for (const std::string& name : shipped::kLanguages) {
        ASSERT_TRUE(shipped::LoadLanguage(languages[name], "Languages/" + name + "/Cfg.lng"));
        const std::set<std::string> described = DescribedCodes(languages[name]);
        codes.insert(described.begin(), described.end());
    }
    // The codes of the default error layouts are described in every language.
    for (const char* code : {"140", "144", "210", "212", "214", "220", "597", "598", "599", "661", "662"}) {
        codes.insert(code);
    }
    Wanted wanted;
    FromTables(wanted);
    FromUnits(wanted);
    FromSources(wanted);
    FromFamilies(wanted, codes);
    ASSERT_GT(wanted.size(), 250u);

    std::string missing;
    for (const auto& [key, where] : wanted) {
        for (const auto& [name, language] : languages) {
            if (language.GetText(platform::Utf8ToWide(key)).empty()) {
                missing += "\n  " + key + " (asked for by " + where + ") is missing in " + name;
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << "keys the code asks for that a language lacks:" << missing;
}

}  // namespace
