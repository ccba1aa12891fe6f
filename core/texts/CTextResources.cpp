/*
 * Loads the resources of a chosen language and keeps the pointer to the set in current use.
 * SelectLanguage first sets the language folder, then reads the theme database, which names the
 * keypad and composition files, and the text database. The decimal characters come last because
 * they are texts of the new database. The current pointer is shared by the whole program and is
 * not owned.
 */
#include "core/texts/CTextResources.h"

#include "core/texts/Texts.h"
#include "foundation/files/CThemeDb.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/TextUtil.h"
#include "platform/fs/Files.h"
#include "platform/text/CaseFold.h"

namespace {

CTextResources* g_current = nullptr;

constexpr std::string_view kKeypadNodes[kKeypadLayoutCount] = {
    "Layout.Keypad.Alpha01",   "Layout.Keypad.Alpha02", "Layout.Keypad.AlphaKey",
    "Layout.Keypad.AlphaPath", "Layout.Keypad.Num01",   "Layout.Keypad.Num02",
};

// Reads a database file of the language folder into `load`; false when it cannot be read or
// is not sound.
template <class Database>
bool LoadDatabase(Database& database, int folder, WStringView name)
{
    const platform::FsResult<std::vector<std::uint8_t>> file = platform::ReadWholeFile(BuildFolderPath(folder, name));
    if (!file.Ok()) {
        // Cleared so that an unreadable file does not leave the previous language's contents in
        // use.
        database.Clear();
        return false;
    }
    return database.LoadImage(file.value.data(), file.value.size());
}

}  // namespace

CTextResources::~CTextResources()
{
    // Leaves neither g_current nor the decimal point source pointing at a destroyed object;
    // another object that is current stays so.
    if (g_current == this) {
        SetCurrent(nullptr);
    }
}

void CTextResources::SetCurrent(CTextResources* texts)
{
    g_current = texts;
    SetDecimalPointSource(texts);
}

CTextResources* CTextResources::Current() { return g_current; }

void CTextResources::ReadDecimalCharacters()
{
    const WStringView dot = m_database.GetText(u"@Text.DecimalDot");
    const WStringView point = m_database.GetText(u"@Text.DecimalPoint");
    m_decimalDot = dot.empty() ? 0 : dot.front();
    m_decimalPoint = point.empty() ? 0 : point.front();
}

bool CTextResources::SelectLanguage(int number)
{
    // The name is hexadecimal: language 10 becomes "0A".
    const WString name = FormatNumberText(number, u"%02X");
    // The name is stored even when loading fails, so choosing the same language again does not
    // retry but reports the earlier result.
    if (!m_languageName.empty() && platform::EqualsNoCase(name, m_languageName)) {
        return m_database.IsLoaded();
    }
    // Must come before the loads below, whose paths are built from the language folder.
    CFolderTable::Instance().SetLanguageName(name);

    // The keypads of a language are described in its own theme database.
    CThemeDb theme;
    LoadDatabase(theme, Folder::Language, u"Cfg.thm");
    m_decimalDot = 0;
    m_decimalPoint = 0;
    m_languageName = name;
    const bool loaded = LoadDatabase(m_database, Folder::Language, u"Cfg.lng");

    for (int layout = 0; layout < kKeypadLayoutCount; ++layout) {
        const CThemeNode node(theme, kKeypadNodes[static_cast<std::size_t>(layout)]);
        // A layout that the theme does not describe keeps its present keys and look.
        if (node.IsNone()) {
            continue;
        }
        WString file;
        if (node.GetText(".Keys.Layout.File", file)) {
            m_keypads[static_cast<std::size_t>(layout)].LoadFile(Folder::LanguageTheme, file);
        } else {
            // No file named: the old keys are freed, so KeyCount gives 0 instead of the former
            // language's keys.
            m_keypads[static_cast<std::size_t>(layout)].Free();
        }
        if (m_lookReader != nullptr) {
            std::unique_ptr<CKeypadLook> look = m_lookReader->ReadKeypadLook(layout, node);
            if (look != nullptr) {
                m_keypads[static_cast<std::size_t>(layout)].SetLook(std::move(look));
            }
        }
    }

    const CThemeNode translation(theme, "Layout.Keypad.Translation01");
    if (!translation.IsNone()) {
        WString file;
        if (translation.GetText(".File", file)) {
            m_translation.LoadFile(Folder::Language, file);
        } else {
            m_translation.Free();
        }
        // Modifiers collected under the old table have no meaning in the new one.
        m_translation.ClearPending();
    }

    ReadDecimalCharacters();
    return loaded;
}
