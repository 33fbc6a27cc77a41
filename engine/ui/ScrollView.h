// A window onto a larger container node: only the part inside the view shows (clipping), and a
// finger dragging inside the view moves the container, kept within its limits. It claims a touch
// only when the touch begins inside the view, and does not swallow it (items in the container and
// layers below still see it unless they are asked first and swallow).
#pragma once

#include "core/Layer.h"
#include "core/RefPtr.h"

namespace fw {

class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };

    // A view of `viewSize` points showing `container` (null: an empty node); auto-released.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);
    const char* getClassName() const override { return "ScrollView"; }

    // The scrolled node; replacing it puts the new one at offset (0, 0). Null is ignored.
    void setContainer(Node* container);
    Node* getContainer() const { return container_.get(); }
    // The window's size; also this node's own content size (what touches and clipping use).
    void setViewSize(const Size& size);
    Size getViewSize() const { return viewSize_; }
    // Sizes the scrolled content: the container's content size (this node keeps the view size).
    void setContentSize(const Size& size) override;
    Size getContainerSize() const;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // Clip drawing to the view (on at start).
    void setClippingToBounds(bool clip) {
        if (clip != clipping_) noteChange();
        clipping_ = clip;
    }
    bool isClippingToBounds() const { return clipping_; }

    // The container's position in the view. Dragging keeps it between the minimum (content's far
    // edge at the view's edge) and (0, 0); setContentOffset places it anywhere.
    void setContentOffset(const Vec2& offset);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // True while a finger drags the container.
    bool isDragging() const { return dragging_; }

    // True when the world point lies inside the view.
    bool isWorldPointInView(const Vec2& worldPoint) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    RefPtr<Node> container_;  // also a child
    Size viewSize_;
    Direction direction_ = Direction::Both;
    bool clipping_ = true;
    bool dragging_ = false;
    int touchId_ = -1;
};

}  // namespace fw
