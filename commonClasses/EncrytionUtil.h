// A reversible character scramble for stored settings: each character is XORed with the secret's
// characters in turn, and a character equal to its secret character is left as it is, so the result
// never holds a zero character. Scrambling twice with the same secret restores the text.
#pragma once

#include <string>

class EncrytionUtil {
public:
    // Scrambles text[first..last] (inclusive) with `secret`. Returns 0 when done; −1 and leaves the
    // text unchanged when the range is not inside the text or the secret is null or empty.
    static int XORM(std::string& text, int first, int last, const char* secret);
};
