// The layer most screens derive from: a centred design-canvas layer scaled to fit the visible area.
#pragma once

#include "core/Layer.h"
#include "core/RefPtr.h"

namespace fw {
class Sprite;
}

// Nodes added to contentLayer at design coordinates stay on screen on every device: the content
// layer is the design canvas (Resources::resourceSize), anchored at its middle, scaled by
// Resources::minScaleFactor and centred in the window. The background sprite is kept at the window
// centre but is not a child; a screen adds it where it wants it.
class MyLayer : public fw::Layer {
public:
    // An auto-released, initialised MyLayer (screens use their own create()).
    static MyLayer* create();

    MyLayer();
    ~MyLayer() override;
    const char* getClassName() const override { return "MyLayer"; }

    virtual fw::Sprite* getBg();
    // Retains `bg` and releases the previous background.
    virtual void setBg(fw::Sprite* bg);

    // The design-canvas layer (child at z 1, kept alive by this layer).
    fw::Layer* getContentLayer() const { return contentLayer.get(); }

    // Puts the background and the content layer back at the window centre.
    void resetPosition();

protected:
    fw::RefPtr<fw::Sprite> bg;
    fw::RefPtr<fw::Layer> contentLayer;
};
