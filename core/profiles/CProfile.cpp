/*
 * Moves a profile's settings between its file and three copies in memory. Load and LoadFrom fill
 * the current settings, Commit copies them to the committed ones and tells the notify window, and
 * Load and Save record them as the loaded ones. The base class does the file work, with Parse and
 * Serialize converting the payload. Number and owner determine the path, so they must be set
 * before loading or saving, and a user profile needs its user folders object too.
 */
#include "core/profiles/CProfile.h"

#include "core/ContentIds.h"
#include "core/IWindowMessenger.h"
#include "core/users/IUserFolders.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/TextUtil.h"

CProfile::CProfile(std::int32_t number, WString owner) : m_owner(std::move(owner)), m_number(number) {}

bool CProfile::SetSlot(std::int32_t number, WStringView owner)
{
    // The check comes first, so a refused number leaves the slot unchanged. Settings are not
    // reloaded for the new slot.
    if (number < 0 || number >= kProfileCount) {
        return false;
    }
    m_number = number;
    m_owner = WString(owner);
    return true;
}

bool CProfile::SetSlotFrom(std::int32_t number, WStringView owner, const CProfile& other)
{
    if (!SetSlot(number, owner)) {
        return false;
    }
    // The loaded settings are not copied; they still describe this object's last load or save.
    m_current = other.m_current;
    m_committed = other.m_committed;
    return true;
}

void CProfile::SetNotifyWindow(HWND window, IWindowMessenger* messenger)
{
    m_notifyWindow = window;
    m_messenger = messenger;
}

WString CProfile::FileName() const
{
    if (m_number < 8) {
        // Numbers 0 to 7 give 01 to 08; below, 8 and 9 start again at 01 and 02.
        return FormatNumberText(m_number + 1, u"DataProfile_%02d.prf");
    }
    return FormatNumberText(m_number - 7, u"UserProfile_%02d.prf");
}

WString CProfile::FilePath() const
{
    if (m_number < 8) {
        return BuildFolderPath(Folder::ProgramFiles, FileName());
    }
    // Without a folders object or a folder for the owner the path is empty, which Load and Save
    // report as failure.
    const WString folder = m_userFolders != nullptr ? m_userFolders->GetUserFolder(m_owner) : WString();
    return folder.empty() ? WString() : folder + FileName();
}

bool CProfile::Load()
{
    m_current.SetDefaults();
    const WString path = FilePath();
    const bool loaded = !path.empty() && CSafeDataFile::Load(path, true);
    // Taken even when loading fails, so that the loaded settings then match the current ones.
    m_loaded = m_current;
    return loaded;
}

bool CProfile::LoadFrom(int folder)
{
    if (folder < 0) {
        return false;
    }
    if (m_number < 8) {
        m_current.SetDefaults();
        // Reset first, so that a result left by an earlier Parse cannot pass for this read.
        m_lastRead = ProfileReadResult::Defaults;
        const WString path = FilePath();
        return CSafeDataFile::Load(path, true) && m_lastRead != ProfileReadResult::Defaults;
    }
    // Read through a copy, so that the copies found in the other folder never set the sequence
    // numbers with which this profile's own files are written next.
    CProfile reader(*this);
    reader.m_current.SetDefaults();
    reader.m_lastRead = ProfileReadResult::Defaults;
    const bool loaded = reader.CSafeDataFile::Load(BuildFolderPath(folder, FileName()), false);
    // Copied back whatever the result, so the previous current settings are replaced even when
    // this returns false.
    m_current = reader.m_current;
    return loaded && reader.m_lastRead != ProfileReadResult::Defaults;
}

bool CProfile::Save()
{
    const WString path = FilePath();
    if (path.empty() || !CSafeDataFile::Save(path)) {
        return false;
    }
    m_loaded = m_current;
    return true;
}

bool CProfile::Commit()
{
    if (!m_current.Differs(m_committed)) {
        return false;
    }
    // Must precede the message: it is sent synchronously, and a handler that reads the committed
    // settings or calls Commit again has to find them up to date.
    m_committed = m_current;
    if (m_notifyWindow != 0 && m_messenger != nullptr) {
        m_messenger->SendToWindow(m_notifyWindow, CmdId::ProfileCommitted, m_number);
    }
    return true;
}

bool CProfile::ReloadIfPending()
{
    const bool reload = m_reloadPending;
    if (reload) {
        Load();
        m_reloadPending = false;
    }
    // Unlike Commit, this sends no message to the notify window.
    m_committed = m_current;
    return reload;
}

std::uint32_t CProfile::GetProfileContentId(std::int32_t number)
{
    if (number >= 0 && number < 8) {
        return Cid::Profile1 + static_cast<std::uint32_t>(number);
    }
    if (number == 8 || number == 9) {
        return Cid::UserProfile1 + static_cast<std::uint32_t>(number - 8);
    }
    return 0;
}

WString CProfile::GetDisplayName(int style) const
{
    return ComposeDisplayName(style, m_current.m_name, GetContentId());
}

bool CProfile::CopyScreenCells(std::int32_t index, const CProfile& other, std::int32_t otherIndex)
{
    CScreenLayout* target = m_current.m_screens.At(index);
    const CScreenLayout* source = other.m_current.m_screens.At(otherIndex);
    // Both layouts are checked before anything is written, so a bad index leaves the target as it
    // was.
    if (target == nullptr || source == nullptr) {
        return false;
    }
    target->m_pages = source->m_pages;
    // The source may be another kind of screen, whose pages can hold ids that this one does not
    // allow.
    target->FilterCells();
    return true;
}

bool CProfile::Parse(const std::uint8_t* payload, std::size_t size)
{
    m_lastRead = m_current.ReadPayload(payload, size);
    // True reports an older layout, not success; LoadFrom learns from m_lastRead whether a record
    // was read.
    return m_lastRead == ProfileReadResult::OlderLayout;
}

bool CProfile::Serialize(std::vector<std::uint8_t>& buffer) { return m_current.WritePayload(buffer); }
