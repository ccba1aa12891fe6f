#pragma once

// What the firmware update waits for and what it got: the request it awaits (link, name and a
// sequence number), the last result, a copy of the last answer's fields, and the auto-reset
// answer event. The link threads deliver through the table's answer handler and error callback
// (UpdaterScanCommands.h), which count only for the awaited request: an answer that comes after
// its request timed out, or on the other link, changes nothing. The event is process-local:
// two Updaters run at the same time in the two-stage update.

#include "foundation/link/ILinkHandlerHost.h"
#include "foundation/link/ScanCommand.h"
#include "platform/sync/CEvent.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class CScanMessage;
class CFirmwareAnswerState;

enum class FirmwareLink : std::uint8_t {
    Serial,
    Udp
};

// The handler host of one link: it tells the state which link delivered.
class CFirmwareLinkHost final : public ILinkHandlerHost {
public:
    CFirmwareLinkHost(CFirmwareAnswerState& state, FirmwareLink link) : m_state(state), m_link(link) {}
    CFirmwareAnswerState& State() const { return m_state; }
    FirmwareLink Link() const { return m_link; }

private:
    CFirmwareAnswerState& m_state;
    FirmwareLink m_link;
};

class CFirmwareAnswerState {
public:
    CFirmwareAnswerState();

    // The host to give the link's options.
    ILinkHandlerHost& HostOf(FirmwareLink link) { return link == FirmwareLink::Serial ? m_serialHost : m_udpHost; }

    // Before the request is queued: its first answer or failure on `link` counts from now on.
    // The event is reset and the last result and answer cleared.
    void Expect(FirmwareLink link, std::string_view requestName);
    // After the wait: nothing counts until the next Expect.
    void Forget();

    // The link threads.
    void OnAnswer(FirmwareLink link, const CScanMessage& message);
    void OnFailure(FirmwareLink link, ScanErrorKind kind, std::string_view name);

    std::int32_t LastResult() const;
    // The fields of the last answer (field 0 the answer's name), empty when none came.
    std::vector<std::string> LastAnswer() const;
    const platform::CEvent& Event() const { return m_event; }

private:
    // Whether a delivery for `name` on `link` ends the awaited request; clears it if so.
    bool TakeAwaited(FirmwareLink link, std::string_view name);

    mutable std::mutex m_resultLock;
    std::int32_t m_result = 0;
    FirmwareLink m_link = FirmwareLink::Serial;
    std::string m_awaitedName;     // the answer's name (the request's in lower case)
    std::uint64_t m_sequence = 0;  // of the last Expect
    std::uint64_t m_awaited = 0;   // the sequence awaited; 0 when none is
    mutable std::mutex m_answerLock;
    std::vector<std::string> m_answer;
    platform::CEvent m_event;
    CFirmwareLinkHost m_serialHost;
    CFirmwareLinkHost m_udpHost;
};
