/*
 * Sets the application up, filters its messages and tears it down. InitInstance installs this
 * object as the message hooks before it makes the main window, so the hooks are in place during
 * the window's creation. What was set up is recorded in m_mainWindow, m_fonts and m_hooksSet;
 * ExitInstance undoes just that and clears the record, so the destructor's second call finds
 * nothing left to undo.
 */
#include "ui/shell/CPanelApp.h"

#include "core/CSystem.h"
#include "core/profiles/CProfile.h"
#include "foundation/util/CFolderTable.h"
#include "platform/fs/FileSearch.h"
#include "platform/gdi/CFontTable.h"
#include "platform/sys/PlatformHooks.h"
#include "ui/images/CImageCache.h"
#include "ui/shell/CMainWnd.h"

namespace {

constexpr UINT kFirstFunctionKey = 0x70;  // F1; F2 and F3 follow
constexpr UINT kFunctionKeys = 3;
constexpr LPARAM kAltDownBit = 0x20000000;
constexpr std::uint32_t kMemoryDivision = 1000;

}  // namespace

CPanelApp::CPanelApp() = default;

CPanelApp::~CPanelApp() { (void)ExitInstance(0); }

bool CPanelApp::InitInstance(std::span<const WString> arguments, WStringView modulePath)
{
    CSystem* system = CSystem::Instance();
    if (system != nullptr) {
        // Parsed before the main window is made, because making it starts the system.
        system->CommandLine().ParseArguments(arguments);
    }
    CFolderTable::Instance().SetFromModulePath(modulePath);
    if (const auto divide = platform::FindSetSystemMemoryDivision()) {
        (void)divide(kMemoryDivision);
    }
    AddFonts();
    platform::SetMessageHooks(this);
    m_hooksSet = true;

    m_mainWindow = std::make_unique<CMainWnd>();
    // On failure the fonts and hooks stay until ExitInstance or the destructor removes them.
    if (!m_mainWindow->Make()) {
        m_mainWindow.reset();
        return false;
    }
    (void)platform::UpdateWindow(m_mainWindow->GetSafeHwnd());
    return true;
}

void CPanelApp::AddFonts()
{
    const WString folder = BuildFolderPath(Folder::Program, u"Fonts\\");
    const auto found = platform::FindFiles(folder + u"*.ttf");
    if (!found) {
        return;  // no "Fonts\" folder: no fonts
    }
    for (const platform::FileEntry& entry : found.value) {
        if (entry.isFolder) {
            continue;
        }
        const WString path = folder + entry.name;
        // A font that Windows did not accept is not recorded, so ExitInstance removes only what
        // was added.
        if (platform::AddFontResource(path) > 0) {
            m_fonts.push_back(path);
        }
    }
}

int CPanelApp::ExitInstance(int exitCode)
{
    if (m_mainWindow != nullptr) {
        (void)platform::DestroyWindow(m_mainWindow->GetSafeHwnd());
        m_mainWindow.reset();
    }
    for (const WString& font : m_fonts) {
        (void)platform::RemoveFontResource(font);
    }
    m_fonts.clear();
    if (m_hooksSet) {
        platform::SetMessageHooks(nullptr);
        m_hooksSet = false;
    }
    return exitCode;
}

bool CPanelApp::PreTranslateMessage(MSG& msg)
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return false;
    }
    system->SetLastMessageTime(msg.time);
    // Returning false lets the touch go on to the window it hit.
    if (msg.message == WM_LBUTTONDOWN) {
        system->PowerDownTimer().Signal();
        return false;
    }
    // Windows sends WM_SYSKEYDOWN with the Alt bit clear when no window has the keyboard focus, so
    // the keys work then too, while Alt+F1 is left alone.
    const bool keyDown = msg.message == WM_KEYDOWN || (msg.message == WM_SYSKEYDOWN && (msg.lParam & kAltDownBit) == 0);
    if (!keyDown || msg.wParam < kFirstFunctionKey || msg.wParam >= kFirstFunctionKey + kFunctionKeys) {
        return false;
    }
    // The key is consumed whatever its command (0 or not allowed now: the dispatcher decides).
    if (CProfile* profile = system->CurrentProfile()) {
        // F2 is 0x71, and 0x71 - 0x70 = 1 picks the second entry.
        const std::uint32_t command = profile->Current().m_pedal[std::size_t(msg.wParam - kFirstFunctionKey)];
        system->ExecuteKeyCommand(command, nullptr, CommandNotify::Other);
    }
    return true;
}

bool CPanelApp::OnIdle(long)
{
    CSystem* system = CSystem::Instance();
    auto* cache = system != nullptr ? dynamic_cast<CImageCache*>(system->ImageCache()) : nullptr;
    // A cache of another class fails the cast and counts as no idle work.
    return cache != nullptr && cache->CompactStep();
}
