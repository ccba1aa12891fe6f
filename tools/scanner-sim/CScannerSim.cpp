#include "tools/scanner-sim/CScannerSim.h"

#include "tools/scanner-sim/SimCatalogue.h"

#include <algorithm>
#include <system_error>

namespace {

// How long past its time-out an answer of the panel to one of the simulator's requests is still
// matched to it.
constexpr std::int64_t kAnswerGraceMs = 10000;
constexpr std::uint32_t kUnknownTimeoutMs = 1000;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

CScannerSim::CScannerSim() : m_epoch(std::chrono::steady_clock::now()) {}

CScannerSim::~CScannerSim()
{
    Stop();
    if (m_transcriptFile != nullptr)
        std::fclose(m_transcriptFile);
}

std::int64_t CScannerSim::NowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_epoch).count();
}

bool CScannerSim::StartUdp(const SimUdpSetup& setup, std::string& error)
{
    auto transport = std::make_unique<CSimUdpTransport>();
    if (!transport->Open(setup, error))
        return false;
    return Start(std::move(transport), error);
}

bool CScannerSim::StartPseudoTerminal(std::string& error)
{
    auto transport = std::make_unique<CSimLineTransport>();
    if (!transport->CreatePair(error))
        return false;
    m_panelDevice = transport->PanelDevice();
    return Start(std::move(transport), error);
}

bool CScannerSim::StartDevice(const std::string& path, std::string& error)
{
    auto transport = std::make_unique<CSimLineTransport>();
    if (!transport->OpenDevice(path, error))
        return false;
    m_panelDevice = transport->PanelDevice();
    return Start(std::move(transport), error);
}

bool CScannerSim::Start(std::unique_ptr<ISimTransport> transport, std::string& error)
{
    if (m_thread.joinable() || m_transport) {
        error = "the simulator runs already";
        return false;
    }
    if (!transport || !m_wake.IsValid()) {
        error = "no transport";
        return false;
    }
    m_transport = std::move(transport);
    m_description = m_transport->Describe();
    m_stopping = false;
    try {
        m_thread = std::thread([this] { Run(); });
        m_jobThread = std::thread([this] { RunJobs(); });
    } catch (const std::system_error&) {
        m_stopping = true;
        m_wake.Set();
        if (m_thread.joinable())
            m_thread.join();
        m_transport.reset();
        error = "cannot start the simulator's threads";
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    Record({NowMs(), SimDirection::Note, "simulator on " + m_description});
    return true;
}

void CScannerSim::Stop()
{
    m_stopping = true;
    m_wake.Set();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_changed.notify_all();
        m_jobsChanged.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_jobThread.joinable())
        m_jobThread.join();
    std::lock_guard<std::mutex> write(m_writeLock);
    m_transport.reset();
}

std::string CScannerSim::PanelDevice() const { return m_panelDevice; }

std::string CScannerSim::Describe() const { return m_description; }

void CScannerSim::Configure(const std::function<void(SimScannerModel&)>& change)
{
    std::lock_guard<std::mutex> guard(m_lock);
    change(m_model);
}

SimScannerModel CScannerSim::Model() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_model;
}

void CScannerSim::Misbehave(std::string_view name, const SimMisbehaviour& misbehaviour)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_misbehaviour.insert_or_assign(std::string(name), misbehaviour);
}

void CScannerSim::BehaveNormally(std::string_view name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (name.empty())
        m_misbehaviour.clear();
    else if (const auto found = m_misbehaviour.find(name); found != m_misbehaviour.end())
        m_misbehaviour.erase(found);
}

void CScannerSim::DropEvery(std::int32_t n, SimDropDirection direction)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_dropEvery = n < 0 ? 0 : n;
    m_dropDirection = direction;
    m_incomingCount = 0;
    m_outgoingCount = 0;
}

void CScannerSim::SetDisciplineSlack(std::int64_t ms)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_discipline.SetSlack(ms);
}

bool CScannerSim::DropNow(bool incoming)
{
    if (m_dropEvery <= 0)
        return false;
    const bool applies =
        m_dropDirection == SimDropDirection::Both ||
        (incoming ? m_dropDirection == SimDropDirection::Incoming : m_dropDirection == SimDropDirection::Outgoing);
    if (!applies)
        return false;
    std::uint64_t& count = incoming ? m_incomingCount : m_outgoingCount;
    return ++count % static_cast<std::uint64_t>(m_dropEvery) == 0;
}

// Transcript ---------------------------------------------------------------------------------

void CScannerSim::Record(SimTranscriptEntry entry)
{
    if (m_transcriptFile != nullptr) {
        const std::string line = FormatTranscriptLine(entry) + "\n";
        std::fwrite(line.data(), 1, line.size(), m_transcriptFile);
        std::fflush(m_transcriptFile);
    }
    if (m_observer)
        m_observer(entry);
    m_transcript.push_back(std::move(entry));
}

void CScannerSim::RecordViolation(std::string text)
{
    m_violations.push_back(text);
    Record({NowMs(), SimDirection::Violation, std::move(text)});
}

void CScannerSim::Note(std::string_view text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Record({NowMs(), SimDirection::Note, std::string(text)});
}

std::vector<SimTranscriptEntry> CScannerSim::Transcript() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_transcript;
}

std::vector<std::string> CScannerSim::Violations() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_violations;
}

bool CScannerSim::SetTranscriptFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_transcriptFile != nullptr)
        std::fclose(m_transcriptFile);
    m_transcriptFile = file;
    for (const SimTranscriptEntry& entry : m_transcript) {
        const std::string line = FormatTranscriptLine(entry) + "\n";
        std::fwrite(line.data(), 1, line.size(), m_transcriptFile);
    }
    std::fflush(m_transcriptFile);
    return true;
}

void CScannerSim::SetObserver(std::function<void(const SimTranscriptEntry&)> observer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_observer = std::move(observer);
}

std::map<std::int32_t, std::string> CScannerSim::FirmwareBlocks() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_firmware;
}

// Frames from the panel ----------------------------------------------------------------------

std::vector<SimPanelFrame> CScannerSim::PanelFrames(std::size_t first) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (first >= m_frames.size())
        return {};
    return {m_frames.begin() + static_cast<std::ptrdiff_t>(first), m_frames.end()};
}

std::size_t CScannerSim::PanelFrameCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_frames.size();
}

std::optional<SimPanelFrame> CScannerSim::WaitForPanelFrame(const std::function<bool(const SimFrame&)>& match,
                                                            std::size_t& cursor, std::int32_t timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        for (; cursor < m_frames.size(); ++cursor) {
            if (match(m_frames[cursor].frame))
                return m_frames[cursor++];
        }
        if (m_stopping || m_changed.wait_until(guard, deadline) == std::cv_status::timeout) {
            // One last look: a frame may have come with the time-out.
            for (; cursor < m_frames.size(); ++cursor) {
                if (match(m_frames[cursor].frame))
                    return m_frames[cursor++];
            }
            return std::nullopt;
        }
    }
}

std::optional<SimPanelFrame> CScannerSim::WaitForPanelText(std::string_view prefix, std::size_t& cursor,
                                                           std::int32_t timeoutMs)
{
    const std::string wanted(prefix);
    return WaitForPanelFrame([&wanted](const SimFrame& frame) { return StartsWith(frame.raw, wanted); }, cursor,
                             timeoutMs);
}

// The simulator's thread ---------------------------------------------------------------------

void CScannerSim::Run()
{
    bool lineUp = true;
    while (!m_stopping) {
        std::int32_t wait = platform::kInfinite;
        if (!m_scheduled.empty()) {
            const auto next =
                std::min_element(m_scheduled.begin(), m_scheduled.end(),
                                 [](const Scheduled& a, const Scheduled& b) { return a.dueMs < b.dueMs; });
            wait = static_cast<std::int32_t>(std::clamp<std::int64_t>(next->dueMs - NowMs(), 0, 60000));
        }
        platform::WaitResult woke;
        if (lineUp)
            woke = platform::WaitForAny({m_wake.Waitable(), m_transport->Waitable()}, wait);
        else
            woke = platform::WaitForAny({m_wake.Waitable()}, wait);
        if (m_stopping)
            break;
        if (woke.status == platform::WaitStatus::Signalled && woke.index == 1) {
            std::vector<std::string> chunks;
            int foreign = 0;
            if (!m_transport->Receive(chunks, foreign)) {
                lineUp = false;
                std::lock_guard<std::mutex> guard(m_lock);
                Record({NowMs(), SimDirection::Note, "the line has hung up; nothing more is received"});
            }
            if (foreign > 0) {
                std::lock_guard<std::mutex> guard(m_lock);
                Record({NowMs(), SimDirection::Note,
                        std::to_string(foreign) + " datagram(s) from another address ignored"});
            }
            const bool datagram = m_transport->IsDatagram();
            for (const std::string& chunk : chunks)
                HandleChunk(chunk, datagram);
        }
        RunDueScheduled();
    }
}

void CScannerSim::HandleChunk(std::string_view chunk, bool datagram)
{
    if (datagram) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (DropNow(true)) {
            SimTranscriptEntry entry{NowMs(), SimDirection::FromPanel, std::string(chunk)};
            entry.dropped = true;
            entry.raw = true;
            Record(std::move(entry));
            return;
        }
    }
    std::vector<SimFrame> frames;
    m_parser.Feed(chunk, frames);
    const auto at = std::chrono::steady_clock::now();
    for (SimFrame& frame : frames) {
        if (!datagram) {
            std::lock_guard<std::mutex> guard(m_lock);
            if (DropNow(true)) {
                SimTranscriptEntry entry{NowMs(), SimDirection::FromPanel, frame.raw};
                entry.dropped = true;
                Record(std::move(entry));
                continue;
            }
        }
        Deliver(HandlePanelFrame(std::move(frame), at));
    }
}

CScannerSim::Reply CScannerSim::HandlePanelFrame(SimFrame frame, std::chrono::steady_clock::time_point at)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::int64_t now = NowMs();
    Record({now, SimDirection::FromPanel, frame.raw});
    m_frames.push_back({now, at, frame});
    m_changed.notify_all();

    Reply reply;
    if (frame.NameKind() == 'C') {
        reply = AnswerPanelRequest(frame);
    } else if (frame.malformed) {
        RecordViolation("the panel sent a malformed frame: " + PrintableBytes(frame.raw));
    } else if (frame.NameKind() == 'c') {
        HandlePanelAnswer(frame);
    } else {
        RecordViolation("the panel sent a frame without a name: " + PrintableBytes(frame.raw));
    }
    return reply;
}

void CScannerSim::HandlePanelAnswer(const SimFrame& frame)
{
    const std::string_view name = frame.Name();
    const std::int64_t now = NowMs();
    // Requests long past their time-out are no longer waited for.
    std::erase_if(m_outstanding, [now](const Outstanding& o) {
        return !o.waited && now - o.sentMs > static_cast<std::int64_t>(o.timeoutMs) + kAnswerGraceMs;
    });
    const auto found = std::find_if(m_outstanding.begin(), m_outstanding.end(),
                                    [name](const Outstanding& o) { return o.answerName == name; });
    const bool sentWithBadFields = found != m_outstanding.end() && found->badFields;
    if (found != m_outstanding.end()) {
        if (found->waited) {
            m_delivered.insert_or_assign(found->id, frame);
            m_changed.notify_all();
        }
        m_outstanding.erase(found);
    } else {
        Record({now, SimDirection::Note, "an answer to no request of the simulator: " + PrintableBytes(frame.raw)});
    }

    const SimCommand* row = FindSimCommandByAnswer(name);
    if (row == nullptr)
        return;
    if (row->neverAnswered) {
        if (sentWithBadFields && frame.Text(1) == "502" && frame.Kinds() == "#")
            return;
        RecordViolation("the panel answered " + std::string(row->name) +
                        ", which is never answered: " + PrintableBytes(frame.raw));
        return;
    }
    const std::string kinds = frame.Kinds();
    const bool success = frame.Text(1) == "0";
    if (success && kinds != row->answerFields) {
        RecordViolation("the panel's answer " + PrintableBytes(frame.raw) + " has the fields \"" + kinds +
                        "\", the catalogue \"" + std::string(row->answerFields) + "\"");
    } else if (!success && kinds != "#") {
        RecordViolation("the panel's error answer " + PrintableBytes(frame.raw) + " carries more than its code");
    }
}

CScannerSim::Reply CScannerSim::AnswerPanelRequest(const SimFrame& frame)
{
    const std::string name(frame.Name());
    const std::string answerName = AnswerNameOf(name);
    const SimCommand* row = FindSimCommand(name);
    const bool panelSends = row != nullptr && (row->sender == SimSender::Panel || row->sender == SimSender::Both);
    const bool expectsAnswer = row == nullptr || !row->neverAnswered;
    if (auto violation =
            m_discipline.OnRequest(name, row != nullptr ? row->timeoutMs : kUnknownTimeoutMs, expectsAnswer, NowMs())) {
        RecordViolation(std::move(*violation));
    }

    Reply reply;
    reply.kind = Reply::Kind::Now;
    reply.answerFor = name;
    if (frame.malformed) {
        RecordViolation("the panel sent a malformed request: " + PrintableBytes(frame.raw));
        reply.text = answerName + ":502";
        return reply;
    }
    if (row == nullptr) {
        RecordViolation("the panel sent " + name + ", which is not in the catalogue");
        reply.text = answerName + ":501";
        return reply;
    }
    if (!panelSends) {
        RecordViolation("the panel sent " + name + ", which only the scanner sends");
        reply.text = answerName + ":501";
        return reply;
    }
    if (frame.Kinds() != row->requestFields) {
        RecordViolation("the panel's request " + PrintableBytes(frame.raw) + " has the fields \"" + frame.Kinds() +
                        "\", the catalogue \"" + std::string(row->requestFields) + "\"");
        reply.text = answerName + ":502";
        return reply;
    }

    auto misbehaviour = m_misbehaviour.find(name);
    if (misbehaviour == m_misbehaviour.end())
        misbehaviour = m_misbehaviour.find(std::string_view("*"));
    std::optional<SimMisbehaviour> act;
    if (misbehaviour != m_misbehaviour.end()) {
        act = misbehaviour->second;
        if (misbehaviour->second.times > 0 && --misbehaviour->second.times == 0)
            m_misbehaviour.erase(misbehaviour);
    }
    if (act && act->kind == SimMisbehaviourKind::Withhold) {
        Record({NowMs(), SimDirection::Note, "withheld the answer to " + name});
        reply.kind = Reply::Kind::None;
        return reply;
    }
    if (act && act->kind == SimMisbehaviourKind::Error) {
        reply.text = answerName + ":" + std::to_string(act->value);
        return reply;
    }

    bool imageBlocks = false;
    std::string fields;
    if (const auto fixed = m_model.answers.find(name); fixed != m_model.answers.end())
        fields = fixed->second;
    else
        fields = HealthyAnswer(frame, imageBlocks);
    reply.text = fields.empty() ? answerName : answerName + ":" + fields;
    reply.imageBlocks = imageBlocks;
    if (act && act->kind == SimMisbehaviourKind::Late) {
        reply.kind = Reply::Kind::Later;
        reply.delayMs = act->value;
    }
    return reply;
}

void CScannerSim::Deliver(const Reply& reply)
{
    switch (reply.kind) {
    case Reply::Kind::None:
        return;
    case Reply::Kind::Later:
        m_scheduled.push_back({NowMs() + reply.delayMs, reply.text, reply.answerFor});
        return;
    case Reply::Kind::Now:
        Transmit(FrameBytes(reply.text), reply.text, false, reply.answerFor);
        if (reply.imageBlocks)
            PostJob([this] { SendImageBlocks(); });
        return;
    }
}

void CScannerSim::RunDueScheduled()
{
    const std::int64_t now = NowMs();
    std::vector<Scheduled> due;
    for (auto it = m_scheduled.begin(); it != m_scheduled.end();) {
        if (it->dueMs <= now) {
            due.push_back(std::move(*it));
            it = m_scheduled.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Scheduled& a, const Scheduled& b) { return a.dueMs < b.dueMs; });
    for (const Scheduled& answer : due)
        Transmit(FrameBytes(answer.text), answer.text, false, answer.answerFor);
}

// Sending ------------------------------------------------------------------------------------

std::vector<std::uint64_t> CScannerSim::ExpectAnswers(std::string_view bytes, bool waited)
{
    CSimFrameParser parser;
    std::vector<SimFrame> frames;
    parser.Feed(bytes, frames);
    std::vector<std::uint64_t> ids;
    std::lock_guard<std::mutex> guard(m_lock);
    for (const SimFrame& frame : frames) {
        if (frame.NameKind() != 'C')
            continue;
        const SimCommand* row = FindSimCommand(frame.Name());
        // The panel refuses a request whose fields do not fit with 502 before it looks at the
        // row's flags, so such a request is answered even when its row is never answered.
        const bool badFields = row != nullptr && (frame.malformed || frame.Kinds() != row->requestFields);
        if (row != nullptr && row->neverAnswered && !badFields)
            continue;
        Outstanding expected;
        expected.badFields = badFields && row->neverAnswered;
        expected.id = m_nextId++;
        expected.answerName = AnswerNameOf(frame.Name());
        expected.sentMs = NowMs();
        expected.timeoutMs = row != nullptr ? row->timeoutMs : kUnknownTimeoutMs;
        expected.waited = waited;
        m_outstanding.push_back(expected);
        ids.push_back(expected.id);
    }
    return ids;
}

bool CScannerSim::Transmit(const std::string& bytes, std::string_view shown, bool raw, std::string_view answerFor)
{
    std::lock_guard<std::mutex> write(m_writeLock);
    if (!m_transport)
        return false;
    bool dropped = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        dropped = DropNow(false);
        SimTranscriptEntry entry{NowMs(), SimDirection::ToPanel, std::string(shown)};
        entry.dropped = dropped;
        entry.raw = raw;
        Record(std::move(entry));
        // A dropped answer never reaches the panel, which then waits for its time-out.
        if (!dropped && !answerFor.empty())
            m_discipline.OnAnswered(answerFor);
    }
    if (dropped)
        return true;
    if (!m_transport->Send(bytes)) {
        std::lock_guard<std::mutex> guard(m_lock);
        Record({NowMs(), SimDirection::Note, "the transport refused the bytes"});
        return false;
    }
    return true;
}

bool CScannerSim::Send(std::string_view text)
{
    if (!Running() || m_stopping)
        return false;
    const std::string bytes = FrameBytes(text);
    (void)ExpectAnswers(bytes, false);
    return Transmit(bytes, text, false, {});
}

bool CScannerSim::SendRaw(std::string_view bytes)
{
    if (!Running() || m_stopping)
        return false;
    (void)ExpectAnswers(bytes, false);
    return Transmit(std::string(bytes), bytes, true, {});
}

std::optional<SimFrame> CScannerSim::Request(std::string_view text, std::int32_t timeoutMs)
{
    if (!Running() || m_stopping)
        return std::nullopt;
    const std::string bytes = FrameBytes(text);
    const std::vector<std::uint64_t> ids = ExpectAnswers(bytes, true);
    if (ids.size() != 1) {
        // Not one request that expects an answer (a never-answered one, or no request at all):
        // send it all the same, but there is nothing to wait for.
        {
            std::lock_guard<std::mutex> guard(m_lock);
            std::erase_if(m_outstanding, [&ids](const Outstanding& o) {
                return std::find(ids.begin(), ids.end(), o.id) != ids.end();
            });
        }
        (void)Transmit(bytes, text, false, {});
        return std::nullopt;
    }
    if (timeoutMs < 0) {
        CSimFrameParser parser;
        std::vector<SimFrame> frames;
        parser.Feed(bytes, frames);
        const SimCommand* row = frames.empty() ? nullptr : FindSimCommand(frames[0].Name());
        timeoutMs = static_cast<std::int32_t>((row != nullptr ? row->timeoutMs : kUnknownTimeoutMs) + 1000);
    }
    const std::uint64_t id = ids[0];
    const bool sent = Transmit(bytes, text, false, {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> guard(m_lock);
    if (sent) {
        m_changed.wait_until(guard, deadline, [this, id] { return m_stopping || m_delivered.contains(id); });
    }
    std::optional<SimFrame> answer;
    if (const auto found = m_delivered.find(id); found != m_delivered.end()) {
        answer = std::move(found->second);
        m_delivered.erase(found);
    } else {
        std::erase_if(m_outstanding, [id](const Outstanding& o) { return o.id == id; });
    }
    return answer;
}

// Jobs ---------------------------------------------------------------------------------------

void CScannerSim::PostJob(std::function<void()> job)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_jobs.push_back(std::move(job));
    m_jobsChanged.notify_one();
}

void CScannerSim::RunJobs()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stopping) {
        m_jobsChanged.wait(guard, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping)
            break;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        guard.unlock();
        job();
        guard.lock();
    }
}
