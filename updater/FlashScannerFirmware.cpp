/*
 * Finds the scanner on the serial or the UDP link, loads the first listed image whose size fits
 * that link, compares it with what the scanner reports and sends it in blocks.
 * FlashScannerFirmware parses the options and leaves the rest to CScannerFlasher::Run, which must
 * probe before it loads, because the answering link decides the expected size. Every command goes
 * through Exchange, which queues the text and waits on m_state's event; callers read the answer's
 * fields from m_state right afterwards. A negative result from a wait or sleep of the host sets
 * m_stopped, which ends the retries and the steps that follow.
 */
#include "updater/FlashScannerFirmware.h"

#include "updater/CFirmwareAnswerState.h"
#include "updater/CUpdateScannerOptions.h"
#include "updater/FirmwareImage.h"
#include "updater/ParseCommandString.h"
#include "updater/UpdaterScanCommands.h"

#include "foundation/files/ZipArchive.h"
#include "foundation/link/CScanLink.h"
#include "platform/fs/Files.h"
#include "platform/text/CaseFold.h"

#include <array>
#include <charconv>
#include <chrono>
#include <optional>
#include <span>
#include <vector>

namespace {

using firmware::kSerialImageSize;
using firmware::kUdpImageSize;

// The result of a command whose answer did not come.
constexpr std::int32_t kTimedOut = static_cast<std::int32_t>(ScanErrorKind::Timeout);
// Counts the first try too, so a command is sent at most three times.
constexpr int kTries = 3;
constexpr std::uint32_t kSerialPort = 1;  // COM1
constexpr std::uint32_t kWaitSlackMs = 1000;

constexpr WStringView kTransmitText = u"Firmware Scanner: Transmit data ...";
constexpr WStringView kProgramText = u"Firmware Scanner: Program ...";
constexpr WStringView kInitializationText = u"Firmware Scanner: Initialization ...";
constexpr WStringView kQuestionCaption = u"Firmware Scanner: Update now?";
// Each column is 17 wide and left-aligned, so a 16-character identity text still leaves one blank
// before the next column.
constexpr WStringView kQuestionFormat =
    u"         Firmware         File\nVendor:  %-17s%-17s\nProduct: %-17s%-17s\nVersion: %-17s%-17s";

// "XVERSION:3" gives "XVERSION"; a text without a colon, such as "FSTART", is returned whole.
std::string_view NameOf(std::string_view text) { return text.substr(0, text.find(':')); }

std::string WithoutTrailingBlanks(std::string_view text)
{
    // Only spaces at the end are cut; a text of nothing but spaces becomes empty.
    const std::size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

// An identity field of an image: up to its first zero byte, trailing blanks removed.
std::string ImageText(std::span<const std::uint8_t> image, const firmware::TextField& field)
{
    // The image must reach past the field; Run makes sure of that by checking the image size
    // first. A field without a zero byte is taken at its full length.
    const auto* bytes = reinterpret_cast<const char*>(image.data() + field.offset);
    const std::string_view text(bytes, field.length);
    return WithoutTrailingBlanks(text.substr(0, text.find('\0')));
}

// Accepts only a field that is a number to its last character: "12" gives 12, while "12a", " 12"
// and an empty field give no value.
std::optional<std::int64_t> NumberOf(std::string_view field)
{
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

// Splits at commas, trims blanks and tabs and drops empty items, so "a.bin, ,b.bin" gives two
// names.
std::vector<WString> SourceItems(WStringView list)
{
    std::vector<WString> items;
    std::size_t at = 0;
    // With "<=" the piece after the last comma is visited as well; the search then ends at size()
    // and "at" moves one past it, which ends the loop.
    while (at <= list.size()) {
        const std::size_t comma = std::min(list.find(u',', at), list.size());
        WStringView item = list.substr(at, comma - at);
        const std::size_t first = item.find_first_not_of(u" \t");
        const std::size_t last = item.find_last_not_of(u" \t");
        if (first != WStringView::npos)
            items.emplace_back(item.substr(first, last - first + 1));
        at = comma + 1;
    }
    return items;
}

// Carries out one flash run. The host, the request and the options are held by reference and must
// outlive it. m_state has to be declared before m_links: the links get pointers to its handlers,
// so it must be built before them and destroyed after them.
class CScannerFlasher {
public:
    CScannerFlasher(IUpdateHost& host, const ScannerFlashRequest& request, CUpdateScannerOptions& options)
        : m_host(host), m_request(request), m_options(options), m_links(LinkSetup(m_state))
    {
    }
    ~CScannerFlasher()
    {
        m_links.RequestStop();
        m_links.Close();
    }

    bool Run();

private:
    // Gives each link its own handler host, so an answer is tied to the link it came from.
    static ScanLinkSetup LinkSetup(CFirmwareAnswerState& state)
    {
        ScanLinkSetup setup;
        setup.link.table = &UpdaterScanCommandTable();
        setup.link.textCapacity = CScanMessage::UpdaterTextCapacity;
        setup.link.handlerHost = &state.HostOf(FirmwareLink::Serial);
        setup.udpHandlerHost = &state.HostOf(FirmwareLink::Udp);
        setup.flavor = ThreadFlavor::Updater;
        return setup;
    }

    void OpenLinks();
    bool Probe();
    std::int32_t Exchange(std::string_view text);
    bool SendRetry(std::string_view text, WStringView description);
    bool SendBlock(std::size_t number);
    int CheckComponentVersion(std::size_t component, const std::array<std::uint32_t, 3>& entry);

    bool LoadItem(const WString& item);
    bool LoadArchive(const WString& path, std::size_t expected);
    bool LoadRawFile(const WString& path, std::size_t expected);

    bool FlashSerial();
    bool FlashUdp();
    // Asks whether to flash; false when the operator (or nobody) answered No.
    bool AskToFlash(const std::string& vendor, const std::string& product, const std::string& version);
    bool WaitWhileProgramming();
    void ShowInitialization(int steps);
    bool Pause(std::uint32_t milliseconds);

    IUpdateHost& m_host;
    const ScannerFlashRequest& m_request;
    CUpdateScannerOptions& m_options;
    CFirmwareAnswerState m_state;
    CScanLink m_links;
    // The link that answered the probe; empty when neither did. LoadItem dereferences it, so it
    // may run only after a successful Probe.
    std::optional<FirmwareLink> m_selected;
    std::vector<std::uint8_t> m_image;
    // Never cleared again: once the host breaks off a wait or sleep, the whole run is over.
    bool m_stopped = false;
};

// The results are ignored on purpose: Exchange checks whether a link is open, so one that failed
// to open looks like a scanner that does not answer, and Probe goes on to the other.
void CScannerFlasher::OpenLinks()
{
    if (m_request.linkLog)
        (void)m_links.Udp().SetTrafficLog(m_request.baseFolder + u"UDP.log");
    (void)m_links.Serial().Open(kSerialPort);
    (void)m_links.Udp().Open(m_request.scannerHost, kScannerUdpPort);
}

// One try of a command on the selected link: its result, 0 for success. A link that did not
// open, a full ring and an answer that does not come within the row's time-out (and a second
// more) give the time-out's result.
std::int32_t CScannerFlasher::Exchange(std::string_view text)
{
    const std::string_view name = NameOf(text);
    const ScanCommand* row = FindRow(UpdaterScanCommandTable(), name);
    if (!m_selected || row == nullptr)
        return kTimedOut;
    const bool serial = *m_selected == FirmwareLink::Serial;
    if (!(serial ? m_links.Serial().IsOpen() : m_links.Udp().IsOpen()))
        return kTimedOut;
    // Announced before the text is queued, because the answer may arrive before this thread starts
    // to wait.
    m_state.Expect(*m_selected, name);
    const bool queued = serial ? m_links.Serial().Queue(text) : m_links.Udp().Queue(text);
    if (!queued) {
        m_state.Forget();
        return kTimedOut;
    }
    const int waited =
        m_host.WaitForObject(static_cast<std::int32_t>(row->timeout + kWaitSlackMs), m_state.Event().Waitable());
    // Ends the expectation whether or not an answer came; LastResult and LastAnswer are still read
    // after it.
    m_state.Forget();
    // Negative means the host broke off the wait, 1 that the event was signalled; any other value
    // counts as a time-out.
    if (waited < 0)
        m_stopped = true;
    return waited == 1 ? m_state.LastResult() : kTimedOut;
}

// Posts a line for each failed try and pauses only between tries, not after the last. When the run
// is stopped it gives up without a line.
bool CScannerFlasher::SendRetry(std::string_view text, WStringView description)
{
    for (int attempt = 1; attempt <= kTries && !m_stopped; ++attempt) {
        const std::int32_t result = Exchange(text);
        if (result == 0)
            return true;
        if (m_stopped)
            break;
        PostLineFormat(m_host, u"[%8d] Command '%s' failed. Try again.", result, description);
        if (attempt < kTries && !Pause(m_request.timings.retryPauseMs))
            break;
    }
    return false;
}

bool CScannerFlasher::SendBlock(std::size_t number)
{
    const std::string frame = firmware::BlockFrame(m_image, number);
    // Used in the failure lines in place of the frame, which contains raw image bytes.
    const WString description = platform::Format(u"FBLOCK:%d", number).value_or(WString());
    return SendRetry(frame, description);
}

// Gives 0 when the scanner reports the same three numbers as the image, else 1. No answer, too few
// fields or a field that is not a number also give 1, so in doubt the component counts as
// different and its region is sent. The command is tried once, without SendRetry.
int CScannerFlasher::CheckComponentVersion(std::size_t component, const std::array<std::uint32_t, 3>& entry)
{
    if (Exchange("XVERSION:" + std::to_string(component)) != 0)
        return 1;
    const std::vector<std::string> fields = m_state.LastAnswer();
    if (fields.size() < 5)
        return 1;
    for (std::size_t k = 0; k < 3; ++k)
        if (NumberOf(fields[2 + k]) != std::optional<std::int64_t>(entry[k]))
            return 1;
    return 0;
}

// Returns false once the run is stopped. A length of 0 does not call the host, so no stop can be
// noticed there.
bool CScannerFlasher::Pause(std::uint32_t milliseconds)
{
    if (milliseconds != 0 && m_host.Sleep(milliseconds) < 0)
        m_stopped = true;
    return !m_stopped;
}

// Tries the serial link first and UDP only when that fails, with one try each. The link that
// answers stays selected for the rest of the run.
bool CScannerFlasher::Probe()
{
    m_selected = FirmwareLink::Serial;
    const std::int32_t serial = Exchange("FVERSION");
    if (serial != 0 && !m_stopped) {
        m_selected = FirmwareLink::Udp;
        const std::int32_t udp = Exchange("FVERSION");
        if (udp != 0) {
            m_selected.reset();
            // A stopped probe is not a connection failure, so it posts nothing.
            if (!m_stopped) {
                PostLineFormat(m_host, u"Command [RS232] 'FVERSION' failed (%d).", serial);
                PostLineFormat(m_host, u"Command [  UDP] 'FVERSION' failed (%d).", udp);
                m_host.PostLine(u"Firmware Scanner: Connection could not be established.");
            }
            return false;
        }
    }
    if (m_stopped)
        return false;
    // Fields 2 to 4 are the vendor, product and version now in the scanner; a shorter answer
    // leaves the missing ones empty.
    const std::vector<std::string> fields = m_state.LastAnswer();
    m_options.vendor = fields.size() > 2 ? fields[2] : std::string();
    m_options.product = fields.size() > 3 ? fields[3] : std::string();
    m_options.version = fields.size() > 4 ? fields[4] : std::string();
    return true;
}

bool CScannerFlasher::Run()
{
    m_host.PostStatus(u"Firmware Scanner: Load and check Firmware ...");
    OpenLinks();
    if (!Probe())
        return false;
    for (const WString& item : SourceItems(m_request.sourceList)) {
        if (m_host.IsStopRequested())
            return false;
        // An item that starts with a backslash is a full path; any other is taken relative to the
        // base folder. An item that does not load is passed over for the next one.
        if (!LoadItem(item.starts_with(u'\\') ? item : m_request.baseFolder + item))
            continue;
        // The first image of a known size decides the result: if flashing it fails, later items
        // are not tried.
        if (m_image.size() == kUdpImageSize)
            return FlashUdp();
        if (m_image.size() == kSerialImageSize)
            return FlashSerial();
        // Reached when a raw file changed its length between the size query and the read, so that
        // it fits neither image size.
        m_image.clear();
    }
    m_host.PostLine(u"Firmware Scanner: Unknown Firmware");
    return false;
}

bool CScannerFlasher::LoadItem(const WString& path)
{
    const std::size_t expected = *m_selected == FirmwareLink::Udp ? kUdpImageSize : kSerialImageSize;
    constexpr WStringView kArchiveExtension = u".tavo";
    // The length is tested first, since for a shorter path the subtraction below would wrap
    // around.
    const bool archive =
        path.size() >= kArchiveExtension.size() &&
        platform::EqualsNoCase(WStringView(path).substr(path.size() - kArchiveExtension.size()), kArchiveExtension);
    return archive ? LoadArchive(path, expected) : LoadRawFile(path, expected);
}

// The first entry of the archive, when it has the expected size, extracted straight into the
// image buffer.
bool CScannerFlasher::LoadArchive(const WString& path, std::size_t expected)
{
    ZipHandle archive = UnzipOpen(path, m_request.baseFolder);
    if (!archive) {
        PostLineFormat(m_host, u"[%08X] Can't open Zip-Archive: %s", ZipCode(ZipResult::CannotOpen), path);
        return false;
    }
    ZipEntry entry;
    if (const ZipResult result = UnzipItemInfo(archive.get(), 0, entry); result != ZipResult::Ok) {
        PostLineFormat(m_host, u"[%08X] %s:", ZipCode(result), ZipErrorText(result));
        return false;
    }
    // Skipped without a line, so one source list can name images for both links.
    if (entry.uncompressedSize != expected)
        return false;
    m_image.resize(expected);
    if (const ZipResult result = UnzipItem(archive.get(), 0, std::span<std::uint8_t>(m_image));
        result != ZipResult::Ok) {
        PostLineFormat(m_host, u"[%08X] %s:", ZipCode(result), ZipErrorText(result));
        // A failed extraction may have filled part of the buffer.
        m_image.clear();
        return false;
    }
    (void)UnzipClose(archive);
    return true;
}

// The raw image file, read only when its size is the expected one.
bool CScannerFlasher::LoadRawFile(const WString& path, std::size_t expected)
{
    const auto info = platform::GetFileInfo(path);
    if (!info || info.value.isFolder) {
        // The query succeeds for a folder and so has no error code of its own; access denied is
        // reported instead.
        PostLineFormat(m_host, u"[%08X] Can't open file: %s", info ? platform::ERROR_ACCESS_DENIED : info.error, path);
        return false;
    }
    if (info.value.size == 0) {
        PostLineFormat(m_host, u"[%08X] Can't get file size: %s", platform::ERROR_SUCCESS, path);
        return false;
    }
    if (info.value.size != expected)
        return false;
    auto bytes = platform::ReadWholeFile(path);
    if (!bytes) {
        PostLineFormat(m_host, u"[%08X] Can't read: %s", bytes.error, path);
        return false;
    }
    m_image = std::move(bytes.value);
    return true;
}

bool CScannerFlasher::AskToFlash(const std::string& vendor, const std::string& product, const std::string& version)
{
    // The left column shows what the scanner reported, the right one the image. If formatting
    // fails, the question is asked with empty details.
    const auto details = platform::Format(kQuestionFormat, m_options.vendor, vendor, m_options.product, product,
                                          m_options.version, version);
    return m_host.AskQuestion(kQuestionCaption, details.value_or(WString()), false) == kAnswerYes;
}

// Sends FSTART, all blocks, FFLASH and, once programming is done, FRESET; a command that still
// fails after its tries ends the sequence. An image that is already installed and a question
// answered No both return true, as there is nothing left to do.
bool CScannerFlasher::FlashSerial()
{
    if (m_selected != FirmwareLink::Serial) {
        m_host.PostLine(u"Firmware Scanner: Wrong Firmware");
        return false;
    }
    if (m_options.CompareAndAsk()) {
        const std::string vendor = ImageText(m_image, firmware::kSerialVendor);
        const std::string product = ImageText(m_image, firmware::kSerialProduct);
        const std::string version = ImageText(m_image, firmware::kSerialVersion);
        // ImageText has already cut the blanks from the image's texts, so the scanner's must be
        // cut too: "AB  " then equals "AB".
        const bool same = vendor == WithoutTrailingBlanks(m_options.vendor) &&
                          product == WithoutTrailingBlanks(m_options.product) &&
                          version == WithoutTrailingBlanks(m_options.version);
        // With query set the question is asked even when nothing differs.
        if (same && !m_options.query)
            return true;
        if (!AskToFlash(vendor, product, version))
            return true;
    }
    if (!SendRetry("FSTART", u"FSTART"))
        return false;
    for (std::size_t block = 0; block < firmware::kSerialBlocks; ++block) {
        if (!SendBlock(block))
            return false;
        m_host.PostProgress(kTransmitText, static_cast<int>(block), static_cast<int>(firmware::kSerialBlocks));
    }
    if (!SendRetry("FFLASH", u"FFLASH"))
        return false;
    m_host.PostProgress(kProgramText, 0, 15);
    if (!WaitWhileProgramming())
        return false;
    if (!SendRetry("FRESET", u"FRESET"))
        return false;
    ShowInitialization(150);
    return true;
}

// Polls "FSTATUS" until the scanner reports the programming done (2). Busy (1) is waited out
// for at most the busy limit; any other state aborts.
bool CScannerFlasher::WaitWhileProgramming()
{
    // Taken from the steady clock, so setting the system time during programming does not change
    // the limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_request.timings.busyLimitMs);
    for (;;) {
        if (!Pause(m_request.timings.statusPollMs) || !SendRetry("FSTATUS", u"FSTATUS"))
            return false;
        const std::vector<std::string> fields = m_state.LastAnswer();
        // A missing or unreadable state becomes 0, which is neither busy nor done and so aborts
        // below.
        const std::int64_t state = fields.size() > 2 ? NumberOf(fields[2]).value_or(0) : 0;
        const std::int64_t step = fields.size() > 3 ? NumberOf(fields[3]).value_or(0) : 0;
        m_host.PostProgress(kProgramText, static_cast<int>(step), 15);
        // Tested before the deadline, so a scanner that reports done after the limit still counts
        // as finished.
        if (state == 2)
            return true;
        if (state != 1 || std::chrono::steady_clock::now() >= deadline) {
            PostLineFormat(m_host, u"Firmware Scanner: Program abort. [Status=%d]", static_cast<std::int32_t>(state));
            return false;
        }
    }
}

void CScannerFlasher::ShowInitialization(int steps)
{
    // Posts both ends of the range but pauses only between posts: 150 steps make 151 posts and 150
    // pauses. A stop ends the display early and leaves the caller's result as it is.
    for (int step = 0; step <= steps; ++step) {
        m_host.PostProgress(kInitializationText, step, steps);
        if (step < steps && !Pause(m_request.timings.initializationStepMs))
            return;
    }
}

bool CScannerFlasher::FlashUdp()
{
    if (m_selected != FirmwareLink::Udp) {
        m_host.PostLine(u"Firmware Scanner: Wrong Firmware");
        return false;
    }
    // All seven regions are checked before the first command of the transfer, so a damaged image
    // changes nothing in the scanner.
    for (const firmware::Region& region : firmware::kUdpRegions) {
        if (firmware::RegionWordSum(m_image, region) != firmware::kImageCheckConstant) {
            PostLineFormat(m_host, u"Firmware Scanner: Firmware corrupt: %s", m_request.sourceList);
            return false;
        }
    }
    std::array<bool, firmware::kUdpRegions.size()> marked{};
    bool anyDiffers = false;
    for (std::size_t component = 0; component < firmware::kComponentCount; ++component) {
        if (CheckComponentVersion(component, firmware::ComponentVersion(m_image, component)) != 0) {
            // If only component 5 differs, regions 2 and 6 are marked; for component 2 it is
            // regions 0 and 6.
            marked[firmware::RegionOfComponent(component)] = true;
            marked[firmware::kVersionRegion] = true;
            anyDiffers = true;
        }
        // A stopped exchange also looks like a difference, so the run must leave before the marks
        // are used.
        if (m_stopped)
            return false;
    }
    if (m_options.CompareAndAsk()) {
        const std::array<std::uint32_t, 3> own = firmware::ComponentVersion(m_image, 0);
        const std::string version = std::to_string(std::int32_t(own[0])) + "." + std::to_string(std::int32_t(own[1])) +
                                    "." + std::to_string(std::int32_t(own[2]));
        if (!anyDiffers && !m_options.query)
            return true;
        if (!AskToFlash(ImageText(m_image, firmware::kUdpVendor), ImageText(m_image, firmware::kUdpProduct), version))
            return true;
    }
    // Nothing differs: there is nothing to send (and no empty transfer is started).
    if (!anyDiffers)
        return true;
    if (!SendRetry("FSTART", u"FSTART"))
        return false;
    // Ascending order sends region 6, which holds the version table, after the other marked
    // regions.
    for (std::size_t r = 0; r < marked.size(); ++r) {
        if (!marked[r])
            continue;
        const firmware::Region& region = firmware::kUdpRegions[r];
        // Block numbers count from the start of the image, not of the region: region 3 is blocks
        // 28672 to 29183 and region 6 blocks 30208 and 30209. Progress is measured against the
        // whole image too, so it jumps over unmarked regions.
        for (std::size_t block = region.from / firmware::kBlockSize; block < region.to / firmware::kBlockSize;
             ++block) {
            if (!SendBlock(block))
                return false;
            m_host.PostProgress(kTransmitText, static_cast<int>(block), static_cast<int>(firmware::kUdpBlocks));
        }
    }
    // Unlike the serial sequence, this one goes from FFLASH straight to FRESET without polling
    // FSTATUS.
    if (!SendRetry("FFLASH", u"FFLASH") || !SendRetry("FRESET", u"FRESET"))
        return false;
    ShowInitialization(400);
    return true;
}

}  // namespace

bool FlashScannerFirmware(IUpdateHost& host, const ScannerFlashRequest& request)
{
    CUpdateScannerOptions options;
    options.source = request.sourceList;
    if (!ParseCommandString(request.options, options)) {
        host.PostLine(u"UpdateScanner Error: Command line too long.");
        return false;
    }
    if (!options.valid) {
        host.PostLine(options.errorText);
        return false;
    }
    // Built only after the options proved valid, so a bad command line opens no link. Its
    // destructor closes the links on return.
    CScannerFlasher flasher(host, request, options);
    return flasher.Run();
}
