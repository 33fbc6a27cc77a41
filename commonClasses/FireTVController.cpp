/*
 * Queues remote-control key codes and plays them back on a timer, each to the delegate and then to
 * an on-screen cursor. addKeypadEvent only stores a code; dispatchKeys, scheduled once the node's
 * enter transition has finished, takes the whole queue and handles it in order of arrival. The
 * cursor is a child node made in init, and its position stands for the touch point.
 */
#include "FireTVController.h"

#include "FireTVControllerDelegate.h"
#include "FireTVMenuController.h"
#include "Helper.h"
#include "RemoteKeyCodes.h"
#include "core/RefPtr.h"

namespace {
const char* const kDispatchKey = "FireTVController.dispatchKeys";
}

FireTVController* FireTVController::create() {
    return fw::createAutoreleased<FireTVController>();
}

FireTVController::~FireTVController() = default;

bool FireTVController::init() {
    if (!fw::Node::init()) return false;
    FireTVMenuController* cursor = FireTVMenuController::create();
    if (!cursor) return false;
    setMenuController(cursor);
    return true;
}

FireTVControllerDelegate* FireTVController::getControllerDelegate() {
    return delegate;
}
void FireTVController::setControllerDelegate(FireTVControllerDelegate* newDelegate) {
    delegate = newDelegate;
}
FireTVMenuController* FireTVController::getMenuController() {
    return menuController;
}

void FireTVController::setMenuController(FireTVMenuController* controller) {
    // Without this, setting the current cursor again would detach it and add it back.
    if (controller == menuController) return;
    if (menuController) menuController->removeFromParent(true);
    menuController = controller;
    if (menuController) {
        addChild(menuController);
        menuController->setParentController(this);
    }
}

bool FireTVController::isWanted() {
    return Helper::getIsAndroidTV() || FireTVMenuController::getJumpMode();
}

void FireTVController::addKeypadEvent(int code) {
    pendingKeys.push_back(code);
}

// The cursor's position is relative to this node, so it is converted from here; with no cursor the
// result is this node's own origin.
fw::Vec2 FireTVController::getTouchWorldPosition() {
    return menuController ? convertToWorldSpace(menuController->getPosition())
                          : convertToWorldSpace(fw::Vec2());
}

void FireTVController::onEnterTransitionDidFinish() {
    fw::Node::onEnterTransitionDidFinish();
    // The node can enter the stage more than once, and the key check keeps it to one dispatch
    // timer. Codes queued earlier wait for the first tick.
    if (!isScheduled(kDispatchKey)) schedule([this](float dt) { dispatchKeys(dt); }, kDispatchKey);
}

void FireTVController::dispatchKeys(float) {
    if (pendingKeys.empty()) return;
    // Swapping lets a reaction call addKeypadEvent during the loop: the new code lands in
    // pendingKeys for a later tick and leaves the vector being walked alone.
    workingKeys.swap(pendingKeys);
    pendingKeys.clear();
    fw::RefPtr<FireTVController> keep(this);  // a screen's reaction may take the controller down
    for (int code : workingKeys) {
        // The screen sees each code before the cursor does; a screen that leaves (clearing the
        // delegate or taking the controller off the stage) ends the round.
        if (delegate) delegate->executeKeyPadEvent(code);
        // Codes left over after the break are dropped by the clear below the loop.
        if (!isRunning()) break;
        executeMenuController(code);
    }
    workingKeys.clear();
}

void FireTVController::executeMenuController(int code) {
    // A hidden cursor ignores the keys, though the delegate has already had them.
    if (!menuController || !menuController->isVisible()) return;
    switch (code) {
        case RemoteKeyCode::kSelectPressed:
            menuController->cursorFireClick();
            break;
        case RemoteKeyCode::kSelectReleased:
            menuController->cursorFireRelease();
            break;
        case RemoteKeyCode::kLeftPressed:
            menuController->cursorMove(CursorMoveLeft);
            break;
        case RemoteKeyCode::kUpPressed:
            menuController->cursorMove(CursorMoveUp);
            break;
        case RemoteKeyCode::kRightPressed:
            menuController->cursorMove(CursorMoveRight);
            break;
        case RemoteKeyCode::kDownPressed:
            menuController->cursorMove(CursorMoveDown);
            break;
        case RemoteKeyCode::kLeftReleased:
        case RemoteKeyCode::kUpReleased:
        case RemoteKeyCode::kRightReleased:
        case RemoteKeyCode::kDownReleased:
            menuController->cursorStop();
            break;
        default:
            break;
    }
}
