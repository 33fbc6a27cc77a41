// A layer that fills its content rectangle with one colour (dimmers, backgrounds, fades).
#pragma once

#include "core/Layer.h"

namespace fw {

// The rgb of the given colour becomes the node's colour, its alpha the node's opacity.
class LayerColor : public Layer {
public:
    // A layer of the design size.
    static LayerColor* create(const Color4B& color);
    // A layer of `width` × `height` points.
    static LayerColor* create(const Color4B& color, float width, float height);
    static LayerColor* create();

    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    const char* getClassName() const override { return "LayerColor"; }

    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    // Fills the content rectangle in the displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace fw
