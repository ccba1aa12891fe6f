/*
 * Holds the variable parts of the program's folder paths and joins them into a full folder text
 * when asked. The setters fill the parts, FolderText combines them by folder number, and
 * BuildFolderPath appends a file name to the result. All of them share one table whose mutex
 * guards every access. Nothing is cached, so a changed theme, language or stick shows in the next
 * text asked for.
 */
#include "foundation/util/CFolderTable.h"

namespace {

// Indexed by the stick index and also by folder number minus Stick1, so the order must follow
// both.
const char16_t* const StickFolders[] = {u"\\Festplatte\\",  u"\\Festplatte2\\", u"\\Festplatte3\\",
                                        u"\\Festplatte4\\", u"\\Festplatte5\\", u"\\Festplatte6\\"};

// Takes the lowest four bits each round and puts their digit in front: 26 gives "A", then "1A". A
// negative number is converted to unsigned first and so gives eight digits.
WString HexByte(int value)
{
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    WString out;
    // "%02X": at least two digits, more for larger numbers.
    unsigned v = static_cast<unsigned>(value);
    // The body runs once even for 0, which gives "0" and, after padding, "00".
    do {
        out.insert(out.begin(), Digits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    if (out.size() < 2)
        out.insert(out.begin(), u'0');
    return out;
}

}  // namespace

CFolderTable& CFolderTable::Instance()
{
    static CFolderTable table;
    return table;
}

void CFolderTable::SetProgramFolder(WStringView programFolder, WStringView parentFolder)
{
    std::lock_guard lock(m_lock);
    m_program = programFolder;
    m_parent = parentFolder;
}

void CFolderTable::SetFromModulePath(WStringView modulePath)
{
    // For "\NandFlash\Brindlewick\Brindlewick.exe" the last backslash is at 22 and the first one
    // after the start at 10, so 23 and 11 characters are kept. A path without a backslash makes
    // both folders empty.
    const std::size_t last = modulePath.rfind(u'\\');
    const WStringView program = last == WStringView::npos ? WStringView{} : modulePath.substr(0, last + 1);
    const std::size_t first = modulePath.size() > 1 ? modulePath.find(u'\\', 1) : WStringView::npos;
    const WStringView parent = first == WStringView::npos ? WStringView{} : modulePath.substr(0, first + 1);
    // The lock is taken inside this call; taking it here as well would lock the non-recursive
    // mutex twice.
    SetProgramFolder(program, parent);
}

void CFolderTable::SetThemeName(WStringView themeName)
{
    std::lock_guard lock(m_lock);
    m_theme = themeName;
}

void CFolderTable::SetLanguageName(WStringView languageName)
{
    std::lock_guard lock(m_lock);
    m_language = languageName;
}

void CFolderTable::SetLanguageNumber(int language) { SetLanguageName(HexByte(language)); }

void CFolderTable::SetStickIndex(int stickIndex)
{
    std::lock_guard lock(m_lock);
    m_stickIndex = stickIndex;
}

WString CFolderTable::ProgramFolder() const
{
    std::lock_guard lock(m_lock);
    // The copy is made before the lock is released, so the caller's text is unaffected by later
    // setters.
    return m_program;
}

WString CFolderTable::ThemeName() const
{
    std::lock_guard lock(m_lock);
    return m_theme;
}

WString CFolderTable::LanguageName() const
{
    std::lock_guard lock(m_lock);
    return m_language;
}

int CFolderTable::StickIndex() const
{
    std::lock_guard lock(m_lock);
    return m_stickIndex;
}

WString CFolderTable::FolderText(int folder) const
{
    std::lock_guard lock(m_lock);
    // Reads the members directly because the lock is already held; LanguageName() would lock it
    // again.
    const auto language = [this] { return m_program + u"Languages\\" + m_language + u"\\"; };
    const auto stick = [this]() -> WString {
        // Accepts 0 to 5, the valid positions in StickFolders; -1 for no stick gives an empty
        // text.
        if (m_stickIndex < 0 || m_stickIndex > Folder::Stick6 - Folder::Stick1)
            return {};
        return StickFolders[m_stickIndex];
    };
    switch (folder) {
    case Folder::Parent:
        return m_parent;
    case Folder::Program:
    case Folder::ProgramFiles:
        return m_program;
    case Folder::Users:
        return m_program + u"Users\\";
    case Folder::Images:
        return m_program + u"Images\\";
    case Folder::Data:
        return m_program + u"Data\\";
    case Folder::Temp:
        return u"\\Temp\\";
    case Folder::TempSettings:
        return u"\\Temp\\Settings\\";
    case Folder::Theme:
        return m_program + u"Themes\\" + m_theme + u"\\";
    case Folder::Logging:
        return m_program + u"Logging\\";
    case Folder::Language:
        return language();
    case Folder::LanguageTheme:
        return language() + m_theme + u"\\";
    case Folder::StickInUse:
        return stick();
    case Folder::StickUser: {
        WString s = stick();
        // Without a stick the text stays empty rather than becoming a bare "User\".
        return s.empty() ? s : s + u"User\\";
    }
    case Folder::StickUpdates: {
        WString s = stick();
        return s.empty() ? s : s + u"Updates\\";
    }
    default:
        // Folder 15, for example, gives index 2 and so "\Festplatte3\".
        if (folder >= Folder::Stick1 && folder <= Folder::Stick6)
            return StickFolders[folder - Folder::Stick1];
        return {};
    }
}

void CFolderTable::Clear()
{
    std::lock_guard lock(m_lock);
    m_program.clear();
    m_parent.clear();
    m_theme.clear();
    m_language.clear();
    m_stickIndex = -1;
}

WString BuildFolderPath(int folder, WStringView fileName)
{
    WString path = CFolderTable::Instance().FolderText(folder);
    path += fileName;
    return path;
}
