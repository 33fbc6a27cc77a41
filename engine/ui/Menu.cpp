/*
 * Holds menu items in a window-sized layer and turns one touch at a time into selecting,
 * unselecting and activating them. onTouchBegan picks an item and sets tracking_, moves hand the
 * selection over, and an end or cancel clears both. selectedItem_ is a plain pointer to a child,
 * so removing that child has to clear it. The alignment methods place the children in order along
 * one axis, using their scaled sizes.
 */
#include "ui/Menu.h"

#include "core/Director.h"
#include "core/Log.h"
#include "input/Touch.h"

namespace fw {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->init() || !menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    Size win = Director::getInstance().getWinSize();
    setContentSize(win);
    setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kDefaultTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Fading or tinting a menu fades or tints its buttons.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Later items get a higher z and so lie on top. A null uses up no number: {a, null, b} gives a
    // 0 and b 1.
    int z = 0;
    for (MenuItem* item : items) {
        if (!item) {
            fw::log("Menu: a null item was skipped");
            continue;
        }
        addChild(item, z++);
    }
    return true;
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling the menu while an item is held drops it without activating it; with tracking_ off,
    // the rest of that touch does nothing.
    if (!enabled_ && selectedItem_) {
        selectedItem_->unselected();
        selectedItem_ = nullptr;
        tracking_ = false;
    }
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    Vec2 world = touch->getLocation();
    const auto& children = getChildren();
    // Walks the children backwards so the topmost item is found first. Children that are not menu
    // items fail the cast and are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one touch is tracked, a second finger is refused.
    if (tracking_ || !enabled_ || !isVisible()) return false;
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (!n->isVisible()) return false;  // a menu on a hidden screen takes no touches
    }
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_) return false;
    tracking_ = true;
    selectedItem_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* now = itemForTouch(touch);
    // Staying on the same item, or staying off them all, causes no repeated calls. A null result
    // means the finger is on no item; tracking goes on, so it can slide back.
    if (now == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = now;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    // The state is cleared before the callback runs, because activate() may remove the item or
    // take the menu off the screen, and those paths must then find no touch to undo.
    tracking_ = false;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    // Unselected first, so the item has its resting look when its callback runs.
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    // A cancelled touch resets the item's look but never activates it.
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::onExit() {
    // A menu that leaves the screen in mid-touch must not come back with an item still selected or
    // with tracking_ blocking new touches.
    if (tracking_) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = nullptr;
        tracking_ = false;
    }
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Cleared before the removal may free the child. tracking_ stays on, so the same finger can
    // still slide onto another item.
    if (child == selectedItem_) selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildren(bool cleanup) {
    selectedItem_ = nullptr;
    tracking_ = false;
    Layer::removeAllChildren(cleanup);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starts one padding short because the loop adds one per item. Widths 40 and 60 with padding 5
    // give 105, so x starts at -52.5; centre-anchored items land at -32.5 and 22.5.
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width * 0.5f;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w * child->getAnchorPoint().x, 0.0f));
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height * 0.5f;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        // y is the item's top edge, while the anchor is measured from its bottom, hence 1 -
        // anchor. Heights 40 and 20 with padding 5 start at 32.5 and put centre-anchored items at
        // 12.5 and -22.5, first item on top.
        child->setPosition(Vec2(0.0f, y - h * (1.0f - child->getAnchorPoint().y)));
        y -= h + padding;
    }
}

}  // namespace fw
