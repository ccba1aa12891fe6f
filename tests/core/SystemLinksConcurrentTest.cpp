// The central system object with its real links: the serial link on a pseudo-terminal and the
// UDP link on loopback addresses of this test's own (127.0.61.x), while the test's scanner keeps
// sending reports. Run under ThreadSanitizer by `make test-tsan`.

#include "core/SystemFixture.h"

#include "foundation/link/LinkPeers.h"
#include "foundation/util/CFolderTable.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace systemtest;

namespace {

constexpr const char* kPanelAddress = "127.0.61.1";
constexpr const char* kScannerAddress = "127.0.61.2";

// The test's scanner on UDP: one thread receives the panel's frames, records them and answers
// "RSINFO"; the test's thread sends reports at will.
class CUdpScanner {
public:
    CUdpScanner() : m_peer(kScannerAddress, kPanelAddress)
    {
        m_receiver = std::thread([this] { Receive(); });
    }
    ~CUdpScanner()
    {
        m_stop = true;
        m_receiver.join();
    }
    bool Opened() const { return m_peer.Opened(); }
    void Send(std::string_view frame) { m_peer.Send(frame); }

    // Waits until a frame equal to `frame` has arrived (and forgets the frames up to it).
    bool WaitFor(const std::string& frame)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(m_lock);
                for (std::size_t i = 0; i < m_frames.size(); ++i) {
                    if (m_frames[i] == frame) {
                        m_frames.erase(m_frames.begin(), m_frames.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                        return true;
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    void Receive()
    {
        while (!m_stop) {
            const std::optional<std::string> frame = m_peer.Receive(50);
            if (!frame) {
                continue;
            }
            if (*frame == "\nRSINFO\r") {
                m_peer.Send("\nrsinfo:0,{2}AB,{8}XY001234,{3}1.0\r");
            }
            std::lock_guard lock(m_lock);
            m_frames.push_back(*frame);
        }
    }

    linktest::UdpPeer m_peer;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_frames;
    std::thread m_receiver;
};

bool WaitForPost(const testsupport::RecordingPoster& poster, UINT id)
{
    return poster.WaitForPost([id](const testsupport::PostedMessage& post) {
        return post.message == WM_COMMAND && post.window == kMainWindow && post.Id() == id;
    });
}

TEST(SystemLinksConcurrent, StartAndStopWithBothLinksOnLoopbackWhileTheScannerReports)
{
    TempRoot root;
    CFolderTable::Instance().Clear();
    CFolderTable::Instance().SetFromModulePath(kProgramFolder + u"Brindlewick.exe");
    ASSERT_TRUE(root.MakeFile(u"\\NandFlash\\Development.cfg", std::string("UdpHostIp=") + kScannerAddress + "\r\n"));
    const linktest::ScopedBind bind(kPanelAddress);
    linktest::PseudoTerminal serial(kScannerSerialPort);
    ASSERT_TRUE(serial.Opened());
    CUdpScanner scanner;
    ASSERT_TRUE(scanner.Opened());
    testsupport::RecordingPoster poster;
    CRecordingMainWindow window;

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CSystemSetup setup;
        setup.eventLogBusyWaitMs = 50;
        auto system = std::make_unique<CSystem>(std::move(setup));
        ASSERT_EQ(system->Start(&window), 1);
        ASSERT_EQ(system->PeerAddress(), kScannerAddress);

        std::atomic<bool> reporting{true};
        std::thread reporter([&] {
            while (reporting) {
                scanner.Send("\nPCOUNT:1,2,3,4,5,6,7,8,9,10,11,12\r");
                scanner.Send("\nPTEXT:0,{3}abc\r");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

        // Before the start-up exchange the scanner's state reports are refused.
        scanner.Send("\nPSTATUS:1\r");
        EXPECT_TRUE(scanner.WaitFor("\npstatus:503\r"));
        system->Values().linkState.Set(1);
        scanner.Send("\nPSTATUS:2\r");
        EXPECT_TRUE(scanner.WaitFor("\npstatus:0\r"));
        EXPECT_TRUE(WaitForPost(poster, 524));
        EXPECT_EQ(system->Values().scannerState.Read(), 2);

        // "RPROF" follows the current profile (the user's last one, kept from the round before).
        const std::int32_t current = system->Profiles().GetCurrentNumber();
        EXPECT_EQ(current, round == 0 ? 0 : 4);
        scanner.Send("\nRPROF\r");
        EXPECT_TRUE(scanner.WaitFor("\nrprof:0," + std::to_string(current + 1) + "\r"));
        system->SelectProfile(round == 0 ? 4 : 7);
        scanner.Send("\nRPROF\r");
        EXPECT_TRUE(scanner.WaitFor(round == 0 ? "\nrprof:0,5\r" : "\nrprof:0,8\r"));

        // Model A queues on the serial link: the push goes out there.
        system->SendSettings(PushScope::ChangedOnly);
        const std::optional<std::string> first = serial.ReceiveFrame();
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(*first, "\nWMODUS:5\r");

        // Model B queues on UDP; the synchronous read waits there for its answer.
        system->ScannerModel().LoadModel(1);
        EXPECT_EQ(system->ReadScannerInfo(), 1234);

        // Stopped while the scanner goes on sending.
        system.reset();
        reporting = false;
        reporter.join();
    }
    CFolderTable::Instance().Clear();
}

}  // namespace
