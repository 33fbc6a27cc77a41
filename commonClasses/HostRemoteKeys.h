// The host's remote keys (1–15, pressed or released) as the keypad codes screens receive.
#pragma once

// The keypad code of host remote key `key` pressed or released; 0 for a key outside 1–15.
// Keys 1–5 are left, right, up, down and select; 6–15 give codes only the screens' own handlers use.
int keypadCodeForRemoteKey(int key, bool pressed);

// Makes the keypad dispatcher turn the host's remote keys into key-down and key-up codes (a key
// outside 1–15 is logged and dropped). Installing it again changes nothing.
void installRemoteKeyTranslation();
