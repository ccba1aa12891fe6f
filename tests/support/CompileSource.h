#pragma once

// Compiles one source text with a data compiler of tools/ (theme, language, key set, composition)
// into its database image. A source error or a failed build fails the calling test, with the
// compiler's messages.

#include "tools/source/CSourceText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

template <class Compiler>
std::vector<std::uint8_t> CompileSource(std::string_view name, std::string_view source)
{
    Compiler compiler;
    CDiagnostics diagnostics;
    EXPECT_TRUE(compiler.AddSource(CSourceText(std::string(name), std::string(source)), diagnostics));
    for (const std::string& message : diagnostics.Messages()) {
        ADD_FAILURE() << message;
    }
    std::vector<std::uint8_t> image;
    std::string error;
    EXPECT_TRUE(compiler.Build(image, error)) << error;
    return image;
}
