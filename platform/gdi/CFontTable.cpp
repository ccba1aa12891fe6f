/*
 * Keeps a reference-counted list of font files and the scalable faces found in them, and makes
 * fonts from those faces. The Add calls turn their source into a prefixed key plus bytes and meet
 * in AddBytes; the Remove calls rebuild the same key for RemoveKey. CreateFont scores the faces
 * against the record and opens the best one afresh, giving the font shared ownership of the bytes
 * and of the FreeType library. m_mutex guards both lists and is taken before the library's mutex
 * where both are held; keep that order to avoid a deadlock.
 */
#include "platform/gdi/CFontTable.h"

#include "platform/fs/Files.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CFontLibrary.h"
#include "platform/text/CaseFold.h"
#include "platform/text/Encoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {

CFontLibrary::CFontLibrary()
{
    FT_Library library = nullptr;
    // On failure the handle stays null; AddBytes then refuses every file, so CreateFont finds no
    // face and does not reach the handle.
    if (FT_Init_FreeType(&library) == 0)
        m_library = library;
}

CFontLibrary::~CFontLibrary()
{
    if (m_library != nullptr)
        FT_Done_FreeType(m_library);
}

struct CFontTable::Face {
    WString key;  // the file it came from
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    long index = 0;
    WString family;
    int weight = FW_NORMAL;
    bool italic = false;
    bool fixedPitch = false;
};

namespace {

// The prefixes keep equal names from different sources apart. Panel paths are case-folded, so two
// spellings of one path share an entry; host paths keep their case.
WString PanelKey(WStringView panelPath) { return u"panel:" + FoldCase(panelPath); }
WString HostKey(const std::string& hostPath) { return u"host:" + Utf8ToWide(hostPath); }

std::shared_ptr<const std::vector<std::uint8_t>> ReadHostFile(const std::string& hostPath)
{
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    std::uint8_t buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        bytes->insert(bytes->end(), buffer, buffer + n);
        // A short read means the end of the file or an error, told apart by ferror below. A file
        // of exactly 65536 bytes takes a second read, which returns 0.
        if (n < sizeof buffer)
            break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return nullptr;
    return bytes;
}

}  // namespace

CFontTable& CFontTable::Instance()
{
    static CFontTable table;
    return table;
}

CFontTable::CFontTable() : m_library(std::make_shared<CFontLibrary>()) {}

// Defined here because destroying m_faces needs the complete Face, which the header only declares.
CFontTable::~CFontTable() = default;

int CFontTable::AddFontResource(WStringView panelPath)
{
    auto result = ReadWholeFile(panelPath);
    if (!result)
        return 0;
    return AddBytes(PanelKey(panelPath), std::make_shared<const std::vector<std::uint8_t>>(std::move(result.value)));
}

int CFontTable::AddFontFile(const std::string& hostPath)
{
    auto bytes = ReadHostFile(hostPath);
    if (!bytes)
        return 0;
    return AddBytes(HostKey(hostPath), std::move(bytes));
}

int CFontTable::AddFontMemory(WStringView name, std::span<const std::uint8_t> bytes)
{
    return AddBytes(u"memory:" + WString(name),
                    std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
}

bool CFontTable::RemoveFontMemory(WStringView name) { return RemoveKey(u"memory:" + WString(name)); }

bool CFontTable::RemoveFontResource(WStringView panelPath) { return RemoveKey(PanelKey(panelPath)); }
bool CFontTable::RemoveFontFile(const std::string& hostPath) { return RemoveKey(HostKey(hostPath)); }

int CFontTable::AddBytes(WString key, std::shared_ptr<const std::vector<std::uint8_t>> bytes)
{
    if (!m_library->IsValid() || bytes->empty())
        return 0;
    std::lock_guard lock(m_mutex);
    for (File& file : m_files) {
        if (file.key == key) {
            // The key alone decides: the newly passed bytes are dropped even if they differ, and
            // the result counts the faces already present.
            ++file.refs;
            int count = 0;
            for (const Face& face : m_faces)
                count += face.key == key ? 1 : 0;
            return count;
        }
    }

    std::vector<Face> found;
    {
        std::lock_guard ftLock(m_library->Mutex());
        FT_Face probe = nullptr;
        const auto* data = reinterpret_cast<const FT_Byte*>(bytes->data());
        const auto size = static_cast<FT_Long>(bytes->size());
        // Index -1 opens the data just to learn how many faces it holds.
        if (FT_New_Memory_Face(m_library->Handle(), data, size, -1, &probe) != 0)
            return 0;
        const long faceCount = probe->num_faces;
        FT_Done_Face(probe);
        for (long i = 0; i < faceCount && i < 64; ++i) {
            FT_Face face = nullptr;
            if (FT_New_Memory_Face(m_library->Handle(), data, size, i, &face) != 0)
                continue;
            if (FT_IS_SCALABLE(face) && face->family_name != nullptr) {
                Face entry;
                entry.key = key;
                entry.bytes = bytes;
                entry.index = i;
                entry.family = Utf8ToWide(face->family_name);
                entry.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
                entry.fixedPitch = FT_IS_FIXED_WIDTH(face);
                const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
                if (os2 != nullptr && os2->version != 0xFFFF && os2->usWeightClass > 0)
                    entry.weight = os2->usWeightClass;
                else
                    entry.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? FW_BOLD : FW_NORMAL;
                found.push_back(std::move(entry));
            }
            FT_Done_Face(face);
        }
    }
    // A file without a usable face leaves no entry, so there is nothing to remove and a later add
    // parses its bytes again.
    if (found.empty())
        return 0;
    m_files.push_back(File{key, 1});
    const int count = int(found.size());
    for (Face& face : found)
        m_faces.push_back(std::move(face));
    return count;
}

bool CFontTable::RemoveKey(WStringView key)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_files.begin(); it != m_files.end(); ++it) {
        if (it->key != key)
            continue;
        if (--it->refs == 0) {
            std::erase_if(m_faces, [&](const Face& face) { return face.key == key; });
            m_files.erase(it);
        }
        return true;
    }
    return false;
}

void CFontTable::RemoveAll()
{
    std::lock_guard lock(m_mutex);
    m_faces.clear();
    m_files.clear();
}

std::vector<WString> CFontTable::FamilyNames() const
{
    std::lock_guard lock(m_mutex);
    std::vector<WString> names;
    for (const Face& face : m_faces)
        names.push_back(face.family);
    return names;
}

std::unique_ptr<CFont> CFontTable::CreateFont(const LOGFONT& logFont)
{
    std::lock_guard lock(m_mutex);
    if (m_faces.empty())
        return nullptr;

    const WString wanted = FaceName(logFont);
    bool familyPresent = false;
    if (!wanted.empty()) {
        for (const Face& face : m_faces)
            familyPresent = familyPresent || EqualsNoCase(face.family, wanted);
    }
    const int wantWeight = logFont.lfWeight <= 0 ? FW_NORMAL : int(logFont.lfWeight);
    const bool wantItalic = logFont.lfItalic != 0;
    const int pitch = logFont.lfPitchAndFamily & 3;

    const Face* best = nullptr;
    long bestScore = std::numeric_limits<long>::max();
    for (const Face& face : m_faces) {
        if (familyPresent && !EqualsNoCase(face.family, wanted))
            continue;
        // A wrong slant costs as much as 300 units of weight. For bold italic (700), a 400 upright
        // face scores 600, a 700 upright one 300 and a 400 italic one 300, so the earlier added of
        // the last two wins.
        long score = std::labs(long(face.weight) - wantWeight) + (face.italic != wantItalic ? 300 : 0);
        // Without a family match the pitch leads: for weights from 1 to 1000 the style score is at
        // most 1299, below 2000. An unspecified pitch counts as variable.
        if (!familyPresent) {
            if (pitch == FIXED_PITCH && !face.fixedPitch)
                score += 2000;
            else if (pitch != FIXED_PITCH && face.fixedPitch)
                score += 2000;
        }
        if (score < bestScore) {  // ties keep the earliest added face
            bestScore = score;
            best = &face;
        }
    }

    // `best` is set by now: the table is not empty, and a present family has at least one face
    // that passes the filter. The font gets an FT_Face of its own, since size and transform are
    // set per face.
    FT_Face ftFace = nullptr;
    {
        std::lock_guard ftLock(m_library->Mutex());
        if (FT_New_Memory_Face(m_library->Handle(), reinterpret_cast<const FT_Byte*>(best->bytes->data()),
                               static_cast<FT_Long>(best->bytes->size()), best->index, &ftFace) != 0)
            return nullptr;
    }
    // Synthetic bold needs a request of at least FW_SEMIBOLD and a face below it: 700 asked of a
    // 400 face is emboldened, of a 600 face not.
    const bool embolden = wantWeight >= FW_SEMIBOLD && best->weight < FW_SEMIBOLD;
    const bool slant = wantItalic && !best->italic;
    return std::unique_ptr<CFont>(new CFont(m_library, best->bytes, ftFace, logFont, best->family, embolden, slant));
}

std::unique_ptr<CFont> CreateFontIndirect(const LOGFONT& logFont) { return CFontTable::Instance().CreateFont(logFont); }

std::unique_ptr<CFont> CreatePointFont(int tenthsOfPoint, WStringView face)
{
    LOGFONT logFont;
    logFont.lfHeight = PointSizeToHeight(tenthsOfPoint);
    logFont.lfWeight = FW_NORMAL;
    SetFaceName(logFont, face);
    return CreateFontIndirect(logFont);
}

void SetFaceName(LOGFONT& font, WStringView face)
{
    // Clearing the whole array first leaves a terminator after the copy, which stops at
    // LF_FACESIZE - 1 characters; longer names are cut.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    for (std::size_t i = 0; i < n; ++i)
        font.lfFaceName[i] = face[i];
}

WString FaceName(const LOGFONT& font)
{
    std::size_t n = 0;
    // The bound is tested first, so a name that fills the array without a terminator is read no
    // further than its end.
    while (n < LF_FACESIZE && font.lfFaceName[n] != u'\0')
        ++n;
    return WString(font.lfFaceName, n);
}

}  // namespace platform
