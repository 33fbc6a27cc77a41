// A touchable item of a Menu: selected while a finger is on it, activated (its callback runs) when
// the finger lifts over it. MenuItemSprite shows a normal, a selected and a disabled image.
#pragma once

#include <functional>

#include "core/Node.h"
#include "core/RefPtr.h"

namespace fw {

class MenuItem : public Node {
public:
    // Called with the item on activation.
    using Callback = std::function<void(Ref* sender)>;

    // An item without images (its content size decides where it is touchable); auto-released.
    static MenuItem* create(Callback callback = nullptr);
    bool init() override;
    const char* getClassName() const override { return "MenuItem"; }

    // Runs the callback when enabled. The item, its menu and its screen stay alive until the
    // callback returns, even when the callback removes them.
    virtual void activate();
    // The finger arrived on / left the item.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    // A disabled item is never selected or activated (enabled at start).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // True when the world point lies on the item (its content rectangle, through its transform).
    bool containsWorldPoint(const Vec2& worldPoint) const;
    // The content rectangle in the parent's points.
    Rect rect() const { return getBoundingBox(); }

protected:
    bool selected_ = false;
    bool enabled_ = true;
    Callback callback_;
};

// A callback calling `(target->*method)(sender)`. The target is not retained.
template <class T>
MenuItem::Callback menuCallback(T* target, void (T::*method)(Ref*)) {
    return [target, method](Ref* sender) { (target->*method)(sender); };
}

class MenuItemSprite : public MenuItem {
public:
    // Images are any nodes (sprites usually); they become children of the item, which takes the
    // normal image's size. `selected` and `disabled` may be null: the normal image stands in.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback = nullptr) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);
    const char* getClassName() const override { return "MenuItemSprite"; }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImages();

    RefPtr<Node> normal_;
    RefPtr<Node> selectedImage_;
    RefPtr<Node> disabled_;
};

}  // namespace fw
