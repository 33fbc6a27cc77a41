// What a screen implements to take part in remote-control input (main menu, game, versus screen).
#pragma once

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
};
