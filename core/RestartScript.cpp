#include "core/RestartScript.h"

#include "platform/fs/FileSearch.h"
#include "platform/text/CaseFold.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace {

constexpr std::u16string_view kProgram = u"\\NandFlash\\Brindlewick\\";
constexpr std::u16string_view kImport = u"\\Temp\\Settings\\";
constexpr std::u16string_view kUsers = u"Users\\";
constexpr std::size_t kKeyWidth = 24;

enum class Kind {
    Profiles,
    Users,
    UserStore,
    SystemRecord,
    None
};

constexpr std::array<Kind, 4> kKinds{Kind::Profiles, Kind::Users, Kind::UserStore, Kind::SystemRecord};

struct KindInfo {
    std::uint32_t copyBit;
    std::uint32_t deleteBit;  // 0: the kind has none
    std::u16string_view pattern;
};

KindInfo InfoOf(Kind kind)
{
    switch (kind) {
    case Kind::Profiles:
        return {kRestoreCopyProfiles, kRestoreDeleteProfiles, u"DataProfile_??.prf.?"};
    case Kind::Users:
        return {kRestoreCopyUsers, kRestoreDeleteUsers, u"*.*"};
    case Kind::UserStore:
        return {kRestoreCopyUserStore, 0, u"DataUser.dat.?"};
    case Kind::SystemRecord:
        return {kRestoreCopySystemRecord, 0, u"DataSystem.dat.?"};
    case Kind::None:
        break;
    }
    return {0, 0, u""};
}

Kind KindOf(WStringView path)
{
    if (platform::StartsWithNoCase(path, kUsers)) {
        return path.size() > kUsers.size() ? Kind::Users : Kind::None;
    }
    if (path.find(u'\\') != WStringView::npos) {
        return Kind::None;
    }
    for (Kind kind : {Kind::Profiles, Kind::UserStore, Kind::SystemRecord}) {
        if (platform::MatchWildcard(InfoOf(kind).pattern, path)) {
            return kind;
        }
    }
    return Kind::None;
}

// A name that the script could not carry as it is, on one line or inside its quotes, is left
// alone: the Updater replaces every "%(...)" in a value (an account may be named "%()", whose
// folder would then read as the whole users folder).
bool IsWritable(WStringView path)
{
    return std::none_of(path.begin(), path.end(), [](WChar c) { return c < 0x20 || c == u'"'; }) &&
           path.find(u"%(") == WStringView::npos;
}

// The folded paths of one kind.
std::set<WString> FoldedOfKind(const std::vector<WString>& paths, Kind kind)
{
    std::set<WString> folded;
    for (const WString& path : paths) {
        if (KindOf(path) == kind) {
            folded.insert(platform::FoldCase(path));
        }
    }
    return folded;
}

// The other copy of a two-copy record's file ("x.1" <-> "x.2"), or nothing.
WString SiblingOf(WStringView folded)
{
    if (folded.size() < 3 || folded[folded.size() - 2] != u'.') {
        return {};
    }
    const WChar last = folded.back();
    if (last != u'1' && last != u'2') {
        return {};
    }
    WString sibling(folded);
    sibling.back() = last == u'1' ? u'2' : u'1';
    return sibling;
}

// The user folder of a path under "Users\" ("Users\Anna\x" -> "users\anna\"), folded; empty for
// a file directly in "Users\".
WString UserFolderOf(WStringView folded)
{
    const std::size_t slash = folded.find(u'\\', kUsers.size());
    return slash == WStringView::npos ? WString() : WString(folded.substr(0, slash + 1));
}

void AddLine(WString& script, std::u16string_view key, WStringView value)
{
    script += key;
    script.append(kKeyWidth > key.size() ? kKeyWidth - key.size() : 0, u' ');
    script += u"= ";
    script += value;
    script += u"\r\n";
}

void AddBlock(WString& script, WStringView source, WStringView destination, std::u16string_view options,
              WStringView pattern)
{
    AddLine(script, u"Source", source);
    if (!destination.empty()) {
        AddLine(script, u"Destination", destination);
    }
    AddLine(script, u"CommandLine", WString(options) + u" \"" + WString(pattern) + u"\"");
    AddLine(script, u"WaitForClose", u"0");
    script += u"Run FileAccess\r\n";
}

void AddCopyBlock(WString& script, Kind kind)
{
    if (kind == Kind::Users) {
        AddBlock(script, WString(kImport) + WString(kUsers), WString(kProgram) + WString(kUsers), u"-c:copy -r -cr",
                 InfoOf(kind).pattern);
    } else {
        AddBlock(script, kImport, kProgram, u"-c:copy -cr", InfoOf(kind).pattern);
    }
}

// One file of the program folder (its path as stored).
void AddFileDeletion(WString& script, WStringView path)
{
    const std::size_t slash = path.rfind(u'\\');
    const WStringView folder = slash == WStringView::npos ? WStringView() : path.substr(0, slash + 1);
    const WStringView name = slash == WStringView::npos ? path : path.substr(slash + 1);
    AddBlock(script, WString(kProgram) + WString(folder), {}, u"-c:delete", name);
}

// The deletions of one kind, in folded order: files, and (users only) whole user folders.
void AddDeletions(WString& script, Kind kind, std::uint32_t blocks, const RestartFolders& folders)
{
    const KindInfo info = InfoOf(kind);
    const std::set<WString> imported = FoldedOfKind(folders.imported, kind);
    if (imported.empty()) {
        return;  // nothing of the kind was brought: the panel keeps its own files
    }
    const bool copied = (blocks & info.copyBit) != 0;
    const bool deleteAll = info.deleteBit != 0 && (blocks & info.deleteBit) != 0;
    std::set<WString> importedFolders;
    for (const WString& path : imported) {
        importedFolders.insert(UserFolderOf(path));
    }

    // Each entry: the folded path (order and duplicates) and the path as stored.
    std::set<std::pair<WString, WString>> files;
    std::set<std::pair<WString, WString>> userFolders;
    for (const WString& path : folders.panel) {
        if (KindOf(path) != kind || !IsWritable(path)) {
            continue;
        }
        const WString folded = platform::FoldCase(path);
        const bool replaced = copied && imported.contains(folded);
        if (replaced) {
            continue;
        }
        if (deleteAll) {
            const WString userFolder = kind == Kind::Users ? UserFolderOf(folded) : WString();
            if (!userFolder.empty() && (!copied || !importedFolders.contains(userFolder))) {
                userFolders.emplace(userFolder, path.substr(0, userFolder.size()));
            } else {
                files.emplace(folded, path);
            }
            continue;
        }
        const WString sibling = SiblingOf(folded);
        if (copied && !sibling.empty() && imported.contains(sibling)) {
            files.emplace(folded, path);
        }
    }
    // Files and folders in one folded order, so that a user's files and folder stay together.
    std::set<std::pair<WString, WString>> all = files;
    all.insert(userFolders.begin(), userFolders.end());
    for (const auto& [folded, path] : all) {
        if (!folded.empty() && folded.back() == u'\\') {
            AddBlock(script, WString(kProgram) + path, {}, u"-c:delete -r -d", u"*.*");
        } else {
            AddFileDeletion(script, path);
        }
    }
}

// Every file under a folder, as paths relative to `base`, at any depth.
void ListFiles(WStringView base, WStringView relative, std::vector<WString>& out)
{
    auto entries = platform::FindFiles(WString(base) + WString(relative) + u"*.*");
    if (!entries) {
        return;
    }
    for (const platform::FileEntry& entry : entries.value) {
        if (entry.isFolder) {
            ListFiles(base, WString(relative) + entry.name + u"\\", out);
        } else {
            out.push_back(WString(relative) + entry.name);
        }
    }
}

}  // namespace

std::uint32_t RestoreBlocks(std::uint32_t flags)
{
    const std::uint32_t blocks = flags & kRestoreBlocks;
    return blocks != 0 ? blocks : kRestoreBlocks;
}

std::uint32_t RestoreCommandFlags(std::uint32_t flags) { return RestoreBlocks(flags) | (flags & kRestorePassedOn); }

RestartFolders ListRestartFolders()
{
    RestartFolders folders;
    ListFiles(kImport, u"", folders.imported);
    auto entries = platform::FindFiles(WString(kProgram) + u"*.*");
    if (entries) {
        for (const platform::FileEntry& entry : entries.value) {
            if (!entry.isFolder && KindOf(entry.name) != Kind::None) {
                folders.panel.push_back(entry.name);
            }
        }
    }
    ListFiles(kProgram, kUsers, folders.panel);
    return folders;
}

WString BuildRestartScript(std::uint32_t flags, const RestartFolders& folders)
{
    const std::uint32_t blocks = RestoreBlocks(flags);
    WString script;
    for (Kind kind : kKinds) {
        if ((blocks & InfoOf(kind).copyBit) != 0 && !FoldedOfKind(folders.imported, kind).empty()) {
            AddCopyBlock(script, kind);
        }
    }
    for (Kind kind : kKinds) {
        AddDeletions(script, kind, blocks, folders);
    }
    return script;
}
