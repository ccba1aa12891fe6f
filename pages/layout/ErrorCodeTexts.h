#pragma once

// The error codes that a language describes: every key "@ErrorCode.<code>.Desc", where the code
// is a decimal number without sign, in the language's key order. Keys of the family that do not
// have that form ("@ErrorCode.Default.Title", "@ErrorCode.12abc.Desc") are skipped; the walk ends
// where the keys stop beginning with "@ErrorCode.".

#include "platform/text/WideString.h"

#include <cstdint>
#include <optional>
#include <vector>

class CLanguageDb;

struct ErrorCodeText {
    std::uint32_t code;
    WString description;  // line feeds as blanks
};

std::vector<ErrorCodeText> ListErrorCodes(const CLanguageDb& language);

// The code and the rest after its dot of a key "@ErrorCode.<code>.<rest>"; nothing for a key of
// another form.
struct ErrorCodeKey {
    std::uint32_t code;
    WStringView rest;
};
std::optional<ErrorCodeKey> ParseErrorCodeKey(WStringView key);
