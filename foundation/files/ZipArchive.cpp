/*
 * Writes and reads ZIP archives through minizip, with one ZipArchive object behind each handle
 * acting as either writer or reader. The free functions check the handle's kind first, then use
 * the object. Opening a reader scans the central directory once and keeps each item's position;
 * every later access goes through Select, which moves minizip's current item and fills the entry,
 * and ReadSelected then streams that item's data. Because the current item is shared state, a
 * Select must directly precede the read that belongs to it. Closing clears the kind, so a closed
 * object answers as neither.
 */
#include "foundation/files/ZipArchive.h"

#include "platform/fs/FileInfo.h"
#include "platform/fs/Files.h"
#include "platform/fs/StorageRoot.h"
#include "platform/text/CaseFold.h"
#include "platform/text/Encoding.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Limits on names: the first counts UTF-8 bytes when writing, the second UTF-16 units when
// reading.
constexpr std::size_t kMaxWriteNameBytes = 518;
constexpr std::size_t kMaxReadNameChars = 259;
// Bits of a ZIP item's general purpose flags: bit 0 marks encrypted data, bit 11 a name stored in
// UTF-8.
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagUtf8Names = 0x0800;
// Data passes through minizip in pieces of at most this size, which also keeps each length within
// its unsigned parameter.
constexpr std::size_t kChunk = 64 * 1024;

bool IsSeparator(WChar c) { return c == u'\\' || c == u'/'; }

WString WithBackslashes(WStringView name)
{
    WString out(name);
    std::replace(out.begin(), out.end(), u'/', u'\\');
    return out;
}

// The panel's file time of a ZIP item's stored time, which is local time.
std::uint64_t FileTimeFromZipTime(const tm_unz& zipTime)
{
    std::tm fields{};
    // minizip gives the full year while std::tm counts from 1900, so 2024 becomes 124; months
    // count from 0 in both.
    fields.tm_year = int(zipTime.tm_year) - 1900;
    fields.tm_mon = int(zipTime.tm_mon);
    fields.tm_mday = int(zipTime.tm_mday);
    fields.tm_hour = int(zipTime.tm_hour);
    fields.tm_min = int(zipTime.tm_min);
    fields.tm_sec = int(zipTime.tm_sec);
    // A negative value lets mktime decide whether daylight saving time applied on that date, as
    // the ZIP time does not record it.
    fields.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&fields);
    // A time that mktime cannot represent becomes file time 0.
    if (seconds == std::time_t(-1))
        return 0;
    return platform::FileTimeFromUnix(std::timespec{seconds, 0}).ticks;
}

// The reverse of FileTimeFromZipTime: breaks the UTC file time down into local time, in whole
// seconds.
tm_zip ZipTimeFromFileTime(platform::FileTime time)
{
    const std::time_t seconds = platform::UnixFromFileTime(time).tv_sec;
    std::tm fields{};
    tm_zip out{};
    // ZIP dates begin in 1980, which is tm_year 80. Anything earlier, or a time that cannot be
    // converted, becomes midnight on 1 January 1980; the month stays 0, which is January.
    if (localtime_r(&seconds, &fields) == nullptr || fields.tm_year < 80) {
        out.tm_year = 1980;
        out.tm_mday = 1;
        return out;
    }
    out.tm_sec = uInt(fields.tm_sec);
    out.tm_min = uInt(fields.tm_min);
    out.tm_hour = uInt(fields.tm_hour);
    out.tm_mday = uInt(fields.tm_mday);
    out.tm_mon = uInt(fields.tm_mon);
    out.tm_year = uInt(fields.tm_year + 1900);
    return out;
}

// The folder part of a panel path, up to and including its last backslash.
WString FolderOf(WStringView path)
{
    const std::size_t slash = path.find_last_of(u"\\/");
    return slash == WStringView::npos ? WString() : WString(path.substr(0, slash + 1));
}

// Whether the bytes are an archive without items: only the end record, with its comment.
// minizip does not find an end record at offset 0, so such an archive is recognised here.
bool IsEmptyArchive(const std::vector<std::uint8_t>& bytes)
{
    // The end record is 22 bytes long and begins with "PK" 5 6.
    if (bytes.size() < 22 || bytes[0] != 'P' || bytes[1] != 'K' || bytes[2] != 5 || bytes[3] != 6)
        return false;
    // Bytes 4 to 19 hold the disk numbers, item counts, and the directory's size and offset, all
    // zero when there are no items.
    for (std::size_t i = 4; i < 20; ++i)
        if (bytes[i] != 0)
            return false;
    // The last two bytes of the record give the comment length, which must account for the rest of
    // the file: a 27-byte file needs a length of 5.
    return std::size_t(bytes[20] | (bytes[21] << 8)) == bytes.size() - 22;
}

}  // namespace

// Owns one minizip handle, for writing or for reading, and closes it at the latest in the
// destructor. m_isReader is kept apart from m_reader because a reader for an archive without items
// has a null m_reader.
class ZipArchive {
public:
    explicit ZipArchive(zipFile writer) : m_writer(writer) {}
    // A reader; a null `reader` stands for an archive without items.
    ZipArchive(unzFile reader, WString baseFolder)
        : m_isReader(true), m_reader(reader), m_baseFolder(std::move(baseFolder))
    {
    }
    // A copy would close the same minizip handle a second time.
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive() { (void)Close(); }

    bool IsReader() const { return m_isReader; }
    bool IsWriter() const { return m_writer != nullptr; }

    // Closing a writer also writes the central directory, so its result decides whether the
    // archive is complete. The members are cleared even on failure, which makes a second call,
    // such as the destructor's, do nothing and return Ok. A reader's failure is reported as
    // WriteFailed too; UnzipClose translates it.
    ZipResult Close()
    {
        int status = 0;
        if (m_writer != nullptr)
            status = zipClose(m_writer, nullptr);
        if (m_reader != nullptr)
            status = unzClose(m_reader);
        m_writer = nullptr;
        m_reader = nullptr;
        m_isReader = false;
        return status == 0 ? ZipResult::Ok : ZipResult::WriteFailed;
    }

    // Reader: finds every item's place in the central directory, up to the first damaged one.
    bool Scan()
    {
        // An archive without items keeps m_count at 0, so Select rejects every index before it
        // would use the null reader.
        if (m_reader == nullptr)
            return true;
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(m_reader, &global) != UNZ_OK || global.number_entry > ZPOS64_T(INT_MAX))
            return false;
        // m_count is the number the archive announces, while m_positions holds the items actually
        // reached. With 10 announced and the walk ending after 6, indices 6 to 9 exist but Select
        // reports them as Damaged.
        m_count = int(global.number_entry);
        if (m_count == 0)
            return true;
        int status = unzGoToFirstFile(m_reader);
        while (status == UNZ_OK && int(m_positions.size()) < m_count) {
            unz64_file_pos position{};
            if (unzGetFilePos64(m_reader, &position) != UNZ_OK)
                break;
            m_positions.push_back(position);
            status = unzGoToNextFile(m_reader);
        }
        return true;
    }

    int Count() const { return m_count; }

    // Makes item `index` minizip's current item, which ReadSelected relies on, and describes it.
    // `entry` is assigned only after the checks have passed, so a failure leaves it as it was.
    ZipResult Select(int index, ZipEntry& entry, unz_file_info64& info)
    {
        if (index < 0 || index >= m_count)
            return ZipResult::BadArgument;
        if (std::size_t(index) >= m_positions.size() ||
            unzGoToFilePos64(m_reader, &m_positions[std::size_t(index)]) != UNZ_OK)
            return ZipResult::Damaged;
        // A ZIP name length is a 16-bit field, so this buffer holds the longest possible name; it
        // is cut to the stored length afterwards.
        std::string name(0xFFFF, '\0');
        if (unzGetCurrentFileInfo64(m_reader, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
            return ZipResult::Damaged;
        name.resize(std::min<std::size_t>(info.size_filename, name.size()));
        WString wide = platform::Utf8ToWide(name);
        if (wide.size() > kMaxReadNameChars)
            return ZipResult::NameTooLong;
        entry = ZipEntry{};
        entry.index = index;
        entry.name = std::move(wide);
        // The high byte of the version field names the system that made the item and so decides
        // how the external attributes are read.
        const int madeBy = int(info.version >> 8);
        if (madeBy == 0 || madeBy == 10 || madeBy == 11 || madeBy == 14)  // DOS-style attribute byte
            entry.attributes = std::uint32_t(info.external_fa & 0xFF);
        else if (madeBy == 3 && ((info.external_fa >> 16) & 0xF000) == 0x4000)  // Unix folder mode
            entry.attributes = kZipAttributeFolder;
        // A trailing separator marks a folder by ZIP convention, whatever system made the item.
        if (!entry.name.empty() && IsSeparator(entry.name.back()))
            entry.attributes |= kZipAttributeFolder;
        entry.writeTime = FileTimeFromZipTime(info.tmu_date);
        entry.creationTime = entry.accessTime = entry.writeTime;
        entry.compressedSize = info.compressed_size;
        entry.uncompressedSize = info.uncompressed_size;
        return ZipResult::Ok;
    }

    // Reads the selected item's data into `out` (at most `limit` bytes are expected) and checks
    // its length and CRC.
    template <class Sink>
    ZipResult ReadSelected(const unz_file_info64& info, Sink&& sink)
    {
        if (info.flag & kFlagEncrypted)
            return ZipResult::Unsupported;
        // Method 0 is stored, uncompressed data.
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            return ZipResult::Unsupported;
        if (unzOpenCurrentFile(m_reader) != UNZ_OK)
            return ZipResult::Damaged;
        std::vector<std::uint8_t> chunk(kChunk);
        std::uint64_t total = 0;
        ZipResult result = ZipResult::Ok;
        for (;;) {
            const int n = unzReadCurrentFile(m_reader, chunk.data(), unsigned(chunk.size()));
            if (n < 0) {
                result = ZipResult::Damaged;
                break;
            }
            if (n == 0)
                break;
            total += std::uint64_t(n);
            // Checked before the sink is called, so the sink never receives more than the
            // announced length in total.
            if (total > info.uncompressed_size) {
                result = ZipResult::Damaged;  // more data than the item announces
                break;
            }
            if (!sink(chunk.data(), std::size_t(n))) {
                result = ZipResult::SizeMismatch;
                break;
            }
        }
        // The CRC is checked only when the whole announced length was read.
        const int closed = unzCloseCurrentFile(m_reader);
        if (result != ZipResult::Ok)
            return result;
        // Data that ends early is caught by the length; a wrong CRC shows in the close result.
        if (total != info.uncompressed_size || closed != UNZ_OK)
            return ZipResult::Damaged;
        return ZipResult::Ok;
    }

    zipFile Writer() const { return m_writer; }
    const WString& BaseFolder() const { return m_baseFolder; }

private:
    bool m_isReader = false;
    zipFile m_writer = nullptr;
    unzFile m_reader = nullptr;
    WString m_baseFolder;
    int m_count = 0;
    std::vector<unz64_file_pos> m_positions;
};

// Defined here, where ZipArchive is complete; the header only declares the class, and ZipHandle
// could not delete it there.
void ZipArchiveCloser::operator()(ZipArchive* archive) const { delete archive; }

namespace {

// Selects item `index` of an archive open for reading; BadHandle for any other handle.
ZipResult SelectItem(ZipArchive* reader, int index, ZipEntry& entry, unz_file_info64& info)
{
    if (reader == nullptr || !reader->IsReader())
        return ZipResult::BadHandle;
    return reader->Select(index, entry, info);
}

}  // namespace

ZipHandle ZipCreate(const WString& path)
{
    const auto host = platform::HostPathOf(path);
    if (!host)
        return nullptr;
    // This mode starts a new archive instead of adding to an existing one.
    zipFile writer = zipOpen64(host.value.c_str(), APPEND_STATUS_CREATE);
    if (writer == nullptr)
        return nullptr;
    return ZipHandle(new ZipArchive(writer));
}

// The name and the source are dealt with before an item is opened in the archive, so a bad name or
// an unreadable source adds nothing to it. The source is held in memory whole while it is
// compressed.
ZipResult ZipAddFile(ZipArchive* writer, const WString& name, const WString& sourcePath)
{
    if (writer == nullptr || !writer->IsWriter())
        return ZipResult::BadHandle;
    if (name.empty())
        return ZipResult::BadArgument;
    const std::string utf8Name = platform::WideToUtf8(name);
    if (utf8Name.size() > kMaxWriteNameBytes)
        return ZipResult::NameTooLong;
    const auto source = platform::ReadWholeFile(sourcePath);
    if (!source)
        return source.Missing() ? ZipResult::CannotOpen : ZipResult::ReadFailed;

    zip_fileinfo info{};
    // Without file information the item is still added, with a default time that goes through the
    // same conversion.
    if (const auto fileInfo = platform::GetFileInfo(sourcePath))
        info.tmz_date = ZipTimeFromFileTime(fileInfo.value.lastWriteTime);
    else
        info.tmz_date = ZipTimeFromFileTime(platform::FileTime{});
    info.external_fa = 0x20;  // archive bit: a plain file
    const std::vector<std::uint8_t>& bytes = source.value;
    // Sizes from 0xFFFFFFFF on do not fit the classic 32-bit fields, where that value itself marks
    // a ZIP64 size. minizip must know this before the data is written.
    const int zip64 = bytes.size() >= 0xFFFFFFFFu ? 1 : 0;
    // The negative window size selects raw Deflate without a zlib header, as ZIP requires. The
    // made-by version of 0 means DOS, which matches the DOS attribute byte set above.
    if (zipOpenNewFileInZip4_64(writer->Writer(), utf8Name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                kFlagUtf8Names, zip64) != ZIP_OK)
        return ZipResult::WriteFailed;
    std::size_t at = 0;
    bool ok = true;
    // An empty file skips the loop and becomes an item without data.
    while (ok && at < bytes.size()) {
        const std::size_t piece = std::min(bytes.size() - at, kChunk);
        ok = zipWriteInFileInZip(writer->Writer(), bytes.data() + at, unsigned(piece)) == ZIP_OK;
        at += piece;
    }
    // The item is closed even after a failed write, since this ends it in minizip; both results
    // must be good.
    const bool closed = zipCloseFileInZip(writer->Writer()) == ZIP_OK;
    return ok && closed ? ZipResult::Ok : ZipResult::WriteFailed;
}

ZipResult ZipClose(ZipHandle& writer)
{
    // A handle of the wrong kind is refused and stays open, still owned by the caller.
    if (!writer || !writer->IsWriter())
        return ZipResult::BadHandle;
    // Close is called explicitly because the destructor discards its result. The handle is then
    // released even if closing failed, so the call cannot be repeated.
    const ZipResult result = writer->Close();
    writer.reset();
    return result;
}

ZipHandle UnzipOpen(const WString& path, const WString& baseFolder)
{
    const auto mapped = platform::MapPanelPath(path);
    if (!mapped || !mapped.value.exists || mapped.value.isFolder)
        return nullptr;
    unzFile reader = unzOpen64(mapped.value.hostPath.c_str());
    // Before giving up, the file is tested for being an archive without items. Such a file is at
    // most 22 + 65535 bytes long, the end record with the longest comment, so larger files are
    // turned away without being read.
    if (reader == nullptr) {
        const auto info = platform::GetFileInfo(path);
        if (!info || info.value.size > 22 + 0xFFFF)
            return nullptr;
        const auto bytes = platform::ReadWholeFile(path);
        if (bytes && IsEmptyArchive(bytes.value))
            return ZipHandle(new ZipArchive(nullptr, baseFolder));
        return nullptr;
    }
    ZipHandle handle(new ZipArchive(reader, baseFolder));
    // If the scan fails, the handle goes out of scope here and closes the minizip reader.
    if (!handle->Scan())
        return nullptr;
    return handle;
}

// This is the announced count, so some indices below it may still fail with Damaged.
int UnzipCount(ZipArchive* reader) { return reader != nullptr && reader->IsReader() ? reader->Count() : 0; }

ZipResult UnzipItemInfo(ZipArchive* reader, int index, ZipEntry& entry)
{
    unz_file_info64 info{};
    return SelectItem(reader, index, entry, info);
}

ZipResult UnzipFindItem(ZipArchive* reader, WStringView name, bool ignoreCase, int& index, ZipEntry& entry)
{
    if (reader == nullptr || !reader->IsReader())
        return ZipResult::BadHandle;
    const WString wanted = WithBackslashes(name);
    // Searches in directory order and reads each item's information again, so the cost grows with
    // the index of the match. Items that cannot be selected are passed over and do not end the
    // search; `index` and `entry` change only on a match.
    for (int i = 0; i < reader->Count(); ++i) {
        ZipEntry candidate;
        unz_file_info64 info{};
        if (reader->Select(i, candidate, info) != ZipResult::Ok)
            continue;
        const WString stored = WithBackslashes(candidate.name);
        if (ignoreCase ? platform::EqualsNoCase(stored, wanted) : stored == wanted) {
            index = i;
            entry = std::move(candidate);
            return ZipResult::Ok;
        }
    }
    return ZipResult::NotFound;
}

ZipResult UnzipItem(ZipArchive* reader, int index, const WString& targetPath)
{
    ZipEntry entry;
    unz_file_info64 info{};
    if (const ZipResult selected = SelectItem(reader, index, entry, info); selected != ZipResult::Ok)
        return selected;
    // A folder item's own name decides where it is created, so it must stay below the base folder;
    // targetPath is not used. A file item goes to targetPath, and its stored name plays no part.
    if (entry.attributes & kZipAttributeFolder) {
        if (!IsSafeItemName(entry.name))
            return ZipResult::UnsafeName;
        const WString folder = reader->BaseFolder() + WithBackslashes(entry.name);
        return platform::CreateFolderWithParents(folder) == platform::ERROR_SUCCESS ? ZipResult::Ok
                                                                                    : ZipResult::WriteFailed;
    }
    if (targetPath.empty())
        return ZipResult::BadArgument;

    // The data is streamed into a temporary file and checked whole (length and CRC) before it
    // takes the target's name, so a damaged item never leaves a file behind and a large one is
    // never held in memory.
    const WString folder = FolderOf(targetPath);
    if (!folder.empty() && platform::CreateFolderWithParents(folder) != platform::ERROR_SUCCESS)
        return ZipResult::WriteFailed;
    // Two results come out of the callback: `read` tells what went wrong with the item, and the
    // returned error what went wrong with the file.
    ZipResult read = ZipResult::Ok;
    const platform::Win32Error written = platform::ReplaceFileDurablyFrom(
        targetPath, [&](const std::function<platform::Win32Error(platform::ByteView)>& write) {
            platform::Win32Error sinkError = platform::ERROR_SUCCESS;
            read = reader->ReadSelected(info, [&](const std::uint8_t* data, std::size_t n) {
                sinkError = write(platform::ByteView(data, n));
                return sinkError == platform::ERROR_SUCCESS;
            });
            // A failed write makes the sink return false, which ReadSelected reports as
            // SizeMismatch. The write error is therefore returned first, so that the real cause is
            // kept.
            if (sinkError != platform::ERROR_SUCCESS)
                return sinkError;
            // Any reading failure has to become a file error here, so that the data does not take
            // the target's name.
            return read == ZipResult::Ok ? platform::ERROR_SUCCESS : platform::ERROR_INVALID_DATA;
        });
    // Both conditions are needed. For damaged data, `written` is ERROR_INVALID_DATA and `read` has
    // the reason. When a write fails with another error, `read` is only the SizeMismatch from the
    // stopped sink, and WriteFailed is returned below.
    if (read != ZipResult::Ok && written == platform::ERROR_INVALID_DATA)
        return read;
    if (written != platform::ERROR_SUCCESS)
        return ZipResult::WriteFailed;
    (void)platform::SetLastWriteTime(targetPath, platform::FileTime{entry.writeTime});
    // The result of setting the time is ignored: the content is already in place, so the
    // extraction counts as done.
    return ZipResult::Ok;
}

// Decompresses straight into the caller's buffer, so after an error the buffer may already hold
// part of the data. An item of length 0 needs an empty buffer.
ZipResult UnzipItem(ZipArchive* reader, int index, std::span<std::uint8_t> buffer)
{
    ZipEntry entry;
    unz_file_info64 info{};
    if (const ZipResult selected = SelectItem(reader, index, entry, info); selected != ZipResult::Ok)
        return selected;
    if ((entry.attributes & kZipAttributeFolder) || buffer.size() != entry.uncompressedSize)
        return ZipResult::SizeMismatch;
    std::size_t at = 0;
    return reader->ReadSelected(info, [&at, buffer](const std::uint8_t* data, std::size_t n) {
        // `at` never exceeds the buffer size, so the subtraction cannot wrap.
        if (n > buffer.size() - at)
            return false;
        std::copy(data, data + n, buffer.begin() + std::ptrdiff_t(at));
        at += n;
        return true;
    });
}

ZipResult UnzipClose(ZipHandle& reader)
{
    if (!reader || !reader->IsReader())
        return ZipResult::BadHandle;
    // An archive without items has no minizip reader to close and gives Ok. The only failure Close
    // reports is WriteFailed, which for a reader is turned into ReadFailed.
    const ZipResult result = reader->Close();
    reader.reset();
    return result == ZipResult::Ok ? ZipResult::Ok : ZipResult::ReadFailed;
}

// False for null, for a writer and for an archive already closed.
bool UnzipIsReader(const ZipArchive* archive) { return archive != nullptr && archive->IsReader(); }

WString ZipErrorText(ZipResult result)
{
    // The switch has no default, so a value outside the enumeration, such as one cast from a
    // number, reaches the text after it.
    switch (result) {
    case ZipResult::Ok:
        return u"No error";
    case ZipResult::BadHandle:
        return u"Invalid archive handle";
    case ZipResult::BadArgument:
        return u"Invalid argument";
    case ZipResult::CannotOpen:
        return u"Can't open file";
    case ZipResult::ReadFailed:
        return u"Read error";
    case ZipResult::WriteFailed:
        return u"Write error";
    case ZipResult::Damaged:
        return u"Archive is damaged";
    case ZipResult::NotFound:
        return u"Item not found";
    case ZipResult::SizeMismatch:
        return u"Buffer size does not match the item";
    case ZipResult::UnsafeName:
        return u"Unsafe item name";
    case ZipResult::NameTooLong:
        return u"Name too long";
    case ZipResult::Unsupported:
        return u"Unsupported compression or encryption";
    }
    return u"Unknown error";
}

bool IsSafeItemName(WStringView name)
{
    // A colon is refused anywhere in the name, not only after a drive letter.
    if (name.empty() || IsSeparator(name.front()) || name.find(u':') != WStringView::npos)
        return false;
    std::size_t start = 0;
    // Compares each part between separators as a whole: "a\..\b" is refused, while "a..b" passes.
    // A name ending in a separator, as folder items have, gives an empty last part with start
    // equal to the size, which substr still allows; the next step ends the loop.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        if (name.substr(start, end - start) == u"..")
            return false;
        start = end + 1;
    }
    return true;
}
