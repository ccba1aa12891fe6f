/*
 * Both file loads end in LoadImage, which empties the database before the derived class adopts the
 * bytes.
 */
#include "foundation/files/CCompiledDb.h"

#include "foundation/util/CFolderTable.h"
#include "platform/fs/Files.h"

#include <vector>

bool CCompiledDb::Load(int folder, WStringView fileName) { return LoadPath(BuildFolderPath(folder, fileName)); }

bool CCompiledDb::LoadPath(WStringView path)
{
    m_path = WString(path);
    const platform::FsResult<std::vector<std::uint8_t>> file = platform::ReadWholeFile(path);
    // LoadImage, which otherwise does the clearing, is not reached here, so the old content must
    // be dropped now; Path() already names the file that failed.
    if (!file) {
        Clear();
        return false;
    }
    return LoadImage(file.value.data(), file.value.size());
}

bool CCompiledDb::LoadImage(const std::uint8_t* data, std::size_t size)
{
    Clear();
    if (data == nullptr || size < kHeaderSize || !Adopt(data, size)) {
        Clear();
        return false;
    }
    return true;
}
