/*
 * Builds a throwaway folder on the host, points the process's storage root at it and undoes both
 * on destruction, so that panel paths used by a test land there. m_hostPath is filled in last and
 * stays empty on failure; MakeFolder, MakeFile and the destructor take that as the sign that there
 * is no folder to use or remove. The file helpers turn a panel path into a host path and then work
 * through the standard library. Roots that overlap in time must end in reverse order, since each
 * puts back the root it found.
 */
#include "support/TempRoot.h"

#include "platform/fs/FreeSpace.h"
#include "platform/fs/StorageRoot.h"
#include "platform/text/Encoding.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

namespace {

// The panel path as host relative path, spelled as given (separators to '/', no leading one).
std::string RelativeHostPath(WStringView panelPath)
{
    std::string path;
    for (const char c : platform::WideToUtf8(panelPath)) {
        path.push_back(c == '\\' ? '/' : c);
    }
    // HostPathOf adds its own separator, so "\Temp\x" must leave here as "Temp/x"; a lone "\"
    // becomes empty and stands for the root itself.
    while (!path.empty() && path.front() == '/') {
        path.erase(path.begin());
    }
    return path;
}

}  // namespace

TempRoot::TempRoot()
{
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    std::string pattern = (ec ? std::string("/tmp") : base.string()) + "/brindlewick-root-XXXXXX";
    // mkdtemp replaces the X's in place, hence the writable, zero-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary storage root";
        return;
    }
    m_previousRoot = platform::StorageRootPath();
    if (!platform::SetStorageRoot(buffer.data())) {
        ADD_FAILURE() << "cannot set the temporary storage root";
        std::filesystem::remove_all(buffer.data(), ec);
        return;
    }
    m_hostPath = platform::StorageRootPath();
}

TempRoot::~TempRoot()
{
    // This comes before the early return because SetFreeSpace works without a valid root too.
    if (m_freeSpaceSet) {
        platform::SetFreeSpaceQuery({});
    }
    if (m_hostPath.empty()) {
        return;
    }
    if (m_previousRoot.empty() || !platform::SetStorageRoot(m_previousRoot)) {
        platform::ClearStorageRoot();
    }
    std::error_code ec;
    std::filesystem::remove_all(m_hostPath, ec);  // never follows links out of the folder
}

std::string TempRoot::HostPathOf(WStringView panelPath) const
{
    const std::string relative = RelativeHostPath(panelPath);
    return relative.empty() ? m_hostPath : m_hostPath + "/" + relative;
}

bool TempRoot::MakeFolder(WStringView panelPath) const
{
    if (!Valid()) {
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(HostPathOf(panelPath), ec);
    // create_directories gives false for a folder that is already there, so the error code and the
    // folder itself decide.
    return !ec && std::filesystem::is_directory(HostPathOf(panelPath), ec);
}

bool TempRoot::MakeFile(WStringView panelPath, std::string_view bytes) const
{
    if (!Valid()) {
        return false;
    }
    const std::filesystem::path path(HostPathOf(panelPath));
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so a failed write or an unopened file shows in the stream state returned
    // below.
    out.close();
    return static_cast<bool>(out);
}

std::optional<std::string> TempRoot::ReadFile(WStringView panelPath) const
{
    std::ifstream in(HostPathOf(panelPath), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TempRoot::ReadLines(WStringView panelPath) const
{
    std::vector<std::string> lines;
    const std::optional<std::string> text = ReadFile(panelPath);
    if (!text) {
        return lines;
    }
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

bool TempRoot::Exists(WStringView panelPath) const
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(HostPathOf(panelPath), ec));
}

void TempRoot::SetFreeSpace(std::optional<std::uint64_t> bytes)
{
    platform::SetFreeSpaceQuery([bytes](WStringView) { return bytes; });
    m_freeSpaceSet = true;
}
