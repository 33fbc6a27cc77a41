/*
 * Drives the remote's cursor from two per-frame callbacks set up in init: updateMove moves it and
 * runs the hit test, and checkRemoveItems applies queued removals. When gliding, cursorMove just
 * records a direction, which the next updateMove turns into distance. The hit test refreshes
 * currentItem, the item that cursorFireClick and cursorFireRelease act on. In jump mode a
 * direction press goes straight to a target picked from jumpCandidates, and updateMove then keeps
 * the cursor and its outline on that target. Unregistering leaves navigableItems untouched until
 * checkRemoveItems runs.
 */
#include "FireTVMenuController.h"

#include <algorithm>
#include <cmath>

#include "FireTVController.h"
#include "FireTVControllerDelegate.h"
#include "Resources.h"
#include "VisibleRect.h"
#include "core/Log.h"
#include "sprites/Sprite.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

const char* const kHandOff = "fireTV/hand.png";
const char* const kHandOn = "fireTV/hand2.png";

// The hand's picture is drawn at half its size.
constexpr float kCursorScale = 0.5f;
// Margins that keep the hand's reference point reachable: part of its width on the right, part of
// its height at the bottom, so the pointing fingertip stays over the visible area.
constexpr float kRightMarginOfWidth = 0.2f;
constexpr float kBottomMarginOfHeight = 0.15f;

// The desktop outline: a yellow frame over a darker one, thick enough to see on a small window.
constexpr float kOutlineHd = 7.0f;      // points on the HD canvas (half on SD)
constexpr float kShadowHd = 3.0f;
// One setting shared by every cursor. updateMove, cursorMove and cursorOnMenuItem read it each
// time they run.
bool jumpMode = false;

const char* const kMoveKey = "FireTVMenuController.updateMove";
const char* const kRemovalKey = "FireTVMenuController.checkRemoveItems";

}  // namespace

FireTVMenuController* FireTVMenuController::create() {
    return fw::createAutoreleased<FireTVMenuController>();
}

FireTVMenuController::~FireTVMenuController() = default;

bool FireTVMenuController::init() {
    if (!fw::Node::init()) return false;
    setScale(kCursorScale);
    hand = fw::Sprite::create(kHandOff);
    if (!hand) hand = fw::Sprite::create();  // a missing picture is logged by the loader
    addChild(hand);
    schedule([this](float dt) { updateMove(dt); }, kMoveKey);
    schedule([this](float dt) { checkRemoveItems(dt); }, kRemovalKey);
    return true;
}

CursorMoveDirection FireTVMenuController::getMoveDirection() {
    return moveDirection;
}
void FireTVMenuController::setMoveDirection(CursorMoveDirection direction) {
    moveDirection = direction;
}
bool FireTVMenuController::getIsOnItem() {
    return isOnItem;
}
void FireTVMenuController::setIsOnItem(bool on) {
    isOnItem = on;
}
bool FireTVMenuController::getIsEnable() {
    return isEnable;
}
void FireTVMenuController::setIsEnable(bool enable) {
    isEnable = enable;
}
FireTVController* FireTVMenuController::getParentController() {
    return parentController;
}
void FireTVMenuController::setParentController(FireTVController* controller) {
    parentController = controller;
}

// Compares by identity. An item queued in pendingRemovals still counts as registered until
// checkRemoveItems has run.
bool FireTVMenuController::isNavigable(const fw::MenuItem* item) const {
    return std::any_of(navigableItems.begin(), navigableItems.end(),
                       [item](const fw::RefPtr<fw::MenuItem>& i) { return i.get() == item; });
}

void FireTVMenuController::addMenuItem(fw::MenuItem* item) {
    if (!item || isNavigable(item)) return;
    navigableItems.emplace_back(item);
}

void FireTVMenuController::addMenuItems(const std::vector<fw::MenuItem*>& items) {
    for (fw::MenuItem* item : items) addMenuItem(item);
}

// A child that is not a menu item becomes null in the cast, and addMenuItem ignores null.
void FireTVMenuController::addMenuItems(fw::Menu* menu) {
    if (!menu) return;
    for (fw::Node* child : menu->getChildren()) {
        addMenuItem(dynamic_cast<fw::MenuItem*>(child));
    }
}

void FireTVMenuController::removeMenuItem(fw::MenuItem* item) {
    if (!item) return;
    item->setEnabled(false);
    pendingRemovals.emplace_back(item);
}

void FireTVMenuController::removeMenuItems(const std::vector<fw::MenuItem*>& items) {
    for (fw::MenuItem* item : items) {
        if (item) pendingRemovals.emplace_back(item);
    }
}

// Disabling the menu is enough to stop the hit test at once, because isPressable also requires an
// enabled parent menu. The items keep their own enabled flags.
void FireTVMenuController::removeMenuItems(fw::Menu* menu) {
    if (!menu) return;
    menu->setEnabled(false);
    for (fw::Node* child : menu->getChildren()) {
        if (auto* item = dynamic_cast<fw::MenuItem*>(child)) pendingRemovals.emplace_back(item);
    }
}

// If the item's parent is not a menu, or it has no parent, the cast gives null and nothing is
// removed.
void FireTVMenuController::removeMenuByItem(fw::MenuItem* item) {
    if (!item) return;
    removeMenuItems(dynamic_cast<fw::Menu*>(item->getParent()));
}

// A jump is finished within the press itself. It leaves moveDirection alone, so updateMove adds no
// glide on top of it.
void FireTVMenuController::cursorMove(CursorMoveDirection direction) {
    if (!isEnable || !isVisible()) return;
    if (jumpMode) {
        jump(direction);
        return;
    }
    moveDirection = direction;
}

void FireTVMenuController::setJumpMode(bool on) { jumpMode = on; }
bool FireTVMenuController::getJumpMode() { return jumpMode; }

namespace {

// Walks up through the parents because a node's own visible flag says nothing about a hidden panel
// above it. The node must also be running, and a null node counts as not shown.
bool shownOnScreen(const fw::Node* node) {
    for (const fw::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return node && node->isRunning();
}

}  // namespace

// Builds the list afresh on each call, so it reflects what can be pressed at this moment.
// Registered items come before the screen's own targets, and that order settles ties in jump. The
// entries hold plain node pointers, so the list is for immediate use and should not be stored.
std::vector<FireTVMenuController::Candidate> FireTVMenuController::jumpCandidates() {
    std::vector<Candidate> out;
    const fw::Rect visible = VisibleRect::getVisibleRect();
    auto consider = [&](fw::Node* node, const fw::Rect& rect) {
        if (!shownOnScreen(node)) return;
        fw::Rect world = node->getNodeToWorldTransform().apply(rect);
        // The centre decides: a target partly off the screen still counts while its centre is
        // visible, since the centre is where the cursor will land.
        if (!visible.containsPoint(fw::Vec2(world.getMidX(), world.getMidY()))) return;
        out.push_back({node, rect, world});
    };
    for (const fw::RefPtr<fw::MenuItem>& item : navigableItems) {
        if (!isPressable(item.get())) continue;
        fw::Size size = item->getContentSize();
        consider(item.get(), fw::Rect(0.0f, 0.0f, size.width, size.height));
    }
    FireTVControllerDelegate* delegate = parentController ? parentController->getControllerDelegate() : nullptr;
    if (delegate) {
        std::vector<CursorTarget> targets;
        delegate->getCursorTargets(targets);
        for (const CursorTarget& t : targets) consider(t.node, t.rect);
    }
    return out;
}

// Scores the candidates in world coordinates, so targets under different parents can be compared.
// The new focus is stored first, then followFocus moves the cursor and draws the outline within
// the same press.
void FireTVMenuController::jump(CursorMoveDirection direction) {
    std::vector<Candidate> candidates = jumpCandidates();
    if (candidates.empty()) return;
    fw::Node* parent = getParent();
    const fw::Vec2 from = parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
    fw::Vec2 way;
    switch (direction) {
        case CursorMoveLeft: way = fw::Vec2(-1.0f, 0.0f); break;
        case CursorMoveRight: way = fw::Vec2(1.0f, 0.0f); break;
        case CursorMoveUp: way = fw::Vec2(0.0f, 1.0f); break;
        case CursorMoveDown: way = fw::Vec2(0.0f, -1.0f); break;
        case CursorMoveNone: return;
    }
    // A focus whose target has gone from view does not count here, so the search may fall back to
    // any direction and may pick that same target again.
    const bool focused = focusShown && focusNode;
    // Ahead only, straight ahead winning over a nearer one off to the side; with nothing outlined
    // yet, the nearest target anywhere when there is none ahead.
    auto pick = [&](bool aheadOnly) {
        const Candidate* best = nullptr;
        float bestScore = 0.0f;
        for (const Candidate& c : candidates) {
            if (focused && c.node == focusNode.get() && c.rect == focusRect) continue;
            const fw::Vec2 d(c.world.getMidX() - from.x, c.world.getMidY() - from.y);
            // The offset is split into distance along the pressed direction and distance to its
            // side. Pressing right from (100, 100), a target at (200, 100) scores 100 + 2 * 0 =
            // 100, while one at (160, 150) scores 60 + 2 * 50 = 160. The first wins although the
            // second is nearer in a straight line.
            const float along = d.x * way.x + d.y * way.y;
            const float across = std::fabs(d.x * way.y - d.y * way.x);
            // Centres level with the cursor, to within one point, are not ahead, so small rounding
            // differences cannot attract a jump.
            if (aheadOnly && along <= 1.0f) continue;
            const float score = aheadOnly ? along + 2.0f * across : std::sqrt(d.x * d.x + d.y * d.y);
            // The strict comparison keeps the earlier candidate when two scores are equal.
            if (!best || score < bestScore) {
                best = &c;
                bestScore = score;
            }
        }
        return best;
    };
    const Candidate* best = pick(true);
    // With a target outlined and nothing ahead of it, the press is ignored and the cursor stays
    // put.
    if (!best && !focused) best = pick(false);
    if (!best) return;
    // best points into the local candidate list, so the node and rectangle are copied into members
    // that outlive this call.
    focusNode = best->node;
    focusRect = best->rect;
    focusShown = true;
    followFocus();
}

void FireTVMenuController::followFocus() {
    if (!focusNode) {
        placeOutline(fw::Rect());
        return;
    }
    // Looks for the focus among the current candidates instead of trusting the stored node, so a
    // target that is hidden, disabled or no longer offered loses its outline. The rectangle must
    // match too, because one node can offer several targets.
    for (const Candidate& c : jumpCandidates()) {
        if (c.node == focusNode.get() && c.rect == focusRect) {
            focusShown = true;
            fw::Node* parent = getParent();
            const fw::Vec2 centre(c.world.getMidX(), c.world.getMidY());
            setPosition(parent ? parent->convertToNodeSpace(centre) : centre);
            placeOutline(c.world);
            return;
        }
    }
    // The target is not there now (its panel closed, the board paused): the cursor stays where it
    // was, the next press jumps from there, and the outline comes back if the target does.
    focusShown = false;
    placeOutline(fw::Rect());
}

// Works from the node's present transform, so the result follows a target that has moved since the
// outline was last drawn.
fw::Rect FireTVMenuController::getFocusWorldRect() const {
    return outline && outline->isVisible() && focusShown && focusNode
               ? focusNode->getNodeToWorldTransform().apply(focusRect)
               : fw::Rect();
}

// Draws the outline around a world rectangle; a rectangle without width hides it. The nodes are
// built on the first real rectangle and reused afterwards. They hang from the controller and not
// from this cursor, whose half scale and position would otherwise distort them.
void FireTVMenuController::placeOutline(const fw::Rect& world) {
    if (!parentController) return;
    if (!outline) {
        if (world.size.width <= 0.0f) return;
        outline = fw::Node::create();
        const struct {
            fw::Color3B colour;
            uint8_t opacity;
        } frames[] = {{fw::Color3B(20, 30, 60), 200}, {fw::Color3B(255, 214, 64), 255}};
        // Tags 0 to 3 are the dark bars and 4 to 7 the yellow ones. The layout loop below finds
        // them again as f * 4 + side, so both loops must keep the same order.
        int tag = 0;
        for (const auto& f : frames) {
            for (int side = 0; side < 4; ++side) {
                fw::Sprite* bar = fw::Sprite::create();
                // A one-by-one bar anchored at its lower-left corner lets the scale serve directly
                // as its width and height, and its position as that corner.
                bar->setTextureRect(fw::Rect(0.0f, 0.0f, 1.0f, 1.0f));
                bar->setAnchorPoint(fw::Vec2(0.0f, 0.0f));
                bar->setColor(f.colour);
                bar->setOpacity(f.opacity);
                outline->addChild(bar, 0, tag++);
            }
        }
        parentController->addChild(outline, 1);
    }
    if (world.size.width <= 0.0f) {
        outline->setVisible(false);
        return;
    }
    outline->setVisible(true);
    const fw::Vec2 low = parentController->convertToNodeSpace(world.origin);
    const fw::Vec2 high = parentController->convertToNodeSpace(fw::Vec2(world.getMaxX(), world.getMaxY()));
    // Sizes are given for a canvas 640 wide: there unit is 1, and at a width of 320 it is 0.5.
    const float unit = Resources::resourceSize.width / 640.0f;
    // At unit 1 the dark frame starts 3 points outside the target and is 13 thick, so it covers -3
    // to 10. The yellow one covers 0 to 7, which leaves 3 points of dark showing on both sides of
    // it.
    const float thick[2] = {(kOutlineHd + 2.0f * kShadowHd) * unit, kOutlineHd * unit};
    const float inset[2] = {-kShadowHd * unit, 0.0f};
    for (int f = 0; f < 2; ++f) {
        const float x0 = low.x + inset[f], y0 = low.y + inset[f];
        const float w = high.x - low.x - 2.0f * inset[f], h = high.y - low.y - 2.0f * inset[f];
        const float t = thick[f];
        // Bottom, top, left and right bars, each growing inward from the frame's outer edge and
        // overlapping at the corners.
        const fw::Rect sides[4] = {{x0, y0, w, t}, {x0, y0 + h - t, w, t}, {x0, y0, t, h}, {x0 + w - t, y0, t, h}};
        for (int side = 0; side < 4; ++side) {
            fw::Node* bar = outline->getChildByTag(f * 4 + side);
            if (!bar) continue;
            bar->setPosition(sides[side].origin);
            bar->setScaleX(sides[side].size.width);
            bar->setScaleY(sides[side].size.height);
        }
    }
}

void FireTVMenuController::cursorStop() {
    moveDirection = CursorMoveNone;
}

// Checks the item and its direct menu, but no node above that menu; jumpCandidates adds that check
// through shownOnScreen. An item outside a menu is not pressable.
bool FireTVMenuController::isPressable(fw::MenuItem* item) {
    if (!item || !item->isVisible() || !item->isEnabled()) return false;
    auto* menu = dynamic_cast<fw::Menu*>(item->getParent());
    return menu && menu->isVisible() && menu->isEnabled();
}

void FireTVMenuController::cursorFireClick() {
    if (!isEnable || !isVisible() || !currentItem) return;
    if (currentItem->isVisible() && currentItem->isEnabled()) currentItem->selected();
}

void FireTVMenuController::cursorFireRelease() {
    if (!isEnable || !isVisible() || !currentItem) return;
    fw::RefPtr<fw::MenuItem> item = currentItem;  // its callback may unregister it
    // Asked again because the item or its menu may have been disabled since the last hit test.
    if (!isPressable(item.get())) return;
    // The normal look is restored before the callback runs, since that callback may take the menu
    // down.
    item->unselected();
    item->activate();
}

// Tests the cursor's point in each item's own coordinates, so an item's scale and position are
// already accounted for. Where items overlap, the one registered first wins. The screen's delegate
// is asked when no item is hit.
void FireTVMenuController::checkCursorOnMenu() {
    fw::Node* parent = getParent();
    fw::Vec2 world = parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
    fw::MenuItem* hit = nullptr;
    for (const fw::RefPtr<fw::MenuItem>& item : navigableItems) {
        if (!isPressable(item.get())) continue;
        fw::Vec2 local = item->convertToNodeSpace(world);
        fw::Size size = item->getContentSize();
        if (fw::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local)) {
            hit = item.get();
            break;
        }
    }
    // Becomes null when no item is hit. Over one of the screen's own areas the hand can therefore
    // light up while a select presses nothing here.
    currentItem = hit;
    bool on = hit != nullptr;
    if (!on && parentController) {
        FireTVControllerDelegate* delegate = parentController->getControllerDelegate();
        on = delegate && delegate->getIsOnTouchableSprite();
    }
    cursorOnMenuItem(on);
}

void FireTVMenuController::cursorOnMenuItem(bool on) {
    // This is called every frame, so without the early return a new sprite would be created each
    // time.
    if (on == isOnItem) return;
    isOnItem = on;
    fw::Vec2 at = hand ? hand->getPosition() : fw::Vec2();
    fw::Sprite* replacement = fw::Sprite::create(on ? kHandOn : kHandOff);
    if (!replacement) replacement = fw::Sprite::create();
    replacement->setPosition(at);
    if (hand) hand->removeFromParent(true);
    hand = replacement;
    // updateMove hides the hand before the hit test that may lead here, so a replacement left
    // visible would show for a frame in jump mode.
    hand->setVisible(!jumpMode);
    addChild(hand);
}

void FireTVMenuController::checkRemoveItems(float) {
    if (pendingRemovals.empty()) return;
    for (const fw::RefPtr<fw::MenuItem>& removed : pendingRemovals) {
        navigableItems.erase(std::remove_if(navigableItems.begin(), navigableItems.end(),
                                            [&removed](const fw::RefPtr<fw::MenuItem>& item) {
                                                return item.get() == removed.get();
                                            }),
                             navigableItems.end());
        // Forgetting the current item keeps a later select from acting on one that has just been
        // unregistered.
        if (currentItem.get() == removed.get()) currentItem = nullptr;
    }
    pendingRemovals.clear();
}

void FireTVMenuController::updateMove(float dt) {
    if (jumpMode) {
        if (hand) hand->setVisible(false);
        // Outlined only while the cursor can act (not behind a help card, not while disabled).
        if (isVisible() && isEnable) {
            followFocus();
        } else if (outline) {
            outline->setVisible(false);
        }
    }
    // Skipping the hit test leaves currentItem as it was, which is harmless because the select
    // methods check the same two conditions.
    if (!isEnable || !isVisible()) return;
    // Scaling by the frame time keeps the speed independent of the frame rate: at 1/60 second a
    // step is about 1.67 points.
    const float step = kSpeed * dt;
    fw::Vec2 delta;
    switch (moveDirection) {
        case CursorMoveLeft:
            delta = fw::Vec2(-step, 0.0f);
            break;
        case CursorMoveRight:
            delta = fw::Vec2(step, 0.0f);
            break;
        case CursorMoveUp:
            delta = fw::Vec2(0.0f, step);
            break;
        case CursorMoveDown:
            delta = fw::Vec2(0.0f, -step);
            break;
        case CursorMoveNone:
            break;
    }
    if (moveDirection != CursorMoveNone && step != 0.0f) {
        fw::Vec2 p = getPosition() + delta;
        fw::Node* parent = getParent();
        // The limits are in world coordinates, so the proposed position is converted before it is
        // compared with them.
        fw::Vec2 q = parent ? parent->convertToWorldSpace(p) : p;
        fw::Size handSize = hand ? hand->getContentSize() : fw::Size();
        fw::Rect visible = VisibleRect::getVisibleRect();
        const float left = visible.origin.x;
        // The margin uses the picture's full size, not its half-scale drawing. For a hand 100 wide
        // and a visible area from 0 to 640, the limit is 640 - 0.2 * 100 = 620.
        const float right = visible.origin.x + visible.size.width - kRightMarginOfWidth * handSize.width;
        const float bottom = visible.origin.y + kBottomMarginOfHeight * handSize.height;
        const float top = visible.origin.y + visible.size.height;
        if (q.x < left) {
            p.x += left - q.x;
        } else if (q.x > right) {
            p.x += right - q.x;
        }
        if (q.y < bottom) {
            p.y += bottom - q.y;
        } else if (q.y > top) {
            p.y += top - q.y;
        }
        setPosition(p);
    }
    // Runs even when the cursor is still, because items can move, appear or be disabled beneath
    // it.
    checkCursorOnMenu();
}
