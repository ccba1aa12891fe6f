#pragma once

// The FreeType library instance shared by the font table and every font made from it. Faces are
// opened and closed under its lock (FreeType's library object is not thread-safe); a font keeps
// the library alive, so fonts held in static objects may outlive the table.

#include <memory>
#include <mutex>

struct FT_LibraryRec_;

namespace platform {

class CFontLibrary {
public:
    CFontLibrary();
    ~CFontLibrary();
    CFontLibrary(const CFontLibrary&) = delete;
    CFontLibrary& operator=(const CFontLibrary&) = delete;

    bool IsValid() const { return m_library != nullptr; }
    FT_LibraryRec_* Handle() const { return m_library; }
    std::mutex& Mutex() { return m_mutex; }

private:
    FT_LibraryRec_* m_library = nullptr;
    std::mutex m_mutex;
};

}  // namespace platform
