#pragma once

// The simulated scanner controller: the panel's peer on one link (UDP or a terminal line).
//
// A thread of its own receives the panel's frames and answers its requests as a healthy
// scanner would, from the model below (SimScannerModel), unless told to misbehave: withhold an
// answer, answer late or with an error code, drop every n-th datagram. Any thread may send the
// scanner's own requests: fire and forget (Send, SendRaw), or waiting for the panel's answer
// (Request), and the settings export and import run as such request sequences on the caller's
// thread. Every frame is written into a transcript (time, direction, bytes), and the panel's
// discipline is checked all along: one request in flight at a time, requests and answers whose
// fields fit the simulator's own catalogue. Breaches are kept as violations.
//
//     CScannerSim sim;
//     std::string error;
//     if (!sim.StartUdp({.bind = "127.0.0.2", .peer = "127.0.0.1"}, error)) ...
//     sim.Send("PSTATUS:1");
//     auto answer = sim.Request("RDSPSTA");    // the panel's "rdspsta:0,<link state>"
//
// Times are the simulator's own (a steady clock), so a fake clock of the panel does not touch
// them. Nothing here waits for ever: every wait has a time-out, and Stop releases them all.

#include "tools/scanner-sim/CSimDiscipline.h"
#include "tools/scanner-sim/CSimLineTransport.h"
#include "tools/scanner-sim/CSimUdpTransport.h"
#include "tools/scanner-sim/ISimTransport.h"
#include "tools/scanner-sim/SimFrame.h"
#include "tools/scanner-sim/SimTranscript.h"

#include "platform/sync/CEvent.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// One entry of the hardware configuration that "HWCTEXT" lists.
struct SimHardwareEntry {
    std::int32_t value = 0;
    std::int32_t minimum = 0;
    std::int32_t standard = 0;  // the default
    std::int32_t maximum = 0;
    std::string name;
};

// What the healthy scanner answers. Listings are answered entry by entry ("HWCTEXT:n" gets entry
// n, the entry past the last one has an empty name).
struct SimScannerModel {
    std::int32_t startupState = 1;   // "rscnsta:0,<state>": 1 ready, 0 not ready, 3 not ready with an error, 2 fault
    std::int32_t featureBits = 0;    // "rstyp"
    std::int32_t motorVersion = 2;   // "rmotver"
    std::int32_t clipDetection = 1;  // "rstainf"
    // "rink:0,<unit>,<drops used>" for unit 0 and 1; "WINK:<unit>,<n>" sets it
    std::array<std::int32_t, 2> inkUsed{0, 0};
    std::array<std::int32_t, 2> lifeCounters{120000, 4500};                              // "lifecnt"
    std::array<std::string, 3> info{"SimCtl 1.00", "SIM-0042", "Simulated controller"};  // "rsinfo"
    std::int32_t checkId = 0;                                                            // "checkid:0,<n>"
    std::int32_t headCount = 0;                                                          // "rshcnt"
    std::vector<SimHardwareEntry> hardware{
        {1, 0, 1, 1, "Imprinter"}, {0, 0, 0, 1, "Endorser"}, {4, 1, 4, 8, "Pockets"}};
    std::vector<std::string> componentTests{"Transport motor", "Feeder motor", "Lamps"};
    std::vector<std::string> scanTests{"Black reference", "White reference"};
    std::vector<std::string> diagnostics{"Controller self test passed", "Transport sensors ok"};

    // The scanned image offered on "IMGAVAIL" and sent after "IMGGET" in blocks ("IMGBLK2" of
    // 1000 bytes, or "IMGBLOCK" of 128). Empty: no image is available.
    std::string image;
    // How many images "IMGAVAIL" offers (every one of them is `image`).
    std::int32_t imageCount = 1;
    std::int32_t imageBlockSize = 1000;
    // Cuts the transfer short after this many blocks (the last block is then never sent); -1
    // sends every block.
    std::int32_t imageCutAfter = -1;

    // The firmware side of the Updater.
    std::string firmwareVendor = "SIMCTL";
    std::string firmwareProduct = "SIMSCAN";
    std::string firmwareVersion = "0100";
    std::array<std::array<std::int32_t, 3>, 9> componentVersions{};  // "xversion:0,a,b,c" for 0..8
    std::int32_t programBusyPolls = 2;   // "fstatus" answers busy (1) this many times after "FFLASH"
    std::int32_t programFinalState = 2;  // then this state (2 done; others abort)

    // Answers that replace the healthy ones, by request name: the fields behind the answer name
    // as they go on the wire ("0,3" makes "rstyp:0,3").
    std::map<std::string, std::string, std::less<>> answers;
};

enum class SimMisbehaviourKind : std::uint8_t {
    Withhold,  // no answer at all
    Late,      // the healthy answer, `value` ms later
    Error,     // "<name>:<value>" at once
};

struct SimMisbehaviour {
    SimMisbehaviourKind kind = SimMisbehaviourKind::Withhold;
    std::int32_t value = 0;
    std::int32_t times = 0;  // how many requests it applies to; 0: every one until cleared
};

enum class SimDropDirection : std::uint8_t {
    Incoming,
    Outgoing,
    Both
};

// A frame that the panel sent, as received.
struct SimPanelFrame {
    std::int64_t ms = 0;                       // the simulator's time
    std::chrono::steady_clock::time_point at;  // for measuring
    SimFrame frame;
};

enum class SimTransferStatus : std::uint8_t {
    Done,
    NoAnswer,    // the panel did not answer a request in time
    Refused,     // the panel answered with an error code
    NotOffered,  // the export archive was never offered within the time allowed
    BadAnswer,   // an answer whose fields are not what the transfer needs
    Stopped,     // the simulator stopped meanwhile
};

struct SimTransferResult {
    SimTransferStatus status = SimTransferStatus::Done;
    std::string detail;  // what went wrong, for messages
    bool Ok() const { return status == SimTransferStatus::Done; }
};

class CScannerSim {
public:
    CScannerSim();
    ~CScannerSim();
    CScannerSim(const CScannerSim&) = delete;
    CScannerSim& operator=(const CScannerSim&) = delete;

    // Each opens its transport and starts the thread; false with the reason in `error` when the
    // transport cannot be opened or the simulator runs already.
    [[nodiscard]] bool StartUdp(const SimUdpSetup& setup, std::string& error);
    // Creates a pseudo-terminal pair; PanelDevice names the end that the panel opens.
    [[nodiscard]] bool StartPseudoTerminal(std::string& error);
    [[nodiscard]] bool StartDevice(const std::string& path, std::string& error);
    [[nodiscard]] bool Start(std::unique_ptr<ISimTransport> transport, std::string& error);
    // Stops the threads and closes the transport; every wait returns. The transcript stays.
    void Stop();
    bool Running() const { return m_thread.joinable(); }
    // The terminal device for the panel (pseudo-terminal or device); empty on UDP.
    std::string PanelDevice() const;
    std::string Describe() const;

    // Changes the model under the simulator's lock. `change` must not call the simulator.
    void Configure(const std::function<void(SimScannerModel&)>& change);
    SimScannerModel Model() const;

    // Misbehaviour for the request `name` ("*": every request without one of its own).
    void Misbehave(std::string_view name, const SimMisbehaviour& misbehaviour);
    // Back to healthy answers for `name`; an empty name clears every misbehaviour.
    void BehaveNormally(std::string_view name = {});
    // Drops every n-th datagram (frame on a terminal line) in the direction(s); 0 stops dropping.
    void DropEvery(std::int32_t n, SimDropDirection direction = SimDropDirection::Both);
    void SetDisciplineSlack(std::int64_t ms);

    // The scanner's requests. Send frames the text (LF, text, CR) and returns at once; SendRaw
    // sends the bytes as they stand (several frames, broken frames, anything). False when the
    // simulator is not running or the transport refused the bytes (a dropped frame counts as
    // sent).
    [[nodiscard]] bool Send(std::string_view text);
    [[nodiscard]] bool SendRaw(std::string_view bytes);
    // Sends the request and waits for the panel's answer (the frame named as the request in
    // lower case). nullopt when no answer came within `timeoutMs` (-1: the catalogue's time-out
    // plus a second) or the simulator stopped.
    [[nodiscard]] std::optional<SimFrame> Request(std::string_view text, std::int32_t timeoutMs = -1);

    // A settings export: asks the panel for its settings ("DSETOPEN:0,<flags>"), waits until the
    // archive is on offer ("DSETRDST") for at most `offerTimeoutMs` and reads it block by block
    // ("DSETRDBL"). `archive` holds it, cut to the size offered.
    [[nodiscard]] SimTransferResult ExportSettings(std::string& archive, std::int32_t offerTimeoutMs = 30000,
                                                   std::int32_t flags = 0);
    // A settings import: offers the archive ("DSETOPEN:<size>,<restore flags>") and writes it
    // block by block ("DSETWRBL").
    [[nodiscard]] SimTransferResult ImportSettings(std::string_view archive, std::int32_t restoreFlags = 0);

    // The frames from the panel so far (from index `first` on), and their count.
    std::vector<SimPanelFrame> PanelFrames(std::size_t first = 0) const;
    std::size_t PanelFrameCount() const;
    // Waits for a frame from the panel, at index `cursor` or later, that `match` accepts; on
    // success `cursor` moves behind it. nullopt when none came within the time-out.
    [[nodiscard]] std::optional<SimPanelFrame> WaitForPanelFrame(const std::function<bool(const SimFrame&)>& match,
                                                                 std::size_t& cursor, std::int32_t timeoutMs);
    // The same for a frame whose text between LF and CR begins with `prefix` ("SBUTTON:1", "rink").
    [[nodiscard]] std::optional<SimPanelFrame> WaitForPanelText(std::string_view prefix, std::size_t& cursor,
                                                                std::int32_t timeoutMs);

    std::vector<SimTranscriptEntry> Transcript() const;
    std::vector<std::string> Violations() const;
    // Writes the transcript so far into the file and every later entry as it comes; false when
    // the file cannot be created.
    [[nodiscard]] bool SetTranscriptFile(const std::string& path);
    // Called with every transcript entry as it is made, in order, under the simulator's lock:
    // it must not call the simulator.
    void SetObserver(std::function<void(const SimTranscriptEntry&)> observer);
    // A note of the driver (a script line, for instance) in the transcript.
    void Note(std::string_view text);

    // The firmware blocks received since the last "FSTART", by block number (128 bytes each).
    std::map<std::int32_t, std::string> FirmwareBlocks() const;
    // The milliseconds of the simulator's clock.
    std::int64_t NowMs() const;

private:
    struct Outstanding {
        std::uint64_t id = 0;
        std::string answerName;
        std::int64_t sentMs = 0;
        std::uint32_t timeoutMs = 0;
        bool waited = false;
        bool badFields = false;  // a never-answered request sent with fields that do not fit
    };
    struct Scheduled {
        std::int64_t dueMs = 0;
        std::string text;       // the answer's text between LF and CR
        std::string answerFor;  // the request it answers
    };
    // What the simulator thread does after looking at a frame from the panel.
    struct Reply {
        enum class Kind {
            None,
            Now,
            Later
        } kind = Kind::None;
        std::string text;
        std::string answerFor;
        std::int64_t delayMs = 0;
        bool imageBlocks = false;  // start sending the image's blocks after the answer
    };

    void Run();
    void HandleChunk(std::string_view chunk, bool datagram);
    Reply HandlePanelFrame(SimFrame frame, std::chrono::steady_clock::time_point at);
    void HandlePanelAnswer(const SimFrame& frame);
    Reply AnswerPanelRequest(const SimFrame& frame);
    std::string HealthyAnswer(const SimFrame& request, bool& imageBlocks);
    std::string FirmwareAnswer(const SimFrame& request);
    void Deliver(const Reply& reply);
    void RunDueScheduled();
    void SendImageBlocks();

    // Writes bytes to the panel and records them; `answerFor` names the request that they answer.
    bool Transmit(const std::string& bytes, std::string_view shown, bool raw, std::string_view answerFor);
    // Registers the requests that bytes about to go out carry, so that their answers are matched.
    std::vector<std::uint64_t> ExpectAnswers(std::string_view bytes, bool waited);
    void Record(SimTranscriptEntry entry);   // under m_lock
    void RecordViolation(std::string text);  // under m_lock
    bool DropNow(bool incoming);             // under m_lock
    void PostJob(std::function<void()> job);
    void RunJobs();

    const std::chrono::steady_clock::time_point m_epoch;
    std::unique_ptr<ISimTransport> m_transport;
    std::string m_panelDevice;
    std::string m_description;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    SimScannerModel m_model;
    std::map<std::string, SimMisbehaviour, std::less<>> m_misbehaviour;
    std::int32_t m_dropEvery = 0;
    SimDropDirection m_dropDirection = SimDropDirection::Both;
    std::uint64_t m_incomingCount = 0;
    std::uint64_t m_outgoingCount = 0;
    CSimDiscipline m_discipline;
    std::vector<SimTranscriptEntry> m_transcript;
    std::vector<std::string> m_violations;
    std::vector<SimPanelFrame> m_frames;
    std::deque<Outstanding> m_outstanding;
    std::map<std::uint64_t, SimFrame> m_delivered;
    std::uint64_t m_nextId = 1;
    std::map<std::int32_t, std::string> m_firmware;
    std::int32_t m_statusPolls = 0;
    std::FILE* m_transcriptFile = nullptr;
    std::function<void(const SimTranscriptEntry&)> m_observer;

    std::mutex m_writeLock;              // taken before m_lock, never inside it
    std::vector<Scheduled> m_scheduled;  // the simulator thread's own
    CSimFrameParser m_parser;            // the simulator thread's own

    std::deque<std::function<void()>> m_jobs;  // under m_lock
    // Wakes the job thread only for jobs, not for every frame that m_changed announces.
    std::condition_variable m_jobsChanged;
    std::atomic<bool> m_stopping{false};
    platform::CEvent m_wake{platform::EventReset::Auto};
    std::thread m_thread;
    std::thread m_jobThread;
};
