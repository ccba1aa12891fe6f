// The root that tools/make-root.sh lays into an empty folder starts the real system (links
// closed) on the shipped data: the theme Metal with its logo, both languages with their decimal
// characters and keypads, and the fonts; a refresh afterwards keeps the files the system made.

#include "core/CSystem.h"
#include "foundation/util/CFolderTable.h"
#include "platform/fs/FileSearch.h"
#include "platform/gdi/CFontTable.h"
#include "support/TempRoot.h"
#include "ui/images/CImageCache.h"
#include "ui/theme/CThemeLayouts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

int MakeRoot(const std::string& target, bool refresh)
{
    const std::string command = "BUILD='" + std::string(BW_BINARY_DIR) + "' '" + std::string(BW_SOURCE_DIR) +
                                "/tools/make-root.sh' " + (refresh ? "--refresh " : "") + "'" + target +
                                "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> FilesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

TEST(ShippedRootStartTest, TheSystemStartsOnTheShippedDataAndARefreshKeepsWhatItMade)
{
    TempRoot root;
    ASSERT_TRUE(root.Valid());
    ASSERT_EQ(MakeRoot(root.HostPath(), false), 0);
    CFolderTable::Instance().Clear();
    CFolderTable::Instance().SetFromModulePath(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");

    std::map<std::string, std::string> made;
    {
        CSystemSetup setup;
        setup.openLinks = false;
        setup.eventLogBusyWaitMs = 50;
        setup.themeLayouts = std::make_unique<CThemeLayouts>();
        setup.imageCache = std::make_unique<CImageCache>();
        CSystem system(std::move(setup));
        CSystem::SetInstance(&system);
        ASSERT_EQ(system.Start(nullptr), 1);

        // The system record starts in language 07 (German).
        auto& layouts = static_cast<CThemeLayouts&>(*system.ThemeLayouts());
        EXPECT_EQ(layouts.LoadedThemeName(), u"Metal");
        EXPECT_EQ(layouts.LogoCellSize().cx, 112);
        EXPECT_EQ(layouts.LogoCellSize().cy, 40);
        for (const auto& [language, point] : {std::pair(7, u','), std::pair(9, u'.')}) {
            SCOPED_TRACE(language);
            system.SelectThemeAndLanguage({}, language);
            CTextResources& texts = system.Texts();
            EXPECT_TRUE(texts.IsLoaded());
            EXPECT_EQ(texts.StoredDecimalPoint(), point);
            EXPECT_NE(texts.StoredDecimalDot(), 0);
            for (int layout = 0; layout < kKeypadLayoutCount; ++layout) {
                EXPECT_GT(texts.KeypadLayout(layout).KeyCount(), 0) << layout;
            }
        }
        CSystem::SetInstance(nullptr);
    }
    CFolderTable::Instance().Clear();

    // The fonts of "Fonts\" as the application adds them.
    std::vector<std::string> added;
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"}) {
        const std::string path = root.HostPathOf(u"\\NandFlash\\Brindlewick\\Fonts\\") + file;
        EXPECT_GT(platform::CFontTable::Instance().AddFontFile(path), 0) << file;
        added.push_back(path);
    }
    const std::vector<WString> families = platform::CFontTable::Instance().FamilyNames();
    EXPECT_NE(std::find(families.begin(), families.end(), u"DejaVu Sans"), families.end());
    EXPECT_NE(std::find(families.begin(), families.end(), u"DejaVu Sans Mono"), families.end());
    for (const std::string& path : added) {
        (void)platform::CFontTable::Instance().RemoveFontFile(path);
    }

    // What the first start made (the system record, the users, the profiles, the log) outlives a
    // refresh byte for byte.
    const fs::path program = fs::path(root.HostPath()) / "NandFlash" / "Brindlewick";
    for (const auto& [name, bytes] : FilesBelow(program)) {
        if (name.rfind("Data/", 0) == 0 || name.rfind("Users/", 0) == 0 || name.rfind("Logging/", 0) == 0) {
            made[name] = bytes;
        }
    }
    EXPECT_FALSE(made.empty());
    // And the data files of a panel in use.
    for (const char* name : {"DataSystem.dat", "DataUser.dat", "DataBackup.txt"}) {
        std::ofstream(program / name, std::ios::binary) << "stored " << name;
        made[name] = std::string("stored ") + name;
    }
    ASSERT_EQ(MakeRoot(root.HostPath(), true), 0);
    const std::map<std::string, std::string> after = FilesBelow(program);
    for (const auto& [name, bytes] : made) {
        const auto found = after.find(name);
        ASSERT_NE(found, after.end()) << name;
        EXPECT_EQ(found->second, bytes) << name;
    }
}

}  // namespace
