/*
 * Splits a command text in one pass over its characters, then feeds the parts to the option object
 * in their order.
 */
#include "updater/ParseCommandString.h"

std::vector<WString> SplitCommandString(WStringView text)
{
    std::vector<WString> parameters;
    WString current;
    bool inQuotes = false;
    bool started = false;  // a parameter is open (also an empty quoted one)
    for (WChar ch : text) {
        // A quote may open inside a parameter: a"b c"d becomes ab cd. An unclosed one runs to the
        // end.
        if (ch == u'"') {
            inQuotes = !inQuotes;
            started = true;
        } else if (!inQuotes && (ch == u' ' || ch == u'\t')) {
            if (started)
                parameters.push_back(std::move(current));
            // A moved-from string has no defined content, so it is emptied before reuse.
            current.clear();
            started = false;
        } else {
            current += ch;
            started = true;
        }
    }
    if (started)
        parameters.push_back(std::move(current));
    return parameters;
}

bool ParseCommandString(WStringView text, CCommandLineInfo& options)
{
    if (text.size() > kMaxCommandLine)
        return false;
    const std::vector<WString> parameters = SplitCommandString(text);
    options.ParseArguments(parameters);
    return true;
}
