/*
 * Keeps a button's enabled and selected state, runs its callback, and in the sprite variant shows
 * the matching image. The sprite's state methods call the base version first and then
 * updateImages(), which reads the flags just set. Image changes go through replaceImage, which
 * keeps each slot and the child list in step. A slot's image is both a child and held by a RefPtr.
 */
#include "ui/MenuItem.h"

#include "core/Log.h"
#include "core/Ref.h"

namespace fw {

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = createAutoreleased<MenuItem>();
    if (item) item->setCallback(std::move(callback));
    return item;
}

bool MenuItem::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // An item's pictures and captions fade and tint with it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void MenuItem::activate() {
    // A disabled item or one without a callback ignores activation.
    if (!enabled_ || !callback_) return;
    CallbackScope scope;  // the callback may remove this item, its menu or its whole screen
    Callback callback = callback_;  // the callback may replace itself
    callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Selection is dropped for good: enabling the item again does not bring it back.
    if (!enabled_) selected_ = false;
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // Testing in the item's own space lets position, scale and rotation count. The rectangle
    // starts at zero whatever the anchor is.
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(Vec2::zero(), getContentSize()).containsPoint(local);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    // The callback is moved only once init() has succeeded. On failure release() drops the
    // reference from new, and null is returned.
    if (!item->init() || !item->initWithImages(normal, selected, disabled, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) {
        fw::log("MenuItemSprite: no normal image; item not created");
        return false;
    }
    setCallback(std::move(callback));
    setNormalImage(normal);
    if (!normal_) return false;  // the image was refused (it belongs to another node)
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    // Must come before the parent test: an image already in this slot has the item as its parent
    // and would be logged as refused. Null for an empty slot also ends here.
    if (slot.get() == image) return;
    if (image && image->getParent()) {
        fw::log("MenuItemSprite: image %p already has a parent; ignored", static_cast<void*>(image));
        return;
    }
    // The old image leaves the child list while the slot still holds it; the assignment below then
    // lets it go.
    if (slot) removeChild(slot.get(), true);
    slot = image;
    if (image) {
        // With anchor and position at zero, the image's lower-left corner sits on the item's
        // origin, where the touch rectangle starts.
        image->setAnchorPoint(Vec2::zero());
        image->setPosition(Vec2::zero());
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) {
        fw::log("MenuItemSprite: the normal image cannot be removed; ignored");
        return;
    }
    replaceImage(normal_, image);
    // Only the normal image sets the item's size, so the touchable area does not change when
    // another image shows. If the new image was refused, this measures the old one again.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImages();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    // A null removes the image. updateImages() then shows or hides a new one at once, to suit the
    // current state.
    replaceImage(selectedImage_, image);
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImages();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // Runs first because it may also clear selected_, which updateImages() reads.
    MenuItem::setEnabled(enabled);
    updateImages();
}

// Exactly one image shows: disabled when disabled (if there is one), selected while selected (if
// there is one), else the normal one.
void MenuItemSprite::updateImages() {
    // The normal image is the fallback. A disabled item without a disabled image shows the normal
    // one, even if it has a selected image.
    Node* shown = normal_.get();
    if (!enabled_ && disabled_) {
        shown = disabled_.get();
    } else if (enabled_ && selected_ && selectedImage_) {
        shown = selectedImage_.get();
    }
    for (Node* image : {normal_.get(), selectedImage_.get(), disabled_.get()}) {
        if (image) image->setVisible(image == shown);
    }
}

}  // namespace fw
