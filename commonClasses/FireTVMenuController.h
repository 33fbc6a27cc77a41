// The remote's hand cursor: glides while a direction is held, lights up over anything that can be
// activated, and presses the registered menu item under it with the select button.
#pragma once

#include <vector>

#include "core/Node.h"
#include "core/RefPtr.h"

class FireTVController;
namespace fw {
class Menu;
class MenuItem;
class Sprite;
}  // namespace fw

enum CursorMoveDirection {
    CursorMoveLeft = 0,
    CursorMoveRight = 1,
    CursorMoveUp = 2,
    CursorMoveDown = 3,
    CursorMoveNone = 4,
};

// A child of its FireTVController, drawn at half size; its position is in the controller's
// coordinates. Registered items are retained until they are removed (the removal is applied on the
// next frame; until then a removed item is disabled, so the hit test skips it).
class FireTVMenuController : public fw::Node {
public:
    // Points per second the hand glides at while a direction is held.
    static constexpr float kSpeed = 100.0f;

    static FireTVMenuController* create();
    bool init() override;
    const char* getClassName() const override { return "FireTVMenuController"; }

    virtual CursorMoveDirection getMoveDirection();
    virtual void setMoveDirection(CursorMoveDirection direction);
    virtual bool getIsOnItem();
    virtual void setIsOnItem(bool on);
    virtual bool getIsEnable();
    virtual void setIsEnable(bool enable);
    // The controller this cursor belongs to (not owned: it is this node's parent).
    virtual FireTVController* getParentController();
    virtual void setParentController(FireTVController* controller);

    // Appends to the items the cursor can hit, in registration order (an item already there is not
    // added twice; null is ignored).
    void addMenuItem(fw::MenuItem* item);
    void addMenuItems(const std::vector<fw::MenuItem*>& items);
    // Every item child of `menu` (null is ignored).
    void addMenuItems(fw::Menu* menu);
    // Disables the item and queues it for removal at the next frame.
    void removeMenuItem(fw::MenuItem* item);
    void removeMenuItems(const std::vector<fw::MenuItem*>& items);
    // Disables the whole menu and queues all its items (null is ignored).
    void removeMenuItems(fw::Menu* menu);
    // The same for the menu holding `item`.
    void removeMenuByItem(fw::MenuItem* item);

    // Starts gliding in `direction` (when enabled and visible).
    void cursorMove(CursorMoveDirection direction);
    // Stops gliding, whatever is still held.
    void cursorStop();
    // Select pressed: shows the item under the hand as pressed.
    void cursorFireClick();
    // Select released: activates the item under the hand now.
    void cursorFireRelease();
    // Finds the item under the hand and lights the hand over it (or over the screen's own areas).
    void checkCursorOnMenu();
    // Swaps the hand's picture when `on` differs from the current state.
    void cursorOnMenuItem(bool on);
    // Applies the queued removals (every frame).
    void checkRemoveItems(float dt);
    // Glides by kSpeed × dt inside the visible area, then runs the hit test (every frame).
    void updateMove(float dt);

    // On a desktop the cursor jumps instead of gliding: a direction press moves it to the nearest
    // thing it can press in that direction (a registered item or one of the screen's cursor
    // targets), which is outlined; the hand is not shown. Set once, before screens are built.
    static void setJumpMode(bool on);
    static bool getJumpMode();
    // Jump mode: moves to the best target in `direction` (the nearest one when nothing is focused).
    void jump(CursorMoveDirection direction);
    // Jump mode: keeps the cursor on its target as the target moves, and the outline round it.
    void followFocus();
    // The outlined target's world rectangle (zero when there is none or it is not shown).
    fw::Rect getFocusWorldRect() const;

    // For the screens' readers and tests.
    fw::Sprite* getHand() const { return hand; }
    fw::MenuItem* getCurrentItem() const { return currentItem.get(); }
    size_t getNavigableItemCount() const { return navigableItems.size(); }
    bool isNavigable(const fw::MenuItem* item) const;

protected:
    ~FireTVMenuController() override;

private:
    // A registered item the cursor may press now: visible and enabled, in a visible enabled menu.
    static bool isPressable(fw::MenuItem* item);

    fw::Sprite* hand = nullptr;  // our child
    std::vector<fw::RefPtr<fw::MenuItem>> navigableItems;
    fw::RefPtr<fw::MenuItem> currentItem;  // kept while under the hand, so a removed menu cannot dangle
    std::vector<fw::RefPtr<fw::MenuItem>> pendingRemovals;
    CursorMoveDirection moveDirection = CursorMoveNone;
    bool isOnItem = false;
    bool isEnable = true;
    FireTVController* parentController = nullptr;

    struct Candidate {
        fw::Node* node;
        fw::Rect rect;   // in the node's coordinates
        fw::Rect world;  // on screen
    };
    std::vector<Candidate> jumpCandidates();
    void placeOutline(const fw::Rect& world);
    fw::RefPtr<fw::Node> focusNode;  // kept so a target that leaves cannot dangle
    fw::Rect focusRect;
    bool focusShown = false;
    fw::Node* outline = nullptr;  // a child of the parent controller, made on the first jump
};
