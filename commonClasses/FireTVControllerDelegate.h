// What a screen implements to take part in remote-control input (main menu, game, versus screen).
#pragma once

#include <vector>

#include "core/Geometry.h"

namespace fw {
class Node;
}

// A place on a screen the desktop cursor can jump to: `rect` in `node`'s own coordinates.
struct CursorTarget {
    fw::Node* node;
    fw::Rect rect;
};

// A screen derives from this next to its layer base. The controller calls executeKeyPadEvent once
// per code (RemoteKeyCodes.h), in arrival order, the frame after it arrived and before the cursor
// reacts to it; it polls getIsOnTouchableSprite every frame for the hand's picture.
class FireTVControllerDelegate {
public:
    virtual ~FireTVControllerDelegate();

    // The screen's own reaction to one remote code; by default a screen ignores every code.
    virtual void executeKeyPadEvent(int code);
    // True while the cursor is over something the screen itself makes touchable (not a registered
    // menu item), so the hand lights up; by default never.
    virtual bool getIsOnTouchableSprite();
    // The places the screen itself makes touchable (board cells, creatures, its own buttons), for
    // a cursor that jumps between targets; by default none.
    virtual void getCursorTargets(std::vector<CursorTarget>& out);
};
