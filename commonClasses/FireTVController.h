// The remote control's input layer on a TV box: queues the remote codes a screen receives and, one
// frame later, hands each to the screen first and then to the hand cursor.
#pragma once

#include <vector>

#include "core/Node.h"

class FireTVControllerDelegate;
class FireTVMenuController;

// Screens create one when running on a TV box, add it above everything (z 1000), make themselves
// its delegate and feed it every key code from their key-down and key-up handlers.
class FireTVController : public fw::Node {
public:
    // An auto-released controller with its cursor; no delegate yet.
    static FireTVController* create();
    bool init() override;
    const char* getClassName() const override { return "FireTVController"; }

    // The screen (not owned; a screen clears it when it goes).
    virtual FireTVControllerDelegate* getControllerDelegate();
    virtual void setControllerDelegate(FireTVControllerDelegate* delegate);
    // The cursor, our child.
    virtual FireTVMenuController* getMenuController();
    virtual void setMenuController(FireTVMenuController* controller);

    // True when screens make the cursor: on a TV box, and on a desktop whose keys drive it
    // (FireTVMenuController::setJumpMode).
    static bool isWanted();

    // Queues one remote code; it is dispatched on the next frame, in arrival order.
    void addKeypadEvent(int code);
    // The cursor's position in world coordinates: where a select acts as a touch.
    fw::Vec2 getTouchWorldPosition();
    // The cursor's reaction to one code (select, directions; the rest move nothing).
    void executeMenuController(int code);

    // Starts the per-frame dispatch.
    void onEnterTransitionDidFinish() override;
    // Codes waiting for the next frame (for tests).
    size_t getPendingKeyCount() const { return pendingKeys.size(); }

protected:
    ~FireTVController() override;

private:
    void dispatchKeys(float dt);

    FireTVControllerDelegate* delegate = nullptr;
    FireTVMenuController* menuController = nullptr;  // our child
    std::vector<int> workingKeys;
    std::vector<int> pendingKeys;
};
