#pragma once

// The load steps that the compiled databases (CThemeDb "Cfg.thm", CLanguageDb "Cfg.lng") share:
// a file of a numbered folder or a full panel path is read whole, and its image is taken over and
// checked by the database (Adopt). Every load drops what was loaded before; a file that cannot be
// read, is shorter than a header or fails the database's check leaves it empty, so that callers
// fall back to their defaults rather than to another theme's or language's values.

#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>

class CCompiledDb {
public:
    // The smallest file that can hold a database's header.
    static constexpr std::size_t kHeaderSize = 12;

    CCompiledDb(const CCompiledDb&) = delete;
    CCompiledDb& operator=(const CCompiledDb&) = delete;

    // Loads the file `fileName` of the numbered folder (BuildFolderPath). True when it was read
    // and is sound; false (and the database empty) when it is missing, cannot be read or fails
    // the check.
    [[nodiscard]] bool Load(int folder, WStringView fileName);
    // The same for a full panel path.
    [[nodiscard]] bool LoadPath(WStringView path);
    // The same for a file image already in memory (copied).
    [[nodiscard]] bool LoadImage(const std::uint8_t* data, std::size_t size);
    // Drops what is loaded.
    virtual void Clear() = 0;

    // The path of the last load through Load or LoadPath.
    const WString& Path() const { return m_path; }

protected:
    CCompiledDb() = default;
    ~CCompiledDb() = default;

    // Copies the image (at least kHeaderSize bytes) and checks it; false when it cannot be held
    // or is unsound (the database is cleared then).
    virtual bool Adopt(const std::uint8_t* data, std::size_t size) = 0;

private:
    WString m_path;
};
