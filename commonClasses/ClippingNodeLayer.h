// A fixed clipping window centred on its own origin (the game board's frame is shown through one).
#pragma once

#include "core/Layer.h"

namespace fw {
class ScrollView;
}

// Only the part of the content inside the window shows; the window does not scroll or take touches.
class ClippingNodeLayer : public fw::Layer {
public:
    static ClippingNodeLayer* create();
    // create() followed by initWithSize(size).
    static ClippingNodeLayer* createWithSize(const fw::Size& size);

    const char* getClassName() const override { return "ClippingNodeLayer"; }

    // Adds a window of `size` points centred on the layer's origin.
    bool initWithSize(const fw::Size& size);
    // Shows `node` through the window: its lower-left corner at the window's lower-left corner.
    void setClipperContent(fw::Node* node);
    // The clipping view (a child of this layer; null before initWithSize).
    fw::ScrollView* getScrollView() const { return scrollView; }

private:
    fw::ScrollView* scrollView = nullptr;  // kept alive as a child
};
