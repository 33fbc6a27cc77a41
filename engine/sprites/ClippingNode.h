// A node that clips its children (and their subtrees) to a rectangle of its own space.
#pragma once

#include "core/Node.h"
#include "core/RefPtr.h"

namespace fw {

class ClippingNode : public Node {
public:
    // Clips to the node's content rectangle (0, 0, content size). Auto-released.
    static ClippingNode* create();
    // Clips to `clipRect`, in the node's points.
    static ClippingNode* create(const Rect& clipRect);
    // Clips to the bounding box of `stencil` (retained, not drawn), read in the node's points.
    static ClippingNode* create(Node* stencil);
    const char* getClassName() const override { return "ClippingNode"; }

    void setClipRect(const Rect& clipRect);
    // The rectangle in force, in the node's points.
    Rect getClipRect() const;
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    // Off: children draw unclipped (default on).
    void setClippingEnabled(bool on) {
        if (on != enabled_) noteChange();
        enabled_ = on;
    }
    bool isClippingEnabled() const { return enabled_; }

    // The clip is the axis-aligned world box around the clip rectangle, so under a rotation it
    // covers the turned rectangle's bounds.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    ClippingNode() = default;

protected:
    ~ClippingNode() override = default;

private:
    enum class Source { Content, Rect, Stencil };
    Source source_ = Source::Content;
    Rect clipRect_;
    RefPtr<Node> stencil_;
    bool enabled_ = true;
};

}  // namespace fw
