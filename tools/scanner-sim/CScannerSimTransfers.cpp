// The scanner's block transfers: the settings archive read from and written to the panel in
// 1000-byte blocks, and a scanned image sent in blocks after the panel's "IMGGET". Each is a
// sequence of requests, each sent after the answer to the one before it, as the scanner does.

#include "tools/scanner-sim/CScannerSim.h"

#include <algorithm>
#include <thread>

namespace {

constexpr std::size_t kSettingsBlock = 1000;
constexpr std::int32_t kPollMs = 100;

SimTransferResult Failure(SimTransferStatus status, std::string detail) { return {status, std::move(detail)}; }

// The failure for a missing or refused answer to `text`, or nothing when the answer says 0.
std::optional<SimTransferResult> CheckAnswer(const std::optional<SimFrame>& answer, std::string_view text,
                                             bool stopping)
{
    if (!answer) {
        // A missing answer while the simulator stops says nothing about the panel, so it gets a
        // status of its own.
        if (stopping)
            return Failure(SimTransferStatus::Stopped, "the simulator stopped");
        return Failure(SimTransferStatus::NoAnswer, "no answer to " + std::string(text));
    }
    // Field 1 is the result code. It is compared as text, so only a bare 0 passes.
    if (answer->Text(1) != "0")
        return Failure(SimTransferStatus::Refused, std::string(text) + " answered " + PrintableBytes(answer->raw));
    return std::nullopt;
}

}  // namespace

// Opens the archive, polls until the panel names a size, then reads the blocks in order. The
// archive is emptied at the start and filled only after the last block, so a failed export leaves
// it empty, never partial.
SimTransferResult CScannerSim::ExportSettings(std::string& archive, std::int32_t offerTimeoutMs, std::int32_t flags)
{
    archive.clear();
    const std::string open = CSimText("DSETOPEN").Number(0).Number(flags).Str();
    if (auto failed = CheckAnswer(Request(open), open, m_stopping))
        return *failed;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(offerTimeoutMs);
    std::int32_t size = 0;
    for (;;) {
        const auto state = Request("DSETRDST");
        if (auto failed = CheckAnswer(state, "DSETRDST", m_stopping))
            return *failed;
        // A size of 0 or less keeps the poll going. The deadline is checked only after an answer,
        // so even a time-out of 0 asks once.
        size = state->Number(2);
        if (size > 0)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return Failure(SimTransferStatus::NotOffered, "the panel offered no archive in time");
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }

    // Rounds up: 2500 bytes need (2500 + 999) / 1000 = 3 blocks.
    const std::int32_t blocks =
        (size + static_cast<std::int32_t>(kSettingsBlock) - 1) / static_cast<std::int32_t>(kSettingsBlock);
    Note("reading a settings archive of " + std::to_string(size) + " bytes in " + std::to_string(blocks) + " block(s)");
    std::string bytes;
    for (std::int32_t block = 0; block < blocks; ++block) {
        const std::string read = CSimText("DSETRDBL").Number(block).Str();
        const auto answer = Request(read);
        if (auto failed = CheckAnswer(answer, read, m_stopping))
            return *failed;
        // The answer must echo the block number and carry a full 1000 bytes, the last block
        // included.
        if (answer->Number(2) != block || answer->Text(3).size() != kSettingsBlock)
            return Failure(SimTransferStatus::BadAnswer, read + " answered " + PrintableBytes(answer->raw));
        bytes += answer->Text(3);
    }
    // Cuts the filling off the last block: of the 3000 bytes read for an archive of 2500, the
    // first 2500 stay.
    bytes.resize(static_cast<std::size_t>(size));
    archive = std::move(bytes);
    return {};
}

// Announces size and flags, then writes the blocks in order. The first refused or missing answer
// ends the import, with the blocks before it already delivered.
SimTransferResult CScannerSim::ImportSettings(std::string_view archive, std::int32_t restoreFlags)
{
    if (archive.empty())
        return Failure(SimTransferStatus::BadAnswer, "an empty archive cannot be offered");
    const std::string open =
        CSimText("DSETOPEN").Number(static_cast<std::int64_t>(archive.size())).Number(restoreFlags).Str();
    if (auto failed = CheckAnswer(Request(open), open, m_stopping))
        return *failed;
    const std::size_t blocks = (archive.size() + kSettingsBlock - 1) / kSettingsBlock;
    for (std::size_t block = 0; block < blocks; ++block) {
        // substr stops at the end of the archive, so the last block goes out short: 2500 bytes are
        // sent as 1000, 1000 and 500.
        const std::string_view part = archive.substr(block * kSettingsBlock, kSettingsBlock);
        const std::string write = CSimText("DSETWRBL").Number(static_cast<std::int64_t>(block)).Text(part).Str();
        // Names the block in a failure message without its raw payload.
        const std::string shown = "DSETWRBL:" + std::to_string(block);
        if (auto failed = CheckAnswer(Request(write), shown, m_stopping))
            return *failed;
    }
    return {};
}

void CScannerSim::SendImageBlocks()
{
    // Works on a copy of the model, so a script that changes the image meanwhile cannot mix two
    // images in one transfer.
    const SimScannerModel model = Model();
    // Any size other than 128 counts as 1000; the size also picks the command name.
    const std::size_t blockSize = model.imageBlockSize == 128 ? 128 : 1000;
    const char* name = blockSize == 128 ? "IMGBLOCK" : "IMGBLK2";
    const std::size_t blocks = (model.image.size() + blockSize - 1) / blockSize;
    std::size_t send = blocks;
    // A negative value means no cut.
    if (model.imageCutAfter >= 0)
        send = std::min(send, static_cast<std::size_t>(model.imageCutAfter));
    for (std::size_t block = 0; block < send && !m_stopping; ++block) {
        // Measured against the whole image, not the cut one. With 2500 bytes in 1000-byte blocks
        // and a cut after 2, blocks 0 and 1 both go out marked 1, and the closing mark 2 is never
        // sent.
        const bool last = block + 1 == blocks;
        const std::string_view part = std::string_view(model.image).substr(block * blockSize, blockSize);
        const std::string text =
            CSimText(name).Number(last ? 2 : 1).Number(static_cast<std::int64_t>(block)).Text(part).Str();
        const auto answer = Request(text);
        if (!answer || answer->Text(1) != "0") {
            Note(std::string("image transfer ends: ") + name + " " + std::to_string(block) +
                 (answer ? " answered " + PrintableBytes(answer->raw) : std::string(" not answered")));
            return;
        }
    }
    if (send < blocks)
        Note("image transfer cut short after " + std::to_string(send) + " of " + std::to_string(blocks) + " block(s)");
}
