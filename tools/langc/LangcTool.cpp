#include "tools/langc/LangcTool.h"

#include "tools/langc/CLanguageCompiler.h"

namespace {

constexpr const char* kUsage = "usage: langc -o OUTPUT SOURCE...\n";

int Fail(std::ostream& err, const std::string& message, int result)
{
    err << message;
    return result;
}

}  // namespace

int RunLangc(const std::vector<std::string>& args, std::ostream& err)
{
    std::string output;
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size() && output.empty())
            output = args[++i];
        else if (!args[i].empty() && args[i].front() == '-')
            return Fail(err, kUsage, 2);
        else
            inputs.push_back(args[i]);
    }
    if (output.empty() || inputs.empty())
        return Fail(err, kUsage, 2);

    CLanguageCompiler compiler;
    CDiagnostics diagnostics;
    for (const std::string& input : inputs) {
        std::string error;
        const std::optional<CSourceText> source = CSourceText::ReadFile(input, error);
        if (!source)
            return Fail(err, "langc: " + error + "\n", 2);
        (void)compiler.AddSource(*source, diagnostics);
    }
    for (const std::string& message : diagnostics.Messages())
        err << message << '\n';
    if (!diagnostics.Empty())
        return Fail(err, "langc: " + std::to_string(diagnostics.Messages().size()) + " error(s), " + output +
                             " not written\n", 1);

    std::vector<std::uint8_t> image;
    std::string error;
    if (!compiler.Build(image, error) || !WriteFileDurably(output, image, error))
        return Fail(err, "langc: " + error + "\n", 2);
    return 0;
}
