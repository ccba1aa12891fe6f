#pragma once

// A password's stored form as text: a hash string "$argon2id$v=19$m=...,t=...,p=...$salt$hash".
// Its base64 may hold "//", which the "//" comment rule of the text files must not cut.

#include "platform/text/WideString.h"

#include <cstddef>

inline constexpr WStringView kPasswordHashPrefix = u"$argon2id$";

[[nodiscard]] inline bool StartsAsPasswordHash(WStringView text) { return text.starts_with(kPasswordHashPrefix); }

// Where the "//" comment of `line` starts: at its first "//" that does not lie inside a hash
// string. A hash string begins at "$argon2id$" and runs over its letters, digits, "+", "/", "$",
// "=" and ",", so a "//" behind a blank (or a quote) after it is a comment again. npos: none.
[[nodiscard]] std::size_t FindCommentOutsideHash(WStringView line);
