// The small integer codes a TV remote's buttons arrive as, at a screen's key handlers and at
// FireTVControllerDelegate::executeKeyPadEvent.
#pragma once

namespace RemoteKeyCode {
constexpr int kSelectPressed = 3;
constexpr int kSelectReleased = 4;
constexpr int kLeftPressed = 5;
constexpr int kUpPressed = 6;
constexpr int kRightPressed = 7;
constexpr int kDownPressed = 8;
constexpr int kLeftReleased = 9;
constexpr int kUpReleased = 10;
constexpr int kRightReleased = 11;
constexpr int kDownReleased = 12;
// 13 … 30: the remote's other buttons. They reach the screen's own handler only; the cursor
// neither moves nor presses for them.
constexpr int kFirstOtherButton = 13;
constexpr int kLastOtherButton = 30;

// One of the four direction codes pressed (5–8).
constexpr bool isDirectionPressed(int code) {
    return code >= kLeftPressed && code <= kDownPressed;
}
// One of the four direction codes released (9–12).
constexpr bool isDirectionReleased(int code) {
    return code >= kLeftReleased && code <= kDownReleased;
}
// A code the cursor itself reacts to (select or a direction, 3–12).
constexpr bool drivesCursor(int code) {
    return code >= kSelectPressed && code <= kDownReleased;
}
// Any code a remote can produce (3–30).
constexpr bool isKnown(int code) {
    return code >= kSelectPressed && code <= kLastOtherButton;
}
}  // namespace RemoteKeyCode
