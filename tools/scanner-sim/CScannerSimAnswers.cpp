// The healthy scanner's answers to the panel's requests, from the model. Runs on the simulator's
// thread under its lock.

#include "tools/scanner-sim/CScannerSim.h"

#include "tools/scanner-sim/SimCatalogue.h"

#include <cstdint>
#include <string>

namespace {

// "0" followed by the numbers, as an answer's fields.
std::string Numbers(std::initializer_list<std::int64_t> values)
{
    // The 0 goes in before the values, so an empty list still gives a complete accepting answer,
    // as WINK uses it.
    CSimText text = CSimText::FieldsOnly();
    text.Number(0);
    for (const std::int64_t value : values)
        text.Number(value);
    return text.Str();
}

// Entry `index` of a listing: the number and the name, or an empty name past the end.
std::string TestEntry(const std::vector<std::string>& names, std::int32_t index)
{
    CSimText text = CSimText::FieldsOnly();
    text.Number(0).Number(index);
    // The sign is tested first, because a negative index cast to std::size_t would become a huge
    // number. With three names, index 2 gives the last one; index 3 still answers 0 and echoes 3,
    // but with an empty name.
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < names.size();
    text.Text(inside ? names[static_cast<std::size_t>(index)] : std::string());
    return text.Str();
}

// The check sum of a firmware block: 1 plus the sum of its bytes, in 16 bits.
std::uint16_t BlockCheckSum(std::string_view bytes)
{
    // Example: 128 bytes of 0xFF give 1 + 128 * 255 = 32641, which is 0x7F81 and must arrive as
    // low byte 0x81, then high byte 0x7F.
    std::uint32_t sum = 1;
    // Without the cast, 0xFF would count as -1 instead of 255 wherever char is signed.
    for (const char c : bytes)
        sum += static_cast<std::uint8_t>(c);
    return static_cast<std::uint16_t>(sum & 0xFFFFu);
}

constexpr std::size_t kFirmwareBlock = 128;

}  // namespace

// Picks the answer by the request's name; a name that matches nothing is accepted with a plain 0.
// imageBlocks is an output that is written for IMGGET alone, so the caller must give it a value
// beforehand.
std::string CScannerSim::HealthyAnswer(const SimFrame& request, bool& imageBlocks)
{
    const std::string_view name = request.Name();
    const SimScannerModel& m = m_model;
    // The catalogue's group decides here, so a name listed under Firmware never reaches the
    // comparisons below.
    if (const SimCommand* row = FindSimCommand(name); row != nullptr && row->group == SimGroup::Firmware)
        return FirmwareAnswer(request);

    if (name == "RSCNSTA")
        return Numbers({m.startupState});
    if (name == "RSTYP")
        return Numbers({m.featureBits});
    if (name == "RMOTVER")
        return Numbers({m.motorVersion});
    if (name == "RSTAINF")
        return Numbers({m.clipDetection});
    if (name == "RINK") {
        const std::int32_t unit = request.Number(1);
        // Units 0 and 1 have a counter. Another unit is echoed with 0 drops instead of indexing
        // outside inkUsed.
        const std::int32_t used = (unit == 0 || unit == 1) ? m.inkUsed[static_cast<std::size_t>(unit)] : 0;
        return Numbers({unit, used});
    }
    if (name == "WINK") {
        // The unit's drop counter takes the value (a new cartridge starts at 0).
        const std::int32_t unit = request.Number(1);
        // Written through m_model because m is a read-only alias of it; a later RINK reports the
        // new value. Another unit changes nothing but is still accepted.
        if (unit == 0 || unit == 1)
            m_model.inkUsed[static_cast<std::size_t>(unit)] = request.Number(2);
        return Numbers({});
    }
    if (name == "LIFECNT")
        return Numbers({m.lifeCounters[0], m.lifeCounters[1]});
    if (name == "CHECKID")
        return Numbers({m.checkId});
    if (name == "RSHCNT")
        return Numbers({m.headCount});
    if (name == "RSINFO") {
        CSimText text = CSimText::FieldsOnly();
        text.Number(0).Text(m.info[0]).Text(m.info[1]).Text(m.info[2]);
        return text.Str();
    }
    if (name == "HWCTEXT") {
        const std::int32_t id = request.Number(1);
        CSimText text = CSimText::FieldsOnly();
        if (id >= 0 && static_cast<std::size_t>(id) < m.hardware.size()) {
            const SimHardwareEntry& e = m.hardware[static_cast<std::size_t>(id)];
            text.Number(0)
                .Number(id)
                .Number(e.value)
                .Number(e.minimum)
                .Number(e.standard)
                .Number(e.maximum)
                .Text(e.name);
        } else {
            // Past the end the answer keeps the same seven fields, so its layout does not depend
            // on the id.
            text.Number(0).Number(id).Number(0).Number(0).Number(0).Number(0).Text("");
        }
        return text.Str();
    }
    if (name == "TMCTEXT")
        return TestEntry(m.componentTests, request.Number(1));
    if (name == "TMSTEXT")
        return TestEntry(m.scanTests, request.Number(1));
    if (name == "RDIAG") {
        const std::int32_t line = request.Number(1);
        const bool inside = line >= 0 && static_cast<std::size_t>(line) < m.diagnostics.size();
        CSimText text = CSimText::FieldsOnly();
        text.Number(0).Text(inside ? m.diagnostics[static_cast<std::size_t>(line)] : std::string());
        return text.Str();
    }
    if (name == "IMGAVAIL") {
        // Images available, (unused), the newest image's number, the highest side: with one image
        // on offer, image 0 (the newest) of either side can be fetched as "IMGGET:1,<side>".
        if (m.image.empty())
            return Numbers({0, 0, 0, 0});
        return Numbers({m.imageCount, 0, m.imageCount, 1});
    }
    if (name == "IMGGET") {
        // Tells the caller whether blocks are to follow this answer. Without an image the size is
        // 0 and the flag false.
        imageBlocks = !m.image.empty();
        return Numbers({static_cast<std::int64_t>(m.image.size())});
    }
    if (name == "FSENSOR")
        return Numbers({10, 20, 30, 40, 50, 60, 70});
    if (name == "FSENSOR5")
        return Numbers({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    if (name == "RSENSOR")
        return Numbers({11, 22, 33, 44, 55, 66});
    if (name == "RPOFFSET")
        return Numbers({0, 0, 0, 0, 0, 0, 0});
    if (name == "RSXLEN")
        return Numbers({50, 450});
    if (name == "RTMS" || name == "WCALRM")
        return Numbers({0});
    // Every setting, button and other command: accepted.
    return "0";
}

// Plays the controller's side of an update: FSTART empties the block store, FBLOCK fills it,
// FFLASH restarts the progress count and FSTATUS reports it. No order is enforced; each command is
// answered from the state as it is.
std::string CScannerSim::FirmwareAnswer(const SimFrame& request)
{
    const std::string_view name = request.Name();
    SimScannerModel& m = m_model;
    if (name == "FVERSION") {
        CSimText text = CSimText::FieldsOnly();
        text.Number(0).Text(m.firmwareVendor).Text(m.firmwareProduct).Text(m.firmwareVersion);
        return text.Str();
    }
    if (name == "XVERSION") {
        const std::int32_t component = request.Number(1);
        if (component < 0 || component >= static_cast<std::int32_t>(m.componentVersions.size()))
            return "502";
        const auto& v = m.componentVersions[static_cast<std::size_t>(component)];
        return Numbers({v[0], v[1], v[2]});
    }
    if (name == "FSTART") {
        m_firmware.clear();
        m_statusPolls = 0;
        Record({NowMs(), SimDirection::Note, "firmware transfer begins"});
        return "0";
    }
    if (name == "FBLOCK") {
        const std::string_view payload = request.Text(2);
        // Field 2 holds 128 data bytes and 2 check sum bytes; any size but 130 is refused before
        // the fixed offsets below are read.
        if (payload.size() != kFirmwareBlock + 2)
            return "502";
        const std::string_view data = payload.substr(0, kFirmwareBlock);
        const auto low = static_cast<std::uint8_t>(payload[kFirmwareBlock]);
        const auto high = static_cast<std::uint8_t>(payload[kFirmwareBlock + 1]);
        // The check sum travels low byte first. A mismatch returns before the store is touched, so
        // a bad block cannot replace a good one of the same number.
        if (BlockCheckSum(data) != static_cast<std::uint16_t>(low | (high << 8))) {
            Record({NowMs(), SimDirection::Note,
                    "firmware block " + std::to_string(request.Number(1)) + " has a wrong check sum"});
            return "599";
        }
        // Keyed by block number: a block sent again replaces the earlier one, and FFLASH notes the
        // count of distinct blocks.
        m_firmware.insert_or_assign(request.Number(1), std::string(data));
        return "0";
    }
    if (name == "FFLASH") {
        m_statusPolls = 0;
        Record({NowMs(), SimDirection::Note, "flashing " + std::to_string(m_firmware.size()) + " firmware block(s)"});
        return "0";
    }
    if (name == "FSTATUS") {
        // Progress advances with each FSTATUS, not with time. With programBusyPolls 5, the first
        // five answers carry state 1 and steps 0, 3, 6, 9 and 12; the sixth carries the final
        // state and step 15.
        const std::int32_t polls = m_statusPolls++;
        if (polls < m.programBusyPolls) {
            const std::int32_t step = m.programBusyPolls > 0 ? polls * 15 / m.programBusyPolls : 0;
            return Numbers({1, step});
        }
        return Numbers({m.programFinalState, 15});
    }
    if (name == "FRESET") {
        Record({NowMs(), SimDirection::Note, "the controller restarts"});
        return "0";
    }
    return "0";
}
