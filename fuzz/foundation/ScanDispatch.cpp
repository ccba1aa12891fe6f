// Feeds whole request and answer frames of the scanner through the main program's link engine
// into the real handlers of the command table, with a fake system behind them. The first input
// byte sets the scene (link state ready, an ink level read, a settings worker running, an image
// being received, a settings archive on offer or being received); the rest are the bytes that
// arrive, in chunks split at every 0xFF byte, with the clock moving on between chunks so that
// requests of the panel time out. Every frame written must be whole and fit the answer buffer;
// the image receive buffer is exactly 32768 bytes, so a block written past it is caught.

#include "foundation/link/CLinkEngine.h"
#include "foundation/link/ILinkEventLog.h"
#include "foundation/link/ILinkTransport.h"
#include "foundation/link/IScanHost.h"
#include "foundation/util/CFolderTable.h"
#include "platform/fs/Files.h"
#include "platform/fs/StorageRoot.h"
#include "platform/sys/Clock.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Clock final : platform::IClock {
    std::uint32_t tick = 0xFFFFF000u;
    platform::LocalTime now{2024, 6, 1, 15, 12, 30, 0, 0};
    std::uint32_t TickCount() const override { return tick; }
    platform::LocalTime Now() const override { return now; }
    bool SetLocalTime(const platform::LocalTime& time) override
    {
        now = time;
        return true;
    }
};

struct Transport final : ILinkTransport {
    bool WriteFrame(std::string_view frame) override
    {
        if (frame.size() < 2 || frame.size() > CLinkEngine::AnswerCapacity || frame.front() != '\n' ||
            frame.back() != '\r') {
            std::abort();
        }
        return true;
    }
};

struct Log final : ILinkEventLog {
    void AddRequestTimeout(std::string_view) override {}
};

struct Image final : IScreenImage {
    int width;
    int height;
    bool mask;
    Image(int w, int h, bool m) : width(w), height(h), mask(m) {}
    int Width() const override { return width; }
    int Height() const override { return height; }
    bool HasMask() const override { return mask; }
};

class Host final : public IScanHost {
public:
    AnswerValues values;
    bool workerRunning = false;

    AnswerValues& Values() override { return values; }
    void PostToMainWindow(UINT, LPARAM) override {}
    void PostQuitToMainWindow() override {}
    void SignalActivity() override {}
    void ArmImageGuard(std::int32_t ms) override
    {
        if (ms < 100) {
            std::abort();
        }
    }
    void DisarmImageGuard() override {}
    void AddLogText(std::uint16_t, WStringView) override {}
    void FlushLog() override {}
    void SetScannerModel(std::int32_t) override {}
    bool IsSettingsWorkerRunning() const override { return workerRunning; }
    int SleepOnLinkThread(std::uint32_t) override { return 0; }
    std::unique_ptr<IScreenImage> LoadScreenImage(WStringView path) override
    {
        if (path.size() % 3 == 0) {
            return nullptr;
        }
        return std::make_unique<Image>(static_cast<int>(path.size() * 37 % 900),
                                       static_cast<int>(path.size() * 11 % 700), path.size() % 2 == 0);
    }
    void DrawOnScreen(const IScreenImage& image, int left, int top, std::span<const ScreenBlit> blits) override
    {
        if (blits.empty() || blits.size() > 2 || left != (640 - image.Width()) / 2 ||
            top != (480 - image.Height()) / 2) {
            std::abort();
        }
    }
    void DumpImageCache() override {}
};

Clock g_clock;

// The storage root of this run, removed at exit.
struct RunRoot {
    std::filesystem::path path;
    ~RunRoot()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
RunRoot g_root;

bool SetUp()
{
    std::error_code ec;
    g_root.path = std::filesystem::temp_directory_path(ec) / ("bw-fuzz-scan-" + std::to_string(::getpid()));
    const std::filesystem::path& root = g_root.path;
    std::filesystem::create_directories(root / "Temp", ec);
    std::filesystem::create_directories(root / "NandFlash" / "Brindlewick" / "Images", ec);
    if (!platform::SetStorageRoot(root.string())) {
        std::abort();
    }
    CFolderTable::Instance().SetProgramFolder(u"\\NandFlash\\Brindlewick\\", u"\\NandFlash\\");
    platform::SetClock(&g_clock);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = SetUp();
    (void)ready;
    if (size == 0) {
        return 0;
    }
    const std::uint8_t scene = data[0];
    Host host;
    std::vector<std::uint8_t> buffer(32768);
    host.values.linkState.Set((scene & 1) != 0 ? 1 : 0);
    host.values.words.inkLevelRead[0] = (scene & 2) != 0;
    host.values.words.inkLevelRead[1] = (scene & 2) != 0;
    host.values.words.scanAllowance = scene >> 6;
    host.workerRunning = (scene & 4) != 0;
    CImageTransferState image;
    image.buffer = buffer.data();
    image.bufferSize = static_cast<std::uint32_t>(buffer.size());
    image.state = (scene & 8) != 0 ? 3 : 0;
    host.values.imageTransfer.Set(image, false);
    if ((scene & 0x30) == 0x10) {
        (void)platform::WriteWholeFile(u"\\Temp\\SettingExport.zip", platform::AsBytes(std::string(2500, 'e')));
        host.values.settingsTransfer.Set(CSettingsTransferState{3, 0, 0, 2500, 3});
    } else if ((scene & 0x30) == 0x20) {
        host.values.settingsTransfer.Set(CSettingsTransferState{4, 3000, 0, 3000, 3});
        host.values.importBlocks.received.assign(3, 0);
    }

    Transport transport;
    Log log;
    LinkOptions options;
    options.log = &log;
    options.clock = &g_clock;
    options.handlerHost = static_cast<IScanHost*>(&host);
    CLinkEngine engine(options, transport);
    engine.Begin();
    std::size_t start = 1;
    for (std::size_t i = 1; i <= size; ++i) {
        if (i == size || data[i] == 0xFF) {
            engine.HandleBytes({data + start, i - start});
            engine.Service();
            g_clock.tick += 700;
            engine.Service();
            start = i + 1;
        }
    }
    return 0;
}
