// Loads arbitrary bytes as the two copies of a two-copy data file (the first two input bytes say
// where the first copy ends) and reads the chosen payload as a keyed record blob. A load that
// succeeds must have parsed a copy that passes the copy check.

#include "foundation/files/CKeyBlob.h"
#include "foundation/files/CKeyBlobBuilder.h"
#include "foundation/files/CSafeDataFile.h"
#include "platform/fs/Files.h"
#include "platform/fs/StorageRoot.h"
#include "support/FuzzRoot.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

namespace {

const WString kBase = u"\\Data\\Record";

class CFuzzRecord : public CSafeDataFile {
public:
    CFuzzRecord() : CSafeDataFile(kBase) {}
    int m_parsed = 0;
    std::int32_t m_version = 0;

protected:
    bool Parse(const std::uint8_t* payload, std::size_t size) override
    {
        ++m_parsed;
        CKeyBlob blob;
        if (blob.Attach(payload, size)) {
            (void)blob.GetIntDefault("Version", m_version, 200);
            WString name;
            (void)blob.GetTextDefault("Name", name, u"");
        }
        return false;
    }
    bool Serialize(std::vector<std::uint8_t>& buffer) override
    {
        CKeyBlobBuilder builder(1);
        builder.AddInt("Version", m_version);
        return builder.Serialize(buffer);
    }
};

bool SetUpRoot()
{
    if (!testsupport::SetUpFuzzRoot("safedata"))
        return false;
    return platform::CreateFolderWithParents(u"\\Data") == platform::ERROR_SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = SetUpRoot();
    if (!ready || size < 2)
        return 0;
    const std::size_t split = std::min<std::size_t>(std::size_t(data[0] | (data[1] << 8)), size - 2);
    const std::span<const std::uint8_t> first(data + 2, split);
    const std::span<const std::uint8_t> second(data + 2 + split, size - 2 - split);
    if (platform::WriteWholeFile(kBase + u".1", first) != platform::ERROR_SUCCESS ||
        platform::WriteWholeFile(kBase + u".2", second) != platform::ERROR_SUCCESS)
        return 0;

    CFuzzRecord record;
    const bool loaded = record.Load();
    const std::uint32_t seq1 = CSafeDataFile::CheckCopy(first);
    const std::uint32_t seq2 = CSafeDataFile::CheckCopy(second);
    const bool expected = (seq1 != 0 || seq2 != 0) && seq1 != seq2;
    if (loaded != expected || record.m_parsed != (loaded ? 1 : 0))
        std::abort();
    // The next save never loses to a copy found at load (barring the wrap of the number).
    if (record.Sequence() <= std::max(seq1, seq2) && std::max(seq1, seq2) != UINT32_MAX)
        std::abort();
    return 0;
}
