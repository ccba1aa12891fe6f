/*
 * Runs the shared data compiler command line on a fresh theme compiler, as "themec".
 */
#include "tools/themec/ThemecTool.h"

#include "tools/source/DataCompilerTool.h"
#include "tools/themec/CThemeCompiler.h"

int RunThemec(const std::vector<std::string>& args, std::ostream& err)
{
    CThemeCompiler compiler;
    return RunDataCompiler("themec", compiler, args, err);
}
