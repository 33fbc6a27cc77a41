/*
 * Confines a subtree's drawing to a rectangle by pushing a clip before the normal visit and
 * popping it after, with the rectangle read afresh from whichever source the last setter chose.
 */
#include "sprites/ClippingNode.h"

#include "render/Renderer.h"

namespace fw {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(const Rect& clipRect) {
    ClippingNode* node = create();
    if (node) node->setClipRect(clipRect);
    return node;
}

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = create();
    if (node) node->setStencil(stencil);
    return node;
}

void ClippingNode::setClipRect(const Rect& clipRect) {
    clipRect_ = clipRect;
    source_ = Source::Rect;
    noteChange();
}

void ClippingNode::setStencil(Node* stencil) {
    stencil_ = stencil;
    // A null stencil falls back to the content rectangle, even after setClipRect; getClipRect
    // relies on Source::Stencil meaning that stencil_ is not null.
    source_ = stencil ? Source::Stencil : Source::Content;
    noteChange();
}

Rect ClippingNode::getClipRect() const {
    switch (source_) {
        case Source::Rect:
            return clipRect_;
        case Source::Stencil:
            return stencil_->getBoundingBox();
        case Source::Content:
            break;
    }
    return Rect(Vec2(), getContentSize());
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // The rectangle is in the node's points, so it needs the node's own transform first and then
    // the parent's.
    AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    renderer.pushClip(toWorld.apply(getClipRect()));
    Node::visit(renderer, parentToWorld);
    renderer.popClip();
}

}  // namespace fw
