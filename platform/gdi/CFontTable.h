#pragma once

// The process's font resources: TrueType files added by path and removed again, and the choice
// of a face for a logical font. One table exists per process, as font resources are on the panel.
//
// A file added twice must be removed twice. Fonts already made from a file keep working after the
// file has been removed (they hold its bytes); only later choices no longer see it.
//
// Choosing a face: the face whose family name equals the record's face name (without regard to
// case) wins; among its styles the one nearest to the asked weight and slant. When no family has
// that name (or the name is empty), the fallback is the earliest added face of the asked pitch
// (fixed or variable) nearest in weight and slant. A style the face lacks is synthesised (bold
// by emboldening, italic by slanting).

#include "platform/gdi/LogFont.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace platform {

class CFont;
class CFontLibrary;

class CFontTable {
public:
    static CFontTable& Instance();

    // Adds the faces of a font file given by panel path (resolved in the storage root). Returns
    // the number of faces added; 0 when the file cannot be read or holds no usable face.
    int AddFontResource(WStringView panelPath);
    // The same for a file given by host path (tools, tests and benchmarks).
    int AddFontFile(const std::string& hostPath);
    // The same for font bytes in memory (a face built into the program), added under `name`;
    // the bytes are copied.
    int AddFontMemory(WStringView name, std::span<const std::uint8_t> bytes);
    bool RemoveFontMemory(WStringView name);
    // Removes one addition of the file; false when it was not added.
    bool RemoveFontResource(WStringView panelPath);
    bool RemoveFontFile(const std::string& hostPath);
    // Removes every font resource (the end of a test).
    void RemoveAll();

    // The family names of the faces in the table, in the order added (one entry per face).
    std::vector<WString> FamilyNames() const;

    // A font for the record; nullptr when the table holds no face at all.
    std::unique_ptr<CFont> CreateFont(const LOGFONT& logFont);

private:
    struct Face;
    struct File {
        WString key;
        int refs = 0;
    };
    CFontTable();
    ~CFontTable();
    int AddBytes(WString key, std::shared_ptr<const std::vector<std::uint8_t>> bytes);
    bool RemoveKey(WStringView key);

    mutable std::mutex m_mutex;
    std::shared_ptr<CFontLibrary> m_library;
    std::vector<File> m_files;
    std::vector<Face> m_faces;
};

inline int AddFontResource(WStringView panelPath) { return CFontTable::Instance().AddFontResource(panelPath); }
inline bool RemoveFontResource(WStringView panelPath) { return CFontTable::Instance().RemoveFontResource(panelPath); }
std::unique_ptr<CFont> CreateFontIndirect(const LOGFONT& logFont);
// A font of `tenthsOfPoint` / 10 points of the face, normal weight.
std::unique_ptr<CFont> CreatePointFont(int tenthsOfPoint, WStringView face);

}  // namespace platform
