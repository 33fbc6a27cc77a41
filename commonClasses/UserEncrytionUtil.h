// Settings stored with key and value scrambled by EncrytionUtil::XORM. With an empty secret (what
// the game passes) both are stored as they are.
#pragma once

#include <string>

namespace fw {
class UserDefault;
}

class UserEncrytionUtil {
public:
    // Stores `value` under `key`, both scrambled with `secret`, and flushes; nothing for a null store.
    static void setStringForKey(fw::UserDefault* store, const char* key, const char* value,
                                const char* secret);
    // Stores the integer as decimal text.
    static void setIntegerForKey(fw::UserDefault* store, const char* key, int value, const char* secret);
    // The unscrambled text stored under the scrambled key; empty when missing or for a null store.
    static std::string getStringForKey(fw::UserDefault* store, const char* key, const char* secret);
    // The leading decimal integer of getStringForKey's text (0 when none; clamped, never overflowing).
    static int getIntegerForKey(fw::UserDefault* store, const char* key, const char* secret);
};
