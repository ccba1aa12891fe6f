// Block transfers with the scanner: the settings archive in 1000-byte blocks ("DSET" requests),
// a scanned image in blocks ("imgavail", "imgget", "IMGBLOCK", "IMGBLK2"), and the maintenance
// request that draws a named image on the screen ("Z_DISPLAYIMAGE").
//
// Every read-modify-store of a transfer value is one Update under the value's lock; file I/O and
// drawing happen outside it.

#include "foundation/link/CAnswerText.h"
#include "platform/fs/CBlockFile.h"
#include "foundation/link/ScanHandlerSupport.h"
#include "foundation/link/ScanHandlers.h"
#include "foundation/util/CFolderTable.h"
#include "platform/fs/Files.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace scanhandlers;

namespace {

// Settings transfer states (the others belong to the system's side of the transfer).
constexpr std::int32_t kTransferIdle = 0;
constexpr std::int32_t kExportAsked = 1;
// The one state in which OnDsetRdBlRequest hands out blocks; OnDsetRdStRequest already answers
// from kExportAsked on, so the value between the two counts as part of an export as well.
constexpr std::int32_t kExportOnOffer = 3;
constexpr std::int32_t kImportReceiving = 4;
constexpr std::int32_t kImportComplete = 5;
// This file enters this state only when the last block arrives while an earlier one is missing; a
// complete archive stops at kImportComplete.
constexpr std::int32_t kImportUnpacking = 6;

// 64 bits wide, so that block numbers and sizes taken from a message are multiplied and rounded up
// without overflowing 32 bits.
constexpr std::int64_t kBlockSize = 1000;
// The largest import archive that the panel takes.
constexpr std::int64_t kMaxImportSize = 16 * 1024 * 1024;
// The import worker's mode for the scanner; without its success bit it reports a failure.
constexpr LPARAM kImportFailedMode = 4;

// Image transfer states.
constexpr std::int32_t kImageFailed = -1;
constexpr std::int32_t kImageRequested = 2;
constexpr std::int32_t kImageReceiving = 3;
constexpr std::int32_t kImageComplete = 4;

// One byte less than kImageBuffer: OnImgGetAnswer clears the buffer first, so in a buffer of full
// size at least one 0 follows the announced image bytes.
constexpr std::int32_t kMaxImageSize = 32767;
constexpr std::uint32_t kImageBuffer = 32768;
constexpr std::int32_t kLastBlockFlag = 2;
constexpr std::uint32_t kImageFetchPauseMs = 100;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

WString ExportPath() { return BuildFolderPath(Folder::Temp, u"SettingExport.zip"); }
WString ImportPath() { return BuildFolderPath(Folder::Temp, u"SettingImport.zip"); }

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Copies a block into the receive buffer at `offset`; bytes that would not fit are dropped, and
// a buffer of its own larger size is never written beyond the largest image.
void CopyBlock(CImageTransferState& image, std::int64_t offset, std::string_view bytes)
{
    // ImageBlock calls this inside its Update, so the buffer and its size cannot change during the
    // copy. Example: with 1000-byte blocks, index 32 starts at 32000, and a capacity of 32768
    // leaves room for 768 of its bytes.
    const std::int64_t capacity = std::min<std::int64_t>(image.bufferSize, kImageBuffer);
    if (image.buffer == nullptr || offset < 0 || offset >= capacity) {
        return;
    }
    const std::size_t n = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(capacity - offset));
    std::memcpy(image.buffer + offset, bytes.data(), n);
}

// An image block of either size: index in blocks of `blockSize`, up to `maxIndex` (-1: any).
HandlerResult ImageBlock(IScanHost& host, const ScanCall& call, std::int64_t blockSize, std::int64_t maxIndex)
{
    const std::int32_t flag = Number(call, 1);
    const std::int64_t index = Number(call, 2);
    const std::string_view bytes = call.message.Field(3);
    bool receiving = false;
    bool complete = false;
    // State check, copy and completion share one Update, so no block can be stored after the state
    // has left kImageReceiving.
    host.Values().imageTransfer.Update([&](CImageTransferState& image) {
        if (image.state != kImageReceiving) {
            return false;
        }
        receiving = true;
        // An index out of range only drops the bytes: the flag below still counts and the answer
        // is still a success. The index is 64-bit, so index * blockSize cannot overflow.
        if (index >= 0 && (maxIndex < 0 || index <= maxIndex)) {
            CopyBlock(image, index * blockSize, bytes);
        }
        // The flag alone ends the image. Blocks are not counted here, so a block that never came
        // leaves the zeros that OnImgGetAnswer wrote in its place.
        if (flag == kLastBlockFlag) {
            image.state = kImageComplete;
            complete = true;
        }
        return complete;
    });
    if (!receiving) {
        return Refuse(AnswerCode::Unavailable);
    }
    // Disarmed after the Update, so the host is not called while the value's lock is held.
    if (complete) {
        host.DisarmImageGuard();
    }
    return HandlerResult::Success();
}

// Sets the failed state whatever the state was before. Used both when a request gets no usable
// answer and when the answer to "IMGGET" is refused or names an impossible size.
void FailImageTransfer(IScanHost& host)
{
    host.Values().imageTransfer.Update([](CImageTransferState& image) {
        image.state = kImageFailed;
        return true;
    });
}

// Shared by the error callbacks of both image requests. The transfer is marked as failed only if
// the host can be found, but the default handling runs in either case.
void OnImageRequestError(const ScanFailure& failure)
{
    if (IScanHost* host = HostOf(failure.host)) {
        FailImageTransfer(*host);
    }
    // Event 70 on a time-out, as the default does.
    DefaultScanErrorCallback(failure);
}

bool IsSafeImageName(WStringView name)
{
    return name.find(u"..") == WStringView::npos && name.find(u':') == WStringView::npos &&
           (name.empty() || name.front() != u'\\');
}

}  // namespace

// Opens a transfer in either direction: a size above 0 starts an import of that many bytes, any
// other size asks the panel for an export. Opening replaces a transfer that is already under way,
// unless a worker is running.
HandlerResult OnDsetOpenRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) {
        // The workers read and write the transfer's files: nothing changes while one runs.
        if (host.IsSettingsWorkerRunning()) {
            return Refuse(AnswerCode::WrongTransferState);
        }
        const std::int32_t size = Number(c, 1);
        const std::int32_t number = Number(c, 2);
        // Checked before anything is stored, so an archive that is too large leaves the current
        // transfer as it was.
        if (size > kMaxImportSize) {
            return Refuse(AnswerCode::BadFields);
        }
        AnswerValues& values = host.Values();
        values.settingsTransfer.Update([&](CSettingsTransferState& transfer) {
            transfer.openSize = size;
            transfer.openNumber = number;
            // The block map has no lock of its own; it is only touched here inside an Update of
            // settingsTransfer and relies on that lock. The new transfer number lets
            // OnDsetWrBlRequest notice that a block it was writing belongs to an earlier import.
            ImportBlockMap& map = values.importBlocks;
            ++map.transfer;
            if (size > 0) {
                transfer.state = kImportReceiving;
                transfer.size = size;
                // Rounds up, so a short last block counts: 2500 bytes give (2500 + 999) / 1000 = 3
                // blocks, and the map starts with three zeros.
                transfer.blocks = static_cast<std::int32_t>((size + kBlockSize - 1) / kBlockSize);
                map.received.assign(static_cast<std::size_t>(transfer.blocks), 0);
                return false;
            }
            transfer.state = kExportAsked;
            transfer.size = 0;
            transfer.blocks = 0;
            map.received.clear();
            return true;
        });
        // Blocks are written at their offsets into whatever file exists, so the rest of a longer
        // earlier archive would otherwise remain behind the new one.
        if (size > 0) {
            (void)platform::DeleteFile(ImportPath());
        }
        return HandlerResult::Success();
    });
}

// Reports the size of the export. OnDsetOpenRequest sets it to 0, so the scanner reads 0 until the
// size has been filled in.
HandlerResult OnDsetRdStRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) {
        const CSettingsTransferState transfer = host.Values().settingsTransfer.Read();
        if (transfer.state < kExportAsked || transfer.state > kExportOnOffer) {
            return Refuse(AnswerCode::WrongTransferState);
        }
        CAnswerText text(c.buffer);
        text.Add(c.message.Name()).Add(":0").AddField(transfer.size);
        return text.Answer();
    });
}

// Answers with one block of the export archive. Reading the last block ends the export, so the
// scanner has to ask for it last: a later request finds the idle state and is refused with 504.
HandlerResult OnDsetRdBlRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) {
        const std::int32_t block = Number(c, 1);
        CSharedValue<CSettingsTransferState>& value = host.Values().settingsTransfer;
        const CSettingsTransferState transfer = value.Read();
        if (transfer.state != kExportOnOffer) {
            return Refuse(AnswerCode::WrongTransferState);
        }
        if (block < 0 || block >= transfer.blocks) {
            return Refuse(AnswerCode::BadFields);
        }
        // Zero-filled because the answer announces 1000 bytes for every block: of a 2500-byte
        // archive, block 2 carries 500 bytes from the file and 500 zeros. Only a negative read
        // result counts as a failure, a short read does not.
        std::array<std::uint8_t, kBlockSize> bytes{};
        platform::CBlockFile file;
        if (!file.Open(ExportPath(), platform::CBlockFile::Mode::Read) ||
            file.ReadAt(static_cast<std::uint64_t>(block) * kBlockSize, bytes) < 0) {
            return Refuse(AnswerCode::Unavailable);
        }
        CAnswerText text(c.buffer);
        text.Add(c.message.Name()).Add(":0").AddField(block).Add(",{1000}");
        text.Add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (block + 1 >= transfer.blocks) {
            // The state was read before the file access, so it is tested again under the lock.
            // Only the call that really ends the export deletes the archive; if a new transfer was
            // opened in between, it stays untouched.
            bool ended = false;
            value.Update([&](CSettingsTransferState& t) {
                if (t.state == kExportOnOffer) {
                    t.state = kTransferIdle;
                    t.size = 0;
                    t.blocks = 0;
                    ended = true;
                }
                return false;
            });
            if (ended) {
                (void)platform::DeleteFile(ExportPath());
            }
        }
        return text.Answer();
    });
}

// Stores one block of an import in three steps: copy the state under the lock, write the file
// without it, then mark the block under the lock again. Blocks may come in any order and more than
// once, but the last one must come last, because its arrival triggers the check for completeness.
HandlerResult OnDsetWrBlRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) {
        const std::int32_t block = Number(c, 1);
        const std::string_view bytes = c.message.Field(2);
        AnswerValues& values = host.Values();
        CSettingsTransferState transfer;
        std::uint32_t serial = 0;
        // Used as a locked read: the state and the transfer number have to come from the same
        // moment, or the comparison after the write would prove nothing.
        values.settingsTransfer.Update([&](CSettingsTransferState& t) {
            transfer = t;
            serial = values.importBlocks.transfer;
            return false;
        });
        if (transfer.state != kImportReceiving) {
            return Refuse(AnswerCode::WrongTransferState);
        }
        if (block < 0 || block >= transfer.blocks || bytes.size() > static_cast<std::size_t>(kBlockSize)) {
            return Refuse(AnswerCode::BadFields);
        }
        const std::int64_t offset = static_cast<std::int64_t>(block) * kBlockSize;
        // Cuts the last block to the announced size. For 2500 bytes, block 2 starts at 2000, so at
        // most 500 bytes are written even if the message brings 1000. The range check above keeps
        // the offset below the size, so the difference is positive.
        const std::size_t count = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(transfer.size - offset));
        platform::CBlockFile file;
        if (!file.Open(ImportPath(), platform::CBlockFile::Mode::Write) ||
            !file.WriteAt(static_cast<std::uint64_t>(offset), Bytes(bytes.substr(0, count)))) {
            return Refuse(AnswerCode::Unavailable);
        }
        bool failed = false;
        values.settingsTransfer.Update([&](CSettingsTransferState& t) {
            ImportBlockMap& map = values.importBlocks;
            // Another import may have been opened meanwhile: this block is not part of it.
            if (t.state != kImportReceiving || map.transfer != serial ||
                static_cast<std::size_t>(block) >= map.received.size()) {
                return false;
            }
            map.received[static_cast<std::size_t>(block)] = 1;
            if (block + 1 != t.blocks) {
                return false;
            }
            if (std::find(map.received.begin(), map.received.end(), 0) == map.received.end()) {
                t.state = kImportComplete;
                return true;
            }
            // A block is missing: the archive is incomplete and ends like an import that could
            // not be unpacked.
            t.state = kImportUnpacking;
            t.size = 0;
            t.blocks = 0;
            failed = true;
            return false;
        });
        // Posted after the lock is released. The block itself is still answered with success; the
        // failed import is reported only through this message.
        if (failed) {
            host.PostToMainWindow(CmdId::SettingsImportDone, kImportFailedMode);
        }
        return HandlerResult::Success();
    });
}

// Index 255 is the last that fits: 255 * 128 = 32640, and its 128 bytes end exactly at 32768, the
// size of kImageBuffer.
HandlerResult OnImgBlockRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) { return ImageBlock(host, c, 128, 255); });
}

// Sets no upper index; CopyBlock drops whatever lies beyond the buffer, which is everything from
// index 33 on.
HandlerResult OnImgBlk2Request(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) { return ImageBlock(host, c, 1000, -1); });
}

// Second step of an image fetch: stores what the scanner has available, decides whether the wanted
// image and side are among it, and if so returns the "IMGGET" request as follow-up text. Success
// means here that nothing further is sent, also when the transfer has failed.
HandlerResult OnImgAvailAnswer(const ScanCall& call)
{
    return AnswerWithHost(call, [](IScanHost& host, const ScanCall& c) {
        const std::int32_t newest = Number(c, 2);
        const std::int32_t sides = Number(c, 5);
        bool fetch = false;
        std::int32_t imageNumber = 0;
        std::int32_t side = 0;
        host.Values().imageTransfer.Update([&](CImageTransferState& image) {
            image.available = {newest, sides, Number(c, 3), Number(c, 4)};
            image.imageSize = 0;
            fetch = image.imageNumber < newest && image.side <= sides;
            image.state = fetch ? kImageRequested : kImageFailed;
            // Copied out under the lock, so the follow-up asks for the same image and side that
            // were just tested.
            imageNumber = image.imageNumber;
            side = image.side;
            return true;
        });
        if (!fetch || host.SleepOnLinkThread(kImageFetchPauseMs) != 0) {
            return HandlerResult::Success();
        }
        CAnswerText text(c.buffer);
        // The wanted number counts back from field 4: with 12 there and imageNumber 2, image 10 is
        // requested. The subtraction is done in 64 bits so that extreme field values cannot
        // overflow.
        text.Add("IMGGET:").AddNumber(static_cast<std::int64_t>(Number(c, 4)) - imageNumber).AddField(side);
        return text.FollowUp();
    });
}

HandlerResult OnImgGetAnswer(const ScanCall& call)
{
    return AnswerWithHost(call, [](IScanHost& host, const ScanCall& c) {
        const std::int32_t size = Number(c, 2);
        // Any result other than 0, or a size outside 1 to 32767, fails the transfer. An answer
        // handler cannot refuse, so it still returns Success.
        if (Number(c, 1) != 0 || size < 1 || size > kMaxImageSize) {
            FailImageTransfer(host);
            return HandlerResult::Success();
        }
        // Clearing the buffer and switching to kImageReceiving happen in one Update, so ImageBlock
        // cannot store a block that is then wiped.
        host.Values().imageTransfer.Update([&](CImageTransferState& image) {
            image.imageSize = size;
            image.state = kImageReceiving;
            // Bytes that no block brings read as 0.
            if (image.buffer != nullptr) {
                std::memset(image.buffer, 0, std::min<std::uint32_t>(image.bufferSize, kImageBuffer));
            }
            return true;
        });
        // The guard grows with the image: 32767 / 4 + 100 = 8291 for the largest one. ImageBlock
        // disarms it when the last block arrives.
        host.ArmImageGuard(size / 4 + 100);
        return HandlerResult::Success();
    });
}

void OnImgAvailError(const ScanFailure& failure) { OnImageRequestError(failure); }

void OnImgGetError(const ScanFailure& failure) { OnImageRequestError(failure); }

// A name that is rejected and an image that cannot be loaded are both answered with success and
// draw nothing, so the answer does not tell the scanner whether anything appeared.
HandlerResult OnZDisplayImageRequest(const ScanCall& call)
{
    return WithHost(call, [](IScanHost& host, const ScanCall& c) {
        // The name stays inside the images folder; anything else is drawn as a missing image.
        const WString name = Text(c, 1);
        if (!IsSafeImageName(name)) {
            return HandlerResult::Success();
        }
        const std::unique_ptr<IScreenImage> image = host.LoadScreenImage(BuildFolderPath(Folder::Images, name));
        if (image == nullptr) {
            return HandlerResult::Success();
        }
        // Centres the image: 320 x 240 is drawn at 160, 120. An image larger than the screen gets
        // negative coordinates, so its middle part is the one on the screen.
        const int left = (kScreenWidth - image->Width()) / 2;
        const int top = (kScreenHeight - image->Height()) / 2;
        if (image->HasMask()) {
            // The order matters: And first blackens the pixels where the mask is black and keeps
            // those where it is white, then Paint ORs the image into the gap. The other way round,
            // the mask would cut into the image just drawn.
            const ScreenBlit blits[] = {{ScreenImagePart::Mask, ScreenRop::And},
                                        {ScreenImagePart::Image, ScreenRop::Paint}};
            host.DrawOnScreen(*image, left, top, blits);
        } else {
            const ScreenBlit blits[] = {{ScreenImagePart::Image, ScreenRop::Copy}};
            host.DrawOnScreen(*image, left, top, blits);
        }
        return HandlerResult::Success();
    });
}
