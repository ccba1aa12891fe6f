// FileAccess copying a users folder (20 folders of 10 files of 4 KiB) with "-c:copy -r -cr",
// next to the same CopyFile calls made in a plain loop over a list made once beforehand, in the
// same run. The aim is FileAccess within 1.2 times the plain loop: its own work (the search,
// the folder list, the progress reports) should cost little beside the copies.

#include "updater/RunFileAccess.h"

#include "support/TempRoot.h"

#include "platform/fs/Files.h"
#include "platform/text/Encoding.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kFolders = 20;
constexpr int kFiles = 10;
constexpr WStringView kSource = u"\\Festplatte\\Updates\\Users\\";
constexpr WStringView kTarget = u"\\NandFlash\\Brindlewick\\Users\\";

class NullHost final : public IUpdateHost {
public:
    void PostStatus(WStringView) override {}
    void PostLine(WStringView) override { ++lines; }
    void PostProgress(WStringView, int, int) override {}
    int AskQuestion(WStringView, WStringView, bool) override { return kAnswerNo; }
    int WaitForObject(std::int32_t, const platform::WaitItem&) override { return 0; }
    bool IsStopRequested() const override { return false; }
    int lines = 0;
};

std::unique_ptr<TempRoot> MakeUsersFolder()
{
    auto root = std::make_unique<TempRoot>();
    const std::string content(4096, 'u');
    for (int folder = 0; folder < kFolders; ++folder)
        for (int file = 0; file < kFiles; ++file) {
            const WString path = WString(kSource) + u"User" + platform::Widen(std::to_string(folder)) + u"\\Data" +
                                 platform::Widen(std::to_string(file)) + u".usr";
            if (!root->MakeFile(path, content))
                return nullptr;
        }
    return root;
}

void FileAccessCopy(benchmark::State& state)
{
    const auto root = MakeUsersFolder();
    NullHost host;
    for (auto _ : state)
        benchmark::DoNotOptimize(RunFileAccess(host, kSource, kTarget, u"-c:copy -r -cr *.*"));
    if (host.lines != 0)
        state.SkipWithError("a copy failed");
    state.SetItemsProcessed(state.iterations() * kFolders * kFiles);
}

void PlainCopyLoop(benchmark::State& state)
{
    const auto root = MakeUsersFolder();
    const CFileSelection selection = CollectFiles(kSource, u"*.*", true);
    for (const WString& folder : selection.folders)
        (void)platform::CreateFolderWithParents(WString(kTarget) + folder);
    for (auto _ : state) {
        int failures = 0;
        for (const WString& file : selection.files)
            failures += platform::CopyFile(WString(kSource) + file, WString(kTarget) + file,
                                           platform::CopyMode::Replace) != platform::ERROR_SUCCESS;
        benchmark::DoNotOptimize(failures);
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kFiles);
}

}  // namespace

BENCHMARK(FileAccessCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopyLoop)->Unit(benchmark::kMillisecond);
