/*
 * Runs one compile from command line to output file: it parses the arguments, feeds the sources to
 * the compiler in order, prints the collected messages, then builds and writes the database.
 * Building starts only once no source has reported an error.
 */
#include "tools/source/DataCompilerTool.h"

#include <optional>

namespace {

int Fail(std::ostream& err, const std::string& message, int result)
{
    err << message;
    return result;
}

}  // namespace

int RunDataCompiler(std::string_view tool, IDataCompiler& compiler, const std::vector<std::string>& args,
                    std::ostream& err)
{
    const std::string name(tool);
    const std::string usage = "usage: " + name + " -o OUTPUT SOURCE...\n";
    std::string output;
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A second -o, or one with nothing behind it, falls through to the usage error below.
        if (args[i] == "-o" && i + 1 < args.size() && output.empty())
            output = args[++i];
        else if (!args[i].empty() && args[i].front() == '-')
            return Fail(err, usage, 2);
        else
            inputs.push_back(args[i]);
    }
    if (output.empty() || inputs.empty())
        return Fail(err, usage, 2);

    CDiagnostics diagnostics;
    for (const std::string& input : inputs) {
        std::string error;
        const std::optional<CSourceText> source = CSourceText::ReadFile(input, error);
        // An unreadable source ends the run at once, and messages collected so far are not
        // printed.
        if (!source)
            return Fail(err, name + ": " + error + "\n", 2);
        (void)compiler.AddSource(*source, diagnostics);
    }
    for (const std::string& message : diagnostics.Messages())
        err << message << '\n';
    if (!diagnostics.Empty())
        return Fail(
            err,
            name + ": " + std::to_string(diagnostics.Messages().size()) + " error(s), " + output + " not written\n", 1);

    std::vector<std::uint8_t> image;
    std::string error;
    if (!compiler.Build(image, error) || !WriteFileDurably(output, image, error))
        return Fail(err, name + ": " + error + "\n", 2);
    return 0;
}
