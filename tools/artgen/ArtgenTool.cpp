/*
 * Goes through a list of pictures line by line, has the painter for each wanted line's kind draw a
 * canvas, and writes that canvas as a PNG below the list's folder. One set of fonts serves the
 * whole run, so it is opened before the first line and handed to the painters. Trouble with the
 * arguments, the list or the fonts ends the run with 2; trouble with a single line only turns the
 * result into 1.
 */
#include "tools/artgen/ArtgenTool.h"

#include "tools/artgen/ArtPainters.h"
#include "tools/keypadc/KeySourceValues.h"
#include "tools/source/CSourceText.h"

#include <filesystem>

int RunArtgen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string fonts;
    std::string artwork;
    std::vector<std::string> only;
    // The first plain word is the list and later ones are name prefixes. A bad argument, such as
    // --fonts without a value, clears both strings and moves i to the end, so the usage check
    // below handles it too.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--fonts" && i + 1 < args.size())
            fonts = args[++i];
        else if (artwork.empty() && !args[i].empty() && args[i].front() != '-')
            artwork = args[i];
        else if (!artwork.empty() && !args[i].empty() && args[i].front() != '-')
            only.push_back(args[i]);
        else
            artwork.clear(), fonts.clear(), i = args.size();
    }
    if (fonts.empty() || artwork.empty()) {
        err << "usage: artgen --fonts FONTDIR ARTWORK [NAME...]\n";
        return 2;
    }
    std::string error;
    const std::optional<CSourceText> source = CSourceText::ReadFile(artwork, error);
    if (!source) {
        err << "artgen: " << error << "\n";
        return 2;
    }
    CArtFonts faces;
    if (!faces.Open(fonts, error)) {
        err << "artgen: " << error << "\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(artwork).parent_path();
    int result = 0;
    int drawn = 0;
    for (const SourceLine& line : source->Lines()) {
        const auto report = [&](const std::string& message) {
            err << source->Name() << ":" << line.number << ": " << message << "\n";
            result = 1;
        };
        // Checked before the name filter, so a malformed line counts as an error even when only
        // other names were asked for.
        if (line.problem != nullptr) {
            report(line.problem);
            continue;
        }
        const std::string name(line.key);
        if (!only.empty()) {
            bool wanted = false;
            for (const std::string& prefix : only)
                wanted = wanted || name.rfind(prefix, 0) == 0;
            if (!wanted)
                continue;
        }
        std::vector<std::string_view> words = keypadsource::SplitWords(line.value);
        const ArtPainter painter = words.empty() ? nullptr : FindPainter(words.front());
        if (painter == nullptr) {
            report(words.empty() ? "no kind" : "unknown kind '" + std::string(words.front()) + "'");
            continue;
        }
        ArtRequest request;
        request.folder = folder.string();
        for (std::size_t i = 1; i < words.size(); ++i)
            request.words.emplace_back(words[i]);
        std::string why;
        const std::optional<CArtCanvas> picture = painter(faces, request, why);
        if (!picture) {
            report(why);
            continue;
        }
        const std::filesystem::path target = folder / (name + ".png");
        std::error_code ec;
        // The error code is not looked at here: without the folder WritePng fails and the line is
        // reported there.
        std::filesystem::create_directories(target.parent_path(), ec);
        if (!picture->WritePng(target.string(), why)) {
            report(why);
            continue;
        }
        ++drawn;
    }
    out << "artgen: " << drawn << " pictures drawn\n";
    return result;
}
