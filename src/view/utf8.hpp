// UTF-8 as the JSON and HTML writers need it: whether the bytes at a place
// are a well-formed character, so that anything else (a file name in
// Latin-1, say) can be written as a character of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorlance::view {

// The length (1 to 4) of the well-formed UTF-8 character at text[i], or 0
// when none starts there: a stray continuation byte, an overlong form, a
// surrogate, a value above U+10FFFF or a character cut short.
std::size_t utf8_length(std::string_view text, std::size_t i);

// Appends the byte that starts no character as JSON's \u00XX: the Latin-1
// character of the same value, which is what such names mostly are.
void append_json_byte(std::string& out, unsigned char byte);

}  // namespace quorlance::view
