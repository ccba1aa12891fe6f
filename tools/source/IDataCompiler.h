#pragma once

// What the data compilers' shared command line (DataCompilerTool.h) needs of a compiler.

#include "tools/source/CSourceText.h"

#include <cstdint>
#include <string>
#include <vector>

class IDataCompiler {
public:
    virtual ~IDataCompiler() = default;
    // Reads every line of one source; each wrong line is reported to `diagnostics` and left out.
    // False when this source had an error.
    virtual bool AddSource(const CSourceText& source, CDiagnostics& diagnostics) = 0;
    // The database of everything added so far. False (with `error` set) when it cannot be built.
    [[nodiscard]] virtual bool Build(std::vector<std::uint8_t>& image, std::string& error) const = 0;
};
