#include "support/ArchiveWriter.h"

#include <zip.h>

namespace testsupport {

bool WriteArchive(const std::string& hostPath, const std::vector<ArchiveMember>& members)
{
    zipFile zf = zipOpen64(hostPath.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr) {
        return false;
    }
    bool ok = true;
    for (const ArchiveMember& m : members) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2023;
        info.tmz_date.tm_mon = 4;
        info.tmz_date.tm_mday = 17;
        info.tmz_date.tm_hour = 10;
        info.external_fa = !m.name.empty() && m.name.back() == '/' ? 0x10 : 0x20;
        ok = ok && zipOpenNewFileInZip(zf, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, m.method,
                                       Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && (m.data.empty() || zipWriteInFileInZip(zf, m.data.data(), unsigned(m.data.size())) == ZIP_OK);
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

}  // namespace testsupport
