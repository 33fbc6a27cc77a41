/*
 * Gives every delegate hook a do-nothing default, so a screen overrides just the ones it needs.
 */
#include "FireTVControllerDelegate.h"

FireTVControllerDelegate::~FireTVControllerDelegate() = default;

void FireTVControllerDelegate::executeKeyPadEvent(int code) {}

bool FireTVControllerDelegate::getIsOnTouchableSprite() {
    return false;
}

void FireTVControllerDelegate::getCursorTargets(std::vector<CursorTarget>&) {}
