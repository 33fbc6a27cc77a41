/*
 * Translates the host's remote keys through two parallel tables, one for presses and one for
 * releases, and sends the resulting code to the keypad dispatcher.
 */
#include "HostRemoteKeys.h"

#include "core/Log.h"
#include "input/KeypadDispatcher.h"

namespace {

constexpr int kFirstKey = 1;
constexpr int kLastKey = 15;
// By host key 1–15.
constexpr int kPressedCodes[] = {5, 7, 6, 8, 3, 13, 15, 23, 24, 25, 26, 17, 18, 19, 20};
// Some keys share a release code: 8 and 9 both give 29, so a release alone cannot tell them apart.
constexpr int kReleasedCodes[] = {9, 11, 10, 12, 4, 14, 16, 29, 29, 30, 30, 21, 21, 22, 22};

}  // namespace

int keypadCodeForRemoteKey(int key, bool pressed) {
    // Keeps the index within 0–14; the returned 0 appears in neither table, so it can mean "no
    // such key".
    if (key < kFirstKey || key > kLastKey) return 0;
    return pressed ? kPressedCodes[key - kFirstKey] : kReleasedCodes[key - kFirstKey];
}

void installRemoteKeyTranslation() {
    fw::KeypadDispatcher::getInstance()->setRemoteKeyHandler([](int key, bool pressed) {
        int code = keypadCodeForRemoteKey(key, pressed);
        if (code == 0) {
            fw::log("remote: key %d %s is not a remote key (1-15); ignored", key,
                    pressed ? "pressed" : "released");
            return;
        }
        if (pressed) {
            fw::KeypadDispatcher::getInstance()->dispatchKeyDown(code);
        } else {
            fw::KeypadDispatcher::getInstance()->dispatchKeyUp(code);
        }
    });
}
