#pragma once

// The folder texts that BuildFolderPath builds on. The program never spells a folder where a
// file lives: it asks BuildFolderPath for a numbered folder and appends the file name. The
// application object sets the program folder at start, the theme layouts the theme name, the
// language texts the language folder name and the USB-stick handling the stick in use. The one
// table lives for the whole process; it is read from worker threads too, so it has a lock.

#include "platform/text/WideString.h"

#include <cstdint>
#include <mutex>

// Folder numbers of BuildFolderPath.
namespace Folder {
inline constexpr int Parent = 1;          // parent of the program folder ("\NandFlash\")
inline constexpr int Program = 2;         // program folder
inline constexpr int Users = 3;           // program folder + "Users\"
inline constexpr int Images = 4;          // program folder + "Images\"
inline constexpr int Data = 5;            // program folder + "Data\"
inline constexpr int Temp = 6;            // "\Temp\"
inline constexpr int TempSettings = 7;    // "\Temp\Settings\"
inline constexpr int Theme = 8;           // program folder + "Themes\" + theme + "\"
inline constexpr int ProgramFiles = 9;    // program folder (the same text as 2)
inline constexpr int Logging = 10;        // program folder + "Logging\"
inline constexpr int Language = 11;       // program folder + "Languages\" + "%02X" + "\"
inline constexpr int LanguageTheme = 12;  // language folder + theme + "\"
inline constexpr int Stick1 = 13;         // "\Festplatte\" ... 18 "\Festplatte6\"
inline constexpr int Stick6 = 18;
inline constexpr int StickInUse = 19;    // folder 13 + stick index; empty without a stick
inline constexpr int StickUser = 20;     // folder 19 + "User\"
inline constexpr int StickUpdates = 21;  // folder 19 + "Updates\"
}  // namespace Folder

class CFolderTable {
public:
    // The one table of the process.
    static CFolderTable& Instance();

    // Sets the program folder (ending with a backslash) and its parent.
    void SetProgramFolder(WStringView programFolder, WStringView parentFolder);
    // Derives both from the module path: the program folder is the path up to and including
    // its last backslash, the parent the path up to and including the first backslash after
    // its first character ("\NandFlash\Brindlewick\Brindlewick.exe" gives "\NandFlash\").
    void SetFromModulePath(WStringView modulePath);
    void SetThemeName(WStringView themeName);
    // The language folder's name ("07" for language 7).
    void SetLanguageName(WStringView languageName);
    void SetLanguageNumber(int language);
    // The stick in use, 0 to 5, or -1 for none.
    void SetStickIndex(int stickIndex);

    WString ProgramFolder() const;
    WString ThemeName() const;
    WString LanguageName() const;
    int StickIndex() const;

    // The folder of the table (ending with a backslash), or an empty text for a folder that is
    // empty now (no stick in use) or a number outside the table.
    WString FolderText(int folder) const;

    // Empties the table (tests).
    void Clear();

private:
    mutable std::mutex m_lock;
    WString m_program;
    WString m_parent;
    WString m_theme;
    WString m_language;
    int m_stickIndex = -1;
};

// The folder of the table followed by the file name. An empty folder (no stick, a number
// outside the table) gives the bare file name, or an empty text without one; callers that need
// a stick test for an empty folder first or rely on the file not being found.
WString BuildFolderPath(int folder, WStringView fileName = {});
