#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The value of a decimal or hexadecimal digit; 99 for any other character.
int DigitValue(char c);

// Converts a text as an integer: leading blanks and tabs, an optional sign,
// then decimal digits, or hexadecimal after "$", "x", "X", "0x", "0X",
// binary after "%", octal after "&", and nothing after the digits.
// Texts of 256 bytes or more and values outside 32 bits give nothing;
// outOfRange, when given, tells whether the text held an integer that
// does not fit in 32 bits.
std::optional<std::int32_t> TextToInt(std::string_view text, bool *outOfRange = nullptr);
