/*
 * Gathers the information lines on a worker thread, in the order in which the page shows them, and
 * ends by requesting the scanner's diagnosis. Run calls Collect, whose steps push lines into the
 * ring; pushing alone tells the page nothing, so Notify follows at suitable points. Scanner values
 * all pass through Request, which pairs a sent line with an event on the answer value. A step
 * without an answer adds no lines and the run goes on, whereas a stop request ends it at the next
 * check.
 */
#include "pages/info/CInfoCollectThread.h"

#include "foundation/files/CLanguageDb.h"
#include "foundation/files/CThemeDb.h"
#include "foundation/util/CVersionInfo.h"
#include "foundation/util/IMessagePoster.h"
#include "pages/info/InfoText.h"
#include "platform/fs/FileSearch.h"
#include "platform/sync/CEvent.h"
#include "platform/text/Format.h"

// The thread has to end before the setup, ring and event that Run uses are destroyed.
CInfoCollectThread::~CInfoCollectThread() { (void)Stop(); }

void CInfoCollectThread::Setup(InfoCollectSetup setup, HWND page)
{
    // These members are written without a lock, so Setup must not be called during a run.
    m_setup = std::move(setup);
    m_page = page;
    m_done.Reset();
}

std::uint32_t CInfoCollectThread::Run()
{
    Collect();
    // Set after Collect whichever way it returned, so an early stop also counts as ended. Lines
    // pushed without a notification are in the ring by then.
    m_done.Set();
    return 0;
}

void CInfoCollectThread::Collect()
{
    CVersionInfo version;
    const bool versionRead = version.Load(m_setup.programFile) != 0;
    WString productVersion;
    const bool hasProductVersion = versionRead && version.GetString(u"ProductVersion", productVersion) != 0;

    AddLine(InfoLabel::General, {}, false);
    ReadLifeCounters();
    if (IsStopRequested()) {
        return;
    }
    if (hasProductVersion) {
        AddLine(InfoLabel::DisplaySoftware, productVersion, true);
    }
    Notify();
    ReadScannerInfo();
    if (IsStopRequested()) {
        return;
    }
    if (m_setup.readShutterCount) {
        ReadShutterCount();
        if (IsStopRequested()) {
            return;
        }
    }
    // The display board's identification needs a kernel control that this panel does not have,
    // so its two lines are left out.
    AddLine(InfoLabel::Display, {}, false);
    Notify();
    if (versionRead) {
        if (hasProductVersion) {
            AddLine(InfoLabel::Software, productVersion, true);
        }
        Notify();
        // The conditions run from left to right: the themes are listed only after the languages
        // came through without a stop.
        if (IsStopRequested() || !ListDatabases(m_setup.languagesFolder, true) ||
            !ListDatabases(m_setup.themesFolder, false)) {
            return;
        }
    }
    // An empty line separates the diagnosis from the rest. It is announced before the request goes
    // out, so that it can reach the list ahead of the diagnosis lines.
    AddLine(WStringView(), WStringView(), false);
    Notify();
    if (m_setup.values != nullptr && m_setup.send) {
        // Reset before sending, so that this write cannot come after the first answer has begun to
        // arrive.
        m_setup.values->diagLineNumber.Set(1);
        (void)m_setup.send("RDIAG:0");
    }
}

void CInfoCollectThread::AddLine(InfoLabel label, WStringView value, bool indented)
{
    AddLine(Label(label), value, indented);
}

void CInfoCollectThread::AddLine(WStringView label, WStringView value, bool indented)
{
    (void)m_ring.Push(infotext::MakeLine(label, value, indented));
}

void CInfoCollectThread::AddDatabaseLine(WStringView name, WStringView version)
{
    // A database that names nothing (a language's keypad theme) has nothing to show.
    if (name.empty() && version.empty()) {
        return;
    }
    AddLine(name, version, true);
    Notify();
}

void CInfoCollectThread::Notify() const { (void)PostCommand(m_page, kNotifyId); }

bool CInfoCollectThread::Request(CSharedValueBase& value, std::string_view request)
{
    if (!m_setup.send) {
        return false;
    }
    // The event lives on this stack frame, so it has to be unsubscribed before the method returns.
    // Subscribing comes before sending; otherwise a quick answer could arrive unnoticed and the
    // wait would run to its full time.
    platform::CEvent answered(platform::EventReset::Auto);
    if (!value.SubscribeEvent(&answered, true)) {
        return false;
    }
    // A failed send skips the wait but still reaches the unsubscription below.
    const bool arrived =
        m_setup.send(request) && WaitForObject(static_cast<std::int32_t>(m_setup.answerWaitMs), answered) == 1;
    (void)value.UnsubscribeEvent(&answered);
    return arrived;
}

void CInfoCollectThread::ReadLifeCounters()
{
    if (m_setup.values == nullptr || !Request(m_setup.values->lifeCounters, "LIFECNT")) {
        return;
    }
    const CLifeCounters counters = m_setup.values->lifeCounters.Read();
    AddLine(InfoLabel::PowerOnTime, infotext::OperatingTime(counters.values[0]), true);
    AddLine(InfoLabel::PowerOnScans, infotext::Grouped(counters.values[1], m_setup.groupSeparator), true);
}

void CInfoCollectThread::ReadScannerInfo()
{
    if (m_setup.values == nullptr || !Request(m_setup.values->scannerInfo, "RSINFO")) {
        return;
    }
    const CScannerInfo info = m_setup.values->scannerInfo.Read();
    AddLine(InfoLabel::ScannerSoftware, info.texts[0], true);
    AddLine(InfoLabel::ScannerSerial, info.texts[1], true);
}

void CInfoCollectThread::ReadShutterCount()
{
    if (m_setup.values == nullptr || !Request(m_setup.values->headCount, "RSHCNT")) {
        return;
    }
    const std::int32_t count = m_setup.values->headCount.Read();
    AddLine(InfoLabel::ShutterCount, platform::Format(u"%d", count).value_or(WString()), true);
}

bool CInfoCollectThread::ListDatabases(const WString& parent, bool withLanguage)
{
    const auto entries = platform::FindFiles(parent + u"*.*");
    if (!entries) {
        // A folder that cannot be searched counts as one without databases: the result is false
        // only on a stop.
        return !IsStopRequested();
    }
    for (const platform::FileEntry& entry : entries.value) {
        if (IsStopRequested()) {
            return false;
        }
        if (!entry.isFolder) {
            continue;
        }
        // The parent already ends with a backslash: "Languages\" and an entry "X" give
        // "Languages\X", then "Languages\X\Cfg.lng".
        const WString folder = parent + entry.name;
        if (withLanguage) {
            CLanguageDb language;
            if (language.LoadPath(folder + u"\\Cfg.lng")) {
                AddDatabaseLine(language.GetText(u"Global.Name"), language.GetText(u"Global.Version"));
            }
        }
        // Looked for in both passes, since a language folder may hold a theme file as well; such a
        // folder can yield two lines.
        CThemeDb theme;
        if (theme.LoadPath(folder + u"\\Cfg.thm")) {
            WString name;
            WString version;
            (void)theme.GetText("Global.Name", name);
            (void)theme.GetText("Global.Version", version);
            AddDatabaseLine(name, version);
        }
    }
    return !IsStopRequested();
}
