/*
 * Offers the languages found as folders on disk and reports a new choice to the main window.
 * AddLanguages joins each folder with its description in the settings, and OnInitPage then selects
 * the current language. OnOk only remembers a differing choice in m_chosen; OnPostNcDestroy posts
 * it once the window is gone, and a negative m_chosen posts nothing.
 */
#include "pages/system/CPageCfgDlgLanguage.h"

#include "core/CSystem.h"
#include "foundation/files/CConfigFile.h"
#include "foundation/files/CConfigKey.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/CommandIds.h"
#include "platform/fs/FileSearch.h"
#include "platform/text/Scan.h"
#include "ui/controls/CGdiListbox.h"
#include "ui/controls/CListEntry.h"
#include "ui/theme/CImageRef.h"

#include <optional>

namespace {

// The language number of a folder name made only of hexadecimal digits ("07", "1A").
std::optional<std::int32_t> LanguageNumber(WStringView name)
{
    const auto scanned = platform::ScanHex(name);
    // "1A" gives 26, while "07x" is refused because the scan uses only two of its three
    // characters. Values above INT32_MAX would turn negative, which OnPostNcDestroy takes for no
    // choice.
    if (!scanned || scanned->used != name.size() || scanned->value > std::uint32_t(INT32_MAX)) {
        return std::nullopt;
    }
    return std::int32_t(scanned->value);
}

}  // namespace

CPageCfgDlgLanguage::CPageCfgDlgLanguage() : CPageListbox(0, kDialogId, u"", kDialogId)
{
    if (CSystem* system = CSystem::Instance()) {
        m_current = system->SystemData().Record().language;
    }
}

void CPageCfgDlgLanguage::AddLanguages(CGdiListbox& list, const CConfigFile& settings, WStringView languagesFolder)
{
    CConfigKey root(settings);
    root.Set(u"Language");
    CImageRef flags;
    (void)flags.Read(root.Child(u".Flags.Imagelist"), Folder::Images);

    const auto found = platform::FindFiles(WString(languagesFolder) + u"*.*");
    if (!found.Ok()) {
        return;
    }
    for (const platform::FileEntry& entry : found.value) {
        if (!entry.isFolder) {
            continue;
        }
        // The folder name is used twice: as text in the settings key, as with ".07", and as a
        // hexadecimal number for the entry's value.
        const CConfigKey language = root.ChildFormat(u".%s", entry.name);
        WString name;
        std::int32_t flagIndex = 0;
        const std::optional<std::int32_t> number = LanguageNumber(entry.name);
        if (!language.GetText(u".Name", name) || !number || !language.GetInt(u".Flags.Index", flagIndex)) {
            continue;  // not described: left out without a message
        }
        auto item = CListEntry::WithSymbol(std::move(name), *number, flags, flagIndex);
        // The font is optional; an entry without one keeps the list's usual face.
        if (WString font; language.GetText(u".Theme.Font", font)) {
            item->SetFontFace(font);
        }
        (void)list.AddEntry(std::move(item));
    }
    // Sorting may move entries, which does no harm to the later selection because OnInitPage
    // selects by value, not by position.
    list.SortEntries();
}

void CPageCfgDlgLanguage::OnInitPage()
{
    if (CSystem* system = CSystem::Instance()) {
        AddLanguages(List(), system->Settings(), BuildFolderPath(Folder::Program, u"Languages\\"));
    }
    (void)List().SelectValue(m_current);
    CPageListbox::OnInitPage();
}

int CPageCfgDlgLanguage::OnOk()
{
    // With nothing selected, or the current language selected again, m_chosen stays untouched and
    // OK merely closes the page.
    if (List().GetSelectedIndex() >= 0 && List().GetSelectedValue() != m_current) {
        m_chosen = List().GetSelectedValue();
    }
    return 1;
}

void CPageCfgDlgLanguage::OnPostNcDestroy()
{
    if (m_chosen < 0) {
        return;
    }
    if (CSystem* system = CSystem::Instance()) {
        system->PostToMainWindow(CmdId::LanguageChosen, LPARAM(m_chosen));
    }
}
