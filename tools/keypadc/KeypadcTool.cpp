/*
 * Picks one of two compilers by the presence of --compose and hands it, with the remaining
 * arguments, to RunDataCompiler, whose result becomes the tool's own.
 */
#include "tools/keypadc/KeypadcTool.h"

#include "tools/keypadc/CCompositionCompiler.h"
#include "tools/keypadc/CKeySetCompiler.h"
#include "tools/source/DataCompilerTool.h"

#include <algorithm>

int RunKeypadc(const std::vector<std::string>& args, std::ostream& err)
{
    // A copy, because the switch is removed before RunDataCompiler reads the arguments; it may
    // stand anywhere among them.
    std::vector<std::string> rest = args;
    const auto compose = std::find(rest.begin(), rest.end(), "--compose");
    if (compose != rest.end()) {
        rest.erase(compose);
        CCompositionCompiler compiler;
        return RunDataCompiler("keypadc --compose", compiler, rest, err);
    }
    CKeySetCompiler compiler;
    return RunDataCompiler("keypadc", compiler, rest, err);
}
