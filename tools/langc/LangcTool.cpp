#include "tools/langc/LangcTool.h"

#include "tools/langc/CLanguageCompiler.h"
#include "tools/source/DataCompilerTool.h"

int RunLangc(const std::vector<std::string>& args, std::ostream& err)
{
    CLanguageCompiler compiler;
    return RunDataCompiler("langc", compiler, args, err);
}
