/*
 * XORs a range of a string in place with a repeating secret, refusing bad input before it changes
 * anything.
 */
#include "EncrytionUtil.h"

#include <cstring>

int EncrytionUtil::XORM(std::string& text, int first, int last, const char* secret) {
    if (secret == nullptr || secret[0] == '\0') return -1;
    // The earlier tests make last non-negative here, so the cast cannot wrap.
    if (first < 0 || first > last || static_cast<size_t>(last) >= text.size()) return -1;
    size_t secretLength = std::strlen(secret);
    size_t j = 0;
    for (size_t i = static_cast<size_t>(first); i <= static_cast<size_t>(last); ++i) {
        char scrambled = static_cast<char>(text[i] ^ secret[j]);
        text[i] = scrambled == '\0' ? secret[j] : scrambled;
        if (++j == secretLength) j = 0;
    }
    return 0;
}
