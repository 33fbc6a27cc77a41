/*
 * Scrolls a container node by dragging and clips drawing to the view's rectangle. The view's own
 * size is kept in viewSize_, while setContentSize resizes the container once there is one; the
 * drag limits come from comparing the two. onTouchBegan claims one finger by its id, onTouchMoved
 * shifts the container within the limits, and an end or cancel lets go. The offset is simply the
 * container's position, usually zero or negative.
 */
#include "ui/ScrollView.h"

#include <algorithm>

#include "core/Log.h"
#include "input/Touch.h"
#include "render/Renderer.h"

namespace fw {

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->init() || !view->initWithViewSize(viewSize, container)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    // Positioned by its lower-left corner like any layer; the view starts there.
    setAnchorPoint(Vec2::zero());
    // Done while there is no container yet; both sizes of the view are set here.
    setViewSize(viewSize);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    // A touch claimed for scrolling still reaches other listeners, so buttons inside the container
    // can work too.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    // An empty node stands in when no container is given, so there is something to add content to.
    setContainer(container ? container : Node::create());
    return true;
}

void ScrollView::setContainer(Node* container) {
    // Null and the current container are ignored without a log line; a view is never left without
    // its container this way.
    if (!container || container == container_.get()) return;
    if (container->getParent()) {
        fw::log("ScrollView: the container already has a parent; ignored");
        return;
    }
    if (container_) removeChild(container_.get(), true);
    container_ = container;
    // With the anchor honoured and set to zero, the container's position is its lower-left corner,
    // which the offset limits assume. A new container starts at offset zero.
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2::zero());
    container->setPosition(Vec2::zero());
    addChild(container);
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    noteChange();
    // The qualified call matters: this class's own setContentSize would resize the container
    // instead of the view.
    Layer::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size) {
    if (container_) {
        container_->setContentSize(size);
    } else {
        // Called from the layer's own set-up, before there is a container: that is the view.
        Layer::setContentSize(size);
    }
}

Size ScrollView::getContainerSize() const { return container_ ? container_->getContentSize() : Size(); }

void ScrollView::setContentOffset(const Vec2& offset) {
    // Not limited in any way, so code may place the container outside the range that dragging
    // keeps to.
    if (container_) container_->setPosition(offset);
}

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

// The offset at which the content's right and top edges meet the view's. A view 200 high over
// content 500 high gives y = -300, or -800 when the container is scaled by 2. Content smaller than
// the view gives a positive value.
Vec2 ScrollView::minContainerOffset() const {
    Size content = getContainerSize();
    float sx = container_ ? container_->getScaleX() : 1.0f;
    float sy = container_ ? container_->getScaleY() : 1.0f;
    return Vec2(viewSize_.width - content.width * sx, viewSize_.height - content.height * sy);
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2::zero(); }

bool ScrollView::isWorldPointInView(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(Vec2::zero(), viewSize_).containsPoint(local);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One drag at a time; a hidden view, or one under a hidden ancestor, claims nothing.
    if (!isVisible() || dragging_) return false;
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    if (!isWorldPointInView(touch->getLocation())) return false;
    dragging_ = true;
    touchId_ = touch->getId();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    // Movement of a finger other than the one that began the drag is ignored.
    if (!dragging_ || touch->getId() != touchId_ || !container_) return;
    // The finger's movement in this view's own points.
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    if (direction_ == Direction::Vertical) delta.x = 0.0f;
    if (direction_ == Direction::Horizontal) delta.y = 0.0f;
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    Vec2 now = getContentOffset();
    Vec2 next = now + delta;
    // A limit only holds the container back; one already outside (placed there by code) may come in.
    auto clampAxis = [](float value, float from, float low, float high) {
        // Widens the range to include the present position. With limits -300 to 0 and the
        // container at 50, a move to 70 stays at 50 but a move to 30 is allowed, so nothing jumps.
        // It also keeps lower <= upper, which std::clamp requires.
        float upper = std::max(high, from), lower = std::min(low, from);
        return std::clamp(value, lower, upper);
    };
    // Content smaller than the view stays at the view's left and top edges.
    if (lo.x > hi.x) lo.x = hi.x;
    // For a view 200 high and content 120 high, lo.y is 80, so both limits become 80: the
    // content's top, 80 + 120, then meets the view's top.
    if (lo.y > hi.y) hi.y = lo.y;
    next.x = clampAxis(next.x, now.x, lo.x, hi.x);
    next.y = clampAxis(next.y, now.y, lo.y, hi.y);
    setContentOffset(next);
}

void ScrollView::onTouchEnded(Touch* touch) {
    // Lifting another finger must not end the drag.
    if (touch->getId() == touchId_) {
        dragging_ = false;
        touchId_ = -1;
    }
}

// Nothing is undone on a cancel: the container stays where it was dragged.
void ScrollView::onTouchCancelled(Touch* touch) { onTouchEnded(touch); }

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!clipping_) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    // The clip rectangle is given in world space, so the view's own transform is combined with its
    // parent's. Layer::visit still gets parentToWorld alone, as in the unclipped case.
    AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    renderer.pushClip(toWorld.apply(Rect(Vec2::zero(), viewSize_)));
    Layer::visit(renderer, parentToWorld);
    // Must match the push above, or whatever is drawn after this view would stay clipped to it.
    renderer.popClip();
}

}  // namespace fw
