// The short waiting scene every change between the menu, the versus screen and the game passes
// through: it drops the previous screen's sprite frames, spins a loading picture for three
// seconds and then fades to the screen it was told to open.
#pragma once

#include "core/Layer.h"

#include <cstdint>

class FireTVController;
namespace fw {
class Scene;
}

class LocalLists : public fw::Layer {
public:
    // Tag of the layer in the scene scene() returns.
    static constexpr int kLayerTag = 1;

    // A scene holding a new LocalLists layer (tag 1); the caller sets its target with setToScene
    // and fades to it. Auto-released.
    static fw::Scene* scene();
    static LocalLists* create();
    bool init() override;
    const char* getClassName() const override { return "LocalLists"; }

    // The screen to open: 1 and 4 the main menu, 2 and 6 the versus screen, 3 and 5 the game of the
    // current mode type (1–3 fade through black, 4–6 through white); 0 stays here.
    virtual int32_t getToScene() const;
    virtual void setToScene(int32_t target);

    // Replaces the running scene by the target's screen through a 1 s fade; any other target does
    // nothing.
    void toSceneShow();

    // Takes keys (Back does nothing here) and, on a TV box, makes the remote controller with its
    // cursor hidden.
    void onEnterTransitionDidFinish() override;
    // Remote codes go on to the controller on a TV box.
    void onKeyDown(int code) override;
    void onKeyUp(int code) override;

    FireTVController* getRemoteController() const { return remoteController; }

private:
    int32_t toScene = 0;
    FireTVController* remoteController = nullptr;  // TV boxes only; our child
};
