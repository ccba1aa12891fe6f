/*
 * Keeps a small registry of string and dword values in one text file under the root's system
 * folder. Each operation builds a LockedRegistry, which takes the lock and parses the whole file;
 * a change edits the parsed keys and writes the whole file back before the lock is released. A key
 * object holds only its path, so nothing is cached between calls and each call sees what other
 * processes have written. Parse and Serialize must stay in step, as each defines the file format
 * for the other.
 */
#include "platform/sys/CRegistryKey.h"

#include "platform/sys/HostFile.h"
#include "platform/text/CaseFold.h"
#include "platform/text/Encoding.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kFileName = "Registry.txt";

// isDword decides which of `text` and `dword` holds the data; the other keeps its default.
struct RegistryValue {
    WString name;
    bool isDword = false;
    WString text;
    std::uint32_t dword = 0;
};

// Keys form a flat list under their full paths. There are no links between parent and child; the
// hierarchy lies in the path text alone.
struct RegistryKeyData {
    WString path;
    std::vector<RegistryValue> values;
};

using Registry = std::vector<RegistryKeyData>;

// What a root without a registry file starts with. Each parent is listed as a key of its own,
// since FindKey matches whole paths and would not find "Comm" through its children.
Registry FreshPanelRegistry()
{
    Registry registry;
    registry.push_back({u"HARDWARE", {}});
    registry.push_back({u"HARDWARE\\DEVICEMAP", {}});
    registry.push_back({u"HARDWARE\\DEVICEMAP\\TOUCH", {}});
    registry.push_back({u"Comm", {}});
    registry.push_back({u"Comm\\DM9CE1", {}});
    registry.push_back({u"Comm\\DM9CE1\\Parms", {}});
    registry.push_back({u"Comm\\DM9CE1\\Parms\\TcpIp",
                        {{u"EnableDHCP", true, {}, 1},
                         {u"IpAddress", false, u"0.0.0.0", 0},
                         {u"Subnetmask", false, u"0.0.0.0", 0},
                         {u"DefaultGateway", false, u"0.0.0.0", 0}}});
    return registry;
}

// The key path without leading or trailing backslashes; empty when it is no valid path.
WString NormalizeKeyPath(WStringView path)
{
    // "\Comm\DM9CE1\" becomes "Comm\DM9CE1", so both spellings find the same key.
    while (!path.empty() && path.front() == u'\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == u'\\')
        path.remove_suffix(1);
    if (path.empty())
        return {};
    WChar previous = u'\\';
    for (const WChar c : path) {
        // A control character such as a newline would break the one-line "[path]" form in the
        // file, and a doubled backslash would mean a key without a name.
        if (c < 0x20 || c == u']' || (c == u'\\' && previous == u'\\'))
            return {};
        previous = c;
    }
    return WString(path);
}

// Works on the UTF-8 bytes, so characters outside ASCII pass unchanged. Quotes, backslashes and
// control bytes are escaped to keep each value on one line with a findable end: a tab is written
// as \x09, a quote as \".
std::string Escape(WStringView text)
{
    std::string out = "\"";
    for (const char c : WideToUtf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

// Reads a quoted text at the start of `line`, moving past it.
std::optional<WString> Unescape(std::string_view& line)
{
    if (line.empty() || line.front() != '"')
        return std::nullopt;
    std::string bytes;
    std::size_t i = 1;
    // Starts behind the opening quote. An escaped quote does not end the loop, because the escape
    // branch has stepped past it before the condition is tested again.
    for (; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] != '\\') {
            bytes.push_back(line[i]);
            continue;
        }
        if (++i >= line.size())
            return std::nullopt;
        if (line[i] == 'x') {
            unsigned value = 0;
            // `i` stands on the 'x', and both characters after it must be hex digits: "\x0A"
            // yields the byte 10, "\x0" at the end of the line is refused.
            if (i + 2 >= line.size() ||
                std::from_chars(line.data() + i + 1, line.data() + i + 3, value, 16).ptr != line.data() + i + 3)
                return std::nullopt;
            bytes.push_back(static_cast<char>(value));
            i += 2;
        } else {
            bytes.push_back(line[i]);
        }
    }
    // The line ended without a closing quote. `line` is moved only on success, below.
    if (i >= line.size())
        return std::nullopt;
    line.remove_prefix(i + 1);
    return Utf8ToWide(bytes);
}

// Reads line by line and skips what it cannot understand instead of failing, so one damaged value
// does not cost the others. Skipped lines are not kept: the next Save writes only what was parsed.
Registry Parse(std::string_view text)
{
    Registry registry;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; taking all the remaining text then ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // A damaged key line still opens a key, one without a path that is never found or
            // written again, so that its values do not slip into the key before it.
            registry.push_back({NormalizeKeyPath(Utf8ToWide(line.substr(1, line.size() - 2))), {}});
            continue;
        }
        // Values before the first key, or after a damaged key line, belong nowhere.
        if (registry.empty() || registry.back().path.empty())
            continue;
        auto name = Unescape(line);
        // Unescape has moved `line` past the name, so the equals sign must come next, with no
        // space before it.
        if (!name || name->empty() || line.empty() || line.front() != '=')
            continue;
        line.remove_prefix(1);
        RegistryValue value;
        value.name = std::move(*name);
        if (line.substr(0, 6) == "dword:") {
            line.remove_prefix(6);
            // Exactly eight hex digits, as Serialize writes them: "dword:0000000a" is 10, while
            // "dword:a" is skipped.
            if (line.size() != 8 || std::from_chars(line.data(), line.data() + line.size(), value.dword, 16).ptr !=
                                        line.data() + line.size())
                continue;
            value.isDword = true;
        } else {
            auto data = Unescape(line);
            // Text left over behind the closing quote makes the whole value invalid.
            if (!data || !line.empty())
                continue;
            value.text = std::move(*data);
        }
        registry.back().values.push_back(std::move(value));
    }
    return registry;
}

std::string Serialize(const Registry& registry)
{
    std::string text;
    for (const RegistryKeyData& key : registry) {
        if (key.path.empty())
            continue;
        // Appended piece by piece: g++ 12 misreads "literal" + string at -O3 (-Wrestrict).
        text += '[';
        text += WideToUtf8(key.path);
        text += "]\n";
        for (const RegistryValue& value : key.values) {
            text += Escape(value.name);
            text += '=';
            if (value.isDword) {
                // to_chars writes no terminating zero; the zeroed ninth byte ends the text even
                // for eight digits. The value 10 gives "a", which is padded with seven zeros to
                // "0000000a".
                char hex[9] = {};
                std::to_chars(hex, hex + 8, value.dword, 16);
                const std::string_view digits(hex);
                text += "dword:";
                text.append(8 - digits.size(), '0');
                text += digits;
            } else {
                text += Escape(value.text);
            }
            text += '\n';
        }
    }
    return text;
}

// The pointer leads into the vector, so adding a key to the registry can invalidate it. Case is
// ignored, and keys from damaged lines, whose path is empty, are passed over.
RegistryKeyData* FindKey(Registry& registry, WStringView path)
{
    for (RegistryKeyData& key : registry) {
        if (!key.path.empty() && EqualsNoCase(key.path, path))
            return &key;
    }
    return nullptr;
}

// The registry of the current root, read under a lock that is held as long as this object
// lives: shared for reading, exclusive for a change.
class LockedRegistry {
public:
    // Failures are kept in m_error, as a constructor returns nothing: callers check Error() before
    // they touch Keys() or call Save().
    explicit LockedRegistry(bool exclusive) : m_path(detail::SystemStatePath(kFileName))
    {
        if (m_path.empty()) {
            m_error = ERROR_PATH_NOT_FOUND;
            return;
        }
        // The lock has a file of its own because the registry file need not exist yet and is
        // replaced by Save.
        const std::string lockPath = detail::SystemStatePath("Registry.lock");
        if (!detail::EnsureHostFolder(lockPath.substr(0, lockPath.rfind('/')))) {
            m_error = ERROR_PATH_NOT_FOUND;
            return;
        }
        m_lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        while (m_lock >= 0 && ::flock(m_lock, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {}
        if (m_lock < 0) {
            m_error = Win32ErrorFromErrno(errno);
            return;
        }
        const auto text = detail::ReadHostFile(m_path);
        struct stat info {};
        // lstat does not follow links, so a link that leads nowhere also counts as a registry that
        // is there.
        if (!text && ::lstat(m_path.c_str(), &info) == 0) {
            // A registry that is there but cannot be read is never replaced by a fresh one.
            m_error = ERROR_READ_FAULT;
            return;
        }
        // The fresh registry exists in memory only; a reader that gets it writes nothing.
        m_registry = text ? Parse(*text) : FreshPanelRegistry();
    }
    ~LockedRegistry()
    {
        // Closing the descriptor also releases the lock.
        if (m_lock >= 0)
            ::close(m_lock);
    }
    LockedRegistry(const LockedRegistry&) = delete;
    LockedRegistry& operator=(const LockedRegistry&) = delete;

    Win32Error Error() const { return m_error; }
    Registry& Keys() { return m_registry; }
    // Writes the whole registry, so it belongs under the exclusive lock, taken before the keys
    // were read; otherwise a change made by another process in between would be lost.
    Win32Error Save()
    {
        return detail::ReplaceHostFile(m_path, Serialize(m_registry)) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    }
    bool FileExists() const { return detail::ReadHostFile(m_path).has_value(); }

private:
    std::string m_path;
    int m_lock = -1;
    Win32Error m_error = ERROR_SUCCESS;
    Registry m_registry;
};

// Returns a copy, because the parsed registry ends with this call. A missing key, a missing value
// and an unreadable registry all give nullopt.
std::optional<RegistryValue> QueryValue(WStringView keyPath, WStringView name)
{
    LockedRegistry registry(false);
    if (registry.Error() != ERROR_SUCCESS)
        return std::nullopt;
    const RegistryKeyData* key = FindKey(registry.Keys(), keyPath);
    if (key == nullptr)
        return std::nullopt;
    for (const RegistryValue& value : key->values) {
        if (EqualsNoCase(value.name, name))
            return value;
    }
    return std::nullopt;
}

Win32Error SetValue(WStringView keyPath, RegistryValue value)
{
    // Parse skips values with an empty name, so such a value would be gone at the next read.
    if (value.name.empty())
        return ERROR_INVALID_NAME;
    // One exclusive lock spans reading, changing and saving, so two writers cannot undo each
    // other's changes.
    LockedRegistry registry(true);
    if (registry.Error() != ERROR_SUCCESS)
        return registry.Error();
    RegistryKeyData* key = FindKey(registry.Keys(), keyPath);
    // A missing key is not created here; only OpenOrCreate adds keys.
    if (key == nullptr)
        return ERROR_FILE_NOT_FOUND;
    for (RegistryValue& existing : key->values) {
        if (EqualsNoCase(existing.name, value.name)) {
            value.name = existing.name;  // the value keeps the spelling it was created with
            // Replaces data and type together, so a string can become a dword.
            existing = std::move(value);
            return registry.Save();
        }
    }
    key->values.push_back(std::move(value));
    return registry.Save();
}

}  // namespace

FsResult<CRegistryKey> CRegistryKey::OpenOrCreate(WStringView path, bool create)
{
    const WString normalized = NormalizeKeyPath(path);
    if (normalized.empty())
        return FsResult<CRegistryKey>::Failure(ERROR_INVALID_NAME);
    // Exclusive from the start when creating, so that no other process can add the key between the
    // lookup and the save.
    LockedRegistry registry(create);
    if (registry.Error() != ERROR_SUCCESS)
        return FsResult<CRegistryKey>::Failure(registry.Error());
    // An existing key is returned in its stored spelling, whatever case the caller used, and
    // nothing is written.
    if (const RegistryKeyData* key = FindKey(registry.Keys(), normalized))
        return FsResult<CRegistryKey>::Success(CRegistryKey(key->path));
    if (!create)
        return FsResult<CRegistryKey>::Failure(ERROR_FILE_NOT_FOUND);
    // Adds every missing level, parents first. For "Comm\New\Parms" the prefixes are "Comm",
    // "Comm\New" and, once no backslash is left and `slash` is npos, the whole path, which ends
    // the loop.
    for (std::size_t slash = normalized.find(u'\\');; slash = normalized.find(u'\\', slash + 1)) {
        const WStringView prefix = WStringView(normalized).substr(0, slash);
        if (FindKey(registry.Keys(), prefix) == nullptr)
            registry.Keys().push_back({WString(prefix), {}});
        if (slash == WString::npos)
            break;
    }
    if (const Win32Error error = registry.Save(); error != ERROR_SUCCESS)
        return FsResult<CRegistryKey>::Failure(error);
    return FsResult<CRegistryKey>::Success(CRegistryKey(normalized));
}

FsResult<CRegistryKey> CRegistryKey::Open(WStringView path) { return OpenOrCreate(path, false); }

FsResult<CRegistryKey> CRegistryKey::Create(WStringView path) { return OpenOrCreate(path, true); }

std::optional<WString> CRegistryKey::QueryString(WStringView name) const
{
    auto value = QueryValue(m_path, name);
    // A value of the other type counts as missing; nothing is converted.
    if (!value || value->isDword)
        return std::nullopt;
    return std::move(value->text);
}

std::optional<std::uint32_t> CRegistryKey::QueryDword(WStringView name) const
{
    const auto value = QueryValue(m_path, name);
    if (!value || !value->isDword)
        return std::nullopt;
    return value->dword;
}

Win32Error CRegistryKey::SetString(WStringView name, WStringView text)
{
    return SetValue(m_path, {WString(name), false, WString(text), 0});
}

Win32Error CRegistryKey::SetDword(WStringView name, std::uint32_t dword)
{
    return SetValue(m_path, {WString(name), true, {}, dword});
}

Win32Error CRegistryKey::Flush()
{
    if (m_path.empty())
        return ERROR_INVALID_PARAMETER;
    // Exclusive because this may write the file. SetString and SetDword save at once, so no
    // pending values have to be written here.
    LockedRegistry registry(true);
    if (registry.Error() != ERROR_SUCCESS)
        return registry.Error();
    if (FindKey(registry.Keys(), m_path) == nullptr)
        return ERROR_FILE_NOT_FOUND;
    // A fresh root's registry exists only in memory until its first write; flushing writes it.
    if (!registry.FileExists())
        return registry.Save();
    return ERROR_SUCCESS;
}

}  // namespace platform
