/*
 * Builds ZIP files member by member through minizip and can then spoil one stored member in place.
 * WriteArchive carries a running success flag, so the first failure skips the remaining minizip
 * calls for members. DamageStoredMember reads the whole file back through HostFileBytes, changes
 * one byte in memory and rewrites the file at the same length.
 */
#include "support/ArchiveWriter.h"

#include <zip.h>

#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

tm_zip ZipTime(const std::optional<std::time_t>& time)
{
    tm_zip out{};
    std::tm local{};
    if (!time || localtime_r(&*time, &local) == nullptr) {
        // minizip takes the full year but counts months from 0, so 4 is May.
        out.tm_year = 2023;
        out.tm_mon = 4;
        out.tm_mday = 17;
        out.tm_hour = 10;
        return out;
    }
    out.tm_sec = unsigned(local.tm_sec);
    out.tm_min = unsigned(local.tm_min);
    out.tm_hour = unsigned(local.tm_hour);
    out.tm_mday = unsigned(local.tm_mday);
    out.tm_mon = unsigned(local.tm_mon);
    out.tm_year = unsigned(local.tm_year + 1900);
    return out;
}

}  // namespace

bool WriteArchive(const std::string& hostPath, const std::vector<ArchiveMember>& members)
{
    zipFile zf = zipOpen64(hostPath.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr) {
        return false;
    }
    bool ok = true;
    for (const ArchiveMember& m : members) {
        zip_fileinfo info{};
        info.tmz_date = ZipTime(m.time);
        info.external_fa = !m.name.empty() && m.name.back() == '/' ? 0x10 : 0x20;
        ok = ok && zipOpenNewFileInZip(zf, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, m.method,
                                       Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && (m.data.empty() || zipWriteInFileInZip(zf, m.data.data(), unsigned(m.data.size())) == ZIP_OK);
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    // zipClose stands before ok so that it runs even after a member failed; the other order would
    // leave the handle open.
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

bool DamageStoredMember(const std::string& hostPath, const std::string& data)
{
    std::string bytes = HostFileBytes(hostPath);
    const std::size_t at = bytes.find(data);
    if (data.size() < 2 || at == std::string::npos) {
        return false;
    }
    // XOR with a non-zero value always changes the byte: 5 bytes of data found at offset 40 change
    // at 42.
    bytes[at + data.size() / 2] = char(bytes[at + data.size() / 2] ^ 0x5A);
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::string HostFileBytes(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
