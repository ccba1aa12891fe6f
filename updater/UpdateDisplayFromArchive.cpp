#include "updater/UpdateDisplayFromArchive.h"

#include "foundation/files/ZipArchive.h"
#include "foundation/util/CVersionInfo.h"
#include "platform/fs/Files.h"
#include "platform/text/CaseFold.h"

#include <tuple>

namespace {

constexpr WStringView kMainProgramEntry = u"Brindlewick.exe";
constexpr WStringView kPackagedProgram = u"\\Temp\\Brindlewick.exe";
constexpr WStringView kInstalledProgram = u"\\NandFlash\\Brindlewick\\Brindlewick.exe";

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int build = 0;

    // Compared part by part: the packed form (major << 24 | minor << 16 | build) lets a minor
    // of 256 or more reach into the major.
    bool operator<(const ProgramVersion& other) const
    {
        return std::tie(major, minor, build) < std::tie(other.major, other.minor, other.build);
    }
};

// The version of a program file; 0.0.0 when it has none (or is missing).
ProgramVersion VersionOf(WStringView path)
{
    CVersionInfo info;
    if (info.Load(path) != 1)
        return {};
    return {info.GetMajor(), info.GetMinor(), info.GetBuild()};
}

WString VersionText(const ProgramVersion& version)
{
    return platform::Format(u"%d.%d.%d", version.major, version.minor, version.build).value_or(WString());
}

bool EndsWithNoCase(WStringView text, WStringView suffix)
{
    return text.size() >= suffix.size() && platform::EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

WString WithBackslashes(WStringView name)
{
    WString out(name);
    for (WChar& c : out)
        if (c == u'/')
            c = u'\\';
    return out;
}

// Asks whether to install the package when it holds the main program. 1: go on (also when
// there is nothing to ask), 0: the operator (or nobody) answered No.
int AskForProgramVersion(IUpdateHost& host, ZipArchive* package)
{
    int index = -1;
    ZipEntry entry;
    if (UnzipFindItem(package, kMainProgramEntry, false, index, entry) != ZipResult::Ok)
        return 1;
    if (UnzipItem(package, index, WString(kPackagedProgram)) != ZipResult::Ok)
        return 1;
    const ProgramVersion packaged = VersionOf(kPackagedProgram);
    const ProgramVersion installed = VersionOf(kInstalledProgram);
    const auto details = platform::Format(u"         Firmware         File\nVersion: %-17s%-17s",
                                          VersionText(installed), VersionText(packaged));
    const int answer =
        host.AskQuestion(u"Firmware Display: Update now?", details.value_or(WString()), packaged < installed);
    return answer == kAnswerYes ? 1 : 0;
}

void PostEntryError(IUpdateHost& host, std::uint32_t code, WStringView text, WStringView name, WStringView target)
{
    if (const auto head = platform::Format(u"[%08X] %s: '", code, text))
        host.PostLine(*head + WString(name) + u"' to '" + WString(target) + u"'");
}

// Extracts one entry to the destination folder. False (with the failure posted) when it cannot
// be written whole.
bool ExtractEntry(IUpdateHost& host, ZipArchive* package, const ZipEntry& entry, const WString& destination)
{
    const WString target = destination + WithBackslashes(entry.name);
    // A name that would leave the destination folder is refused here, before any file is made.
    if (!IsSafeItemName(entry.name)) {
        PostEntryError(host, ZipCode(ZipResult::UnsafeName), ZipErrorText(ZipResult::UnsafeName), entry.name, target);
        return false;
    }
    if (const ZipResult result = UnzipItem(package, entry.index, target); result != ZipResult::Ok) {
        PostEntryError(host, ZipCode(result), ZipErrorText(result), entry.name, target);
        return false;
    }
    // A program written from a package has no execute permission of its own.
    if ((entry.attributes & kZipAttributeFolder) == 0 && EndsWithNoCase(entry.name, u".exe")) {
        if (const platform::Win32Error error = platform::MakeExecutable(target); error != platform::ERROR_SUCCESS) {
            PostEntryError(host, error, u"Can't make executable", entry.name, target);
            return false;
        }
    }
    return true;
}

}  // namespace

int UpdateDisplayFromArchive(IUpdateHost& host, WStringView source, WStringView destination, bool newerOnly,
                             IFileTimes& times)
{
    if (source.size() <= 3 || !source.ends_with(u".upd")) {
        host.PostLine(u"Invalid source file: " + WString(source));
        return 0;
    }
    if (destination.empty()) {
        host.PostLine(u"No destination specified. Source: " + WString(source));
        return 0;
    }
    const WString destinationFolder(destination);
    ZipHandle package = UnzipOpen(WString(source), destinationFolder);
    if (!package) {
        host.PostLine(u"File not found: " + WString(source));
        return 0;
    }
    const int count = UnzipCount(package.get());
    if (AskForProgramVersion(host, package.get()) == 0)
        return 0;

    bool allWritten = true;
    for (int n = 1; n <= count; ++n) {
        ZipEntry entry;
        if (const ZipResult result = UnzipItemInfo(package.get(), n - 1, entry); result != ZipResult::Ok) {
            PostLineFormat(host, u"[%08X] %s:", ZipCode(result), ZipErrorText(result));
            // An entry that cannot be read is not installed: the update is not complete.
            allWritten = false;
            continue;
        }
        if (const auto text = platform::Format(u"Update: %s", entry.name))
            host.PostProgress(*text, n, count);
        const bool isFolder = (entry.attributes & kZipAttributeFolder) != 0;
        if (newerOnly && !isFolder &&
            !IsTimeNewer(platform::FileTime{entry.writeTime}, destinationFolder + WithBackslashes(entry.name), times))
            continue;
        if (!ExtractEntry(host, package.get(), entry, destinationFolder))
            allWritten = false;
    }
    (void)UnzipClose(package);
    return allWritten ? 1 : 0;
}
