// Loads any bytes as a theme database and, when the load accepts them, reads through the keys and
// names of the seed database with every getter.

#include "foundation/files/CThemeDb.h"
#include "foundation/files/CThemeNode.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Rect {
    std::int32_t left, top, right, bottom;
};
struct Size {
    std::int32_t cx, cy;
};

// The keys go from the empty string through one, two and three dotted parts, so lookups are asked
// for at different depths.
constexpr const char* kKeys[] = {
    "",         "Global",         "Global.Name",   "Layout", "Layout.CfgDlg", "Layout.CfgDlg.Connect",
    "Layout.X", "Layout.X.Color", "Layout.X.Rect", "Button"};
// Apart from the empty one, each name starts with a dot so that it reads as the continuation of a
// key: "Layout" with ".X.Rect" gives "Layout.X.Rect".
constexpr const char* kNames[] = {"", ".X", ".Rect", ".Color", ".Name", ".IP.Value.1", ".X.Rect", ".CfgDlg", ".Size"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CThemeDb db;
    // A rejected image ends the run here, so the getters below only meet a database that LoadImage
    // accepted.
    if (!db.LoadImage(data, size))
        return 0;
    for (const char* key : kKeys) {
        (void)db.Find(key);
        WString text;
        (void)db.GetText(key, text);
        const CThemeNode node(db, key);
        for (const char* name : kNames) {
            // The results are dropped and nothing is compared, so only a crash or a sanitizer
            // report makes an input fail.
            std::int32_t i = 0;
            std::uint32_t u = 0;
            std::uint8_t b = 0;
            Rect rect{};
            Size pair{};
            WChar buffer[9];
            (void)node.GetInt(name, i);
            (void)node.GetUnsigned(name, u);
            (void)node.GetChar(name, b);
            (void)node.GetRect(name, rect);
            (void)node.GetSize(name, pair);
            (void)node.GetText(name, text);
            (void)node.GetWideText(name, buffer, 8);
            (void)node.GetPair(name);
            const CThemeNode child = node.Child(name);
            (void)child.Child(".Rect").GetPair("");
        }
    }
    return 0;
}
