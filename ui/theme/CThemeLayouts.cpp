#include "ui/theme/CThemeLayouts.h"

#include "core/CSystem.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CFolderTable.h"
#include "platform/text/CaseFold.h"

bool CThemeLayouts::Load(WStringView themeName, WStringView themeFile)
{
    if (platform::EqualsNoCase(themeName, m_themeName) && platform::EqualsNoCase(themeFile, m_themeFile))
        return true;

    CFolderTable::Instance().SetThemeName(themeName);
    m_themeFile = themeFile;
    // A database that cannot be loaded is empty: every node is missing below, so every record
    // keeps its defaults. The names are kept all the same, so the same load is not tried again.
    const bool loaded = m_database.Load(Folder::Theme, m_themeFile);
    ResetRecords();
    m_themeName = themeName;
    ReadRecords();
    ReadGeneral();
    return loaded;
}

SIZE CThemeLayouts::LogoCellSize() const { return SIZE{m_logo.cellWidth, platform::RectHeight(m_logo.rect)}; }

void CThemeLayouts::ResetRecords()
{
    m_menu.Reset();
    m_mainPage.Reset();
    m_errorPage.Reset();
    for (CButtonStyle& style : m_buttons)
        style.Reset();
    for (CKeypadStyle& style : m_keypads)
        style.Reset();
    for (CListStyle& style : m_lists)
        style.Reset();
    for (CDialogLayout& layout : m_dialogs)
        layout.Reset();
    m_logo.Reset();
    m_msgBoxIcons.Reset();
    m_waitCursor.Reset();
}

void CThemeLayouts::ReadRecords()
{
    const auto node = [this](std::string_view key) { return CThemeNode(m_database, key); };
    (void)m_menu.Read(node("Layout.Menu01"));
    (void)m_mainPage.Read(node("Layout.PageMain01"));
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        (void)m_buttons[i].Read(node(kButtonStyleNodes[i]));
    for (std::size_t i = 0; i < m_keypads.size(); ++i)
        (void)m_keypads[i].Read(node(kKeypadStyleNodes[i]));
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        (void)m_lists[i].Read(node(kListStyleNodes[i]));
    for (std::size_t i = 0; i < m_dialogs.size(); ++i)
        (void)m_dialogs[i].Read(node(kDialogLayoutNodes[i]));
    (void)m_errorPage.Read(node("Layout.PageError01"));
}

void CThemeLayouts::ReadGeneral()
{
    // The logo of the installation (program folder) wins over the theme's own.
    if (!m_logo.LoadByName(Folder::Program, kLogoName, {}, kLogoCells))
        (void)m_logo.LoadByName(Folder::Theme, kLogoName, {}, kLogoCells);
    const CThemeNode general(m_database, "Layout.General");
    (void)m_msgBoxIcons.Read(general.Child(".MsgBoxIcons.Image"), Folder::Theme);
    (void)m_waitCursor.Read(general.Child(".WaitCursor.Image"), Folder::Theme);
}

const CThemeLayouts& ThemeLayouts()
{
    // Pages built while no system is installed (or one without theme layouts) see the defaults.
    static const CThemeLayouts defaults;
    CSystem* system = CSystem::Instance();
    const auto* layouts = system != nullptr ? dynamic_cast<const CThemeLayouts*>(system->ThemeLayouts()) : nullptr;
    return layouts != nullptr ? *layouts : defaults;
}
