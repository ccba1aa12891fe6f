/*
 * Splits a line in one left-to-right pass: an outer loop skips blanks and starts an argument, and
 * an inner loop consumes characters until a blank outside quotes or the end of the line.
 */
#include "platform/sys/CommandLine.h"

namespace platform {

std::vector<WString> SplitCommandLine(WStringView line)
{
    std::vector<WString> arguments;
    std::size_t i = 0;
    const auto isBlank = [](WChar c) { return c == u' ' || c == u'\t'; };
    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size())
            return arguments;
        WString argument;
        bool quoted = false;
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            const WChar c = line[i];
            if (c == u'\\') {
                // The run of backslashes is counted first because the character after it decides
                // their meaning. With \\\" (three and a quote), 3 / 2 gives one backslash and the
                // odd one makes the quote literal.
                std::size_t slashes = 0;
                while (i < line.size() && line[i] == u'\\') {
                    ++slashes;
                    ++i;
                }
                if (i < line.size() && line[i] == u'"') {
                    argument.append(slashes / 2, u'\\');
                    if (slashes % 2 == 1) {
                        argument.push_back(u'"');
                        ++i;
                    }
                    // With an even count the quote is handled on the next pass.
                } else {
                    argument.append(slashes, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    argument.push_back(u'"');
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            argument.push_back(c);
            ++i;
        }
        // Pushed even when empty, so that "" still counts as an argument.
        arguments.push_back(std::move(argument));
    }
}

}  // namespace platform
