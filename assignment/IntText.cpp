/*
 * Converts texts to 32-bit integers in base 2, 8, 10 or 16. TextToInt steps over blanks, sign and
 * prefix in that order, then adds up the digits through DigitValue, whose 99 lies above every base
 * and so rejects any other character.
 */
#include "IntText.h"

#include <cstddef>

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

std::optional<std::int32_t> TextToInt(std::string_view text, bool *outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        i += 2;
    } else if (!rest.empty()) {
        switch (rest.front()) {
        case '$':
        case 'x':
        case 'X': base = 16; ++i; break;
        case '%': base = 2; ++i; break;
        case '&': base = 8; ++i; break;
        default: break;
        }
    }
    if (i == text.size())
        return std::nullopt;
    // Every digit is looked at, so that only a text of digits counts as out
    // of range.
    const std::int64_t limit = negative ? std::int64_t(1) << 31 : (std::int64_t(1) << 31) - 1;
    std::int64_t value = 0;
    bool tooBig = false;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base)
            return std::nullopt;
        // The limit keeps value at or below 2^31, so even times 16 plus 15 it stays far inside 64
        // bits.
        value = value * base + digit;
        if (value > limit) {
            tooBig = true;
            value = limit;
        }
    }
    if (tooBig) {
        if (outOfRange)
            *outOfRange = true;
        return std::nullopt;
    }
    // Tested last, so 300 nines report out of range while 300 zeros just give nothing.
    if (text.size() >= 256)
        return std::nullopt;
    // Negated in 64 bits, as the 2147483648 behind the lowest value has no positive 32-bit form.
    return static_cast<std::int32_t>(negative ? -value : value);
}
