#pragma once

// The compiled data of the built root (<build>/root/), read straight from the host for the
// checks of the shipped theme and languages.

#include "foundation/files/CLanguageDb.h"
#include "foundation/files/CThemeDb.h"

#include <string>
#include <vector>

namespace shipped {

// The host path of a file below the built root's program folder ("Themes/Metal/Cfg.thm").
std::string ProgramFile(const std::string& relative);

// Loads a database of the built root; false (with a test failure) when it cannot be read.
[[nodiscard]] bool LoadTheme(CThemeDb& theme, const std::string& relative);
[[nodiscard]] bool LoadLanguage(CLanguageDb& language, const std::string& relative);

// The shipped languages by folder name.
inline const std::vector<std::string> kLanguages = {"07", "09"};

// The printf placeholders of a text in order ("%d", "%s", "%02d"; "%%" and a "%" that ends the
// text are none).
std::vector<std::string> Placeholders(WStringView text);

}  // namespace shipped
