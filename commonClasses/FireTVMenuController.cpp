#include "FireTVMenuController.h"

#include <algorithm>

#include "FireTVController.h"
#include "FireTVControllerDelegate.h"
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

void FireTVMenuController::removeMenuItems(fw::Menu* menu) {
    if (!menu) return;
    menu->setEnabled(false);
    for (fw::Node* child : menu->getChildren()) {
        if (auto* item = dynamic_cast<fw::MenuItem*>(child)) pendingRemovals.emplace_back(item);
    }
}

void FireTVMenuController::removeMenuByItem(fw::MenuItem* item) {
    if (!item) return;
    removeMenuItems(dynamic_cast<fw::Menu*>(item->getParent()));
}

void FireTVMenuController::cursorMove(CursorMoveDirection direction) {
    if (isEnable && isVisible()) moveDirection = direction;
}

void FireTVMenuController::cursorStop() {
    moveDirection = CursorMoveNone;
}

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
    if (!isPressable(item.get())) return;
    item->unselected();
    item->activate();
}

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
    currentItem = hit;
    bool on = hit != nullptr;
    if (!on && parentController) {
        FireTVControllerDelegate* delegate = parentController->getControllerDelegate();
        on = delegate && delegate->getIsOnTouchableSprite();
    }
    cursorOnMenuItem(on);
}

void FireTVMenuController::cursorOnMenuItem(bool on) {
    if (on == isOnItem) return;
    isOnItem = on;
    fw::Vec2 at = hand ? hand->getPosition() : fw::Vec2();
    fw::Sprite* replacement = fw::Sprite::create(on ? kHandOn : kHandOff);
    if (!replacement) replacement = fw::Sprite::create();
    replacement->setPosition(at);
    if (hand) hand->removeFromParent(true);
    hand = replacement;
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
        if (currentItem.get() == removed.get()) currentItem = nullptr;
    }
    pendingRemovals.clear();
}

void FireTVMenuController::updateMove(float dt) {
    if (!isEnable || !isVisible()) return;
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
        fw::Vec2 q = parent ? parent->convertToWorldSpace(p) : p;
        fw::Size handSize = hand ? hand->getContentSize() : fw::Size();
        fw::Rect visible = VisibleRect::getVisibleRect();
        const float left = visible.origin.x;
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
    checkCursorOnMenu();
}
