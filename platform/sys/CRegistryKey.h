#pragma once

// The panel's registry as a file under the storage root ("<root>/.system/Registry.txt"): keys
// below the local machine, named by backslash paths ("HARDWARE\DEVICEMAP\TOUCH"), holding string
// and DWORD values. Key and value names compare without regard to case. Every change is written
// through to the file at once, durably, under a lock shared by every process of the root, so the
// main program and the Updater see each other's values; Flush confirms that the key is on disk.
//
// A root without a registry file starts from the registry of a fresh panel: the keys
// "HARDWARE\DEVICEMAP\TOUCH" (no values) and "Comm\DM9CE1\Parms\TcpIp" with "EnableDHCP" = 1 and
// the string values "IpAddress", "Subnetmask" and "DefaultGateway" = "0.0.0.0".
//
// The file is UTF-8 text: a line "[key path]" opens a key, and each line "name"=dword:XXXXXXXX
// or "name"="text" below it is a value (backslash escapes in the quoted texts). Lines that do not
// parse are skipped, so a damaged line costs only itself.

#include "platform/fs/Win32Error.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <optional>

namespace platform {

class CRegistryKey {
public:
    CRegistryKey() = default;

    // Opens an existing key: ERROR_FILE_NOT_FOUND when it does not exist, ERROR_PATH_NOT_FOUND
    // without a storage root, ERROR_INVALID_NAME for an empty path or a part that is empty or
    // holds "]" or a control character.
    static FsResult<CRegistryKey> Open(WStringView path);
    // Opens the key, creating it and its parents when missing (errors as Open, besides the
    // missing kinds).
    static FsResult<CRegistryKey> Create(WStringView path);

    bool IsValid() const { return !m_path.empty(); }
    const WString& Path() const { return m_path; }

    // The value when it exists with that type; nullopt when it is missing or of the other type.
    std::optional<WString> QueryString(WStringView name) const;
    std::optional<std::uint32_t> QueryDword(WStringView name) const;

    // Write the value (replacing one of either type under that name). ERROR_FILE_NOT_FOUND when
    // the key has disappeared, ERROR_INVALID_NAME for an empty name, file errors otherwise.
    [[nodiscard]] Win32Error SetString(WStringView name, WStringView value);
    [[nodiscard]] Win32Error SetDword(WStringView name, std::uint32_t value);
    // ERROR_SUCCESS once the key and its values are on disk.
    [[nodiscard]] Win32Error Flush();

private:
    explicit CRegistryKey(WString path) : m_path(std::move(path)) {}
    static FsResult<CRegistryKey> OpenOrCreate(WStringView path, bool create);
    WString m_path;
};

}  // namespace platform
