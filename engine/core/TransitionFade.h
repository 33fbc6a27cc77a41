// A scene change through a colour: the old scene fades to it, then the new one fades in from it.
#pragma once

#include "core/Color.h"
#include "core/RefPtr.h"
#include "core/Scene.h"

namespace fw {

class LayerColor;

// Pass it to Director::replaceScene. When it starts, the incoming scene enters (its timers and
// actions run from then on) and the outgoing one keeps running under the colour. For the first half
// of the duration the outgoing scene is shown and the colour rises to opaque; at the half the
// incoming scene takes its place and the colour falls back to clear. When the duration is over the
// incoming scene becomes the running scene, the outgoing one exits and is cleaned up, and the
// incoming scene's nodes get onEnterTransitionDidFinish.
class TransitionFade : public Scene {
public:
    // Auto-released; null (logged) when `scene` is null. A negative duration is logged and becomes 0.
    static TransitionFade* create(float durationSec, Scene* scene, const Color3B& color = Color3B::black());
    // The same change without a colour: over the whole duration the incoming scene is drawn over the
    // outgoing one ever more opaque (for players who want no flash between screens).
    static TransitionFade* createCrossFade(float durationSec, Scene* scene);
    bool isCrossFade() const { return crossFade_; }
    const char* getClassName() const override { return "TransitionFade"; }

    bool isTransition() const override { return true; }
    Scene* getIncomingScene() const override { return inScene_.get(); }
    Scene* getOutgoingScene() const { return outScene_.get(); }
    float getDuration() const { return durationSec_; }
    // True once the incoming scene is the one shown (the second half).
    bool isShowingIncoming() const { return showingIncoming_; }
    // The colour cover drawn over the shown scene.
    LayerColor* getCover() const { return cover_.get(); }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    bool initWithDuration(float durationSec, Scene* scene, const Color3B& color);
    void finish();

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    RefPtr<LayerColor> cover_;
    float durationSec_ = 0.0f;
    double elapsed_ = 0.0;
    bool showingIncoming_ = false;
    bool finished_ = false;
    bool crossFade_ = false;
    float crossOpacity_ = 0.0f;  // of the incoming scene while cross-fading, 0-1
};

}  // namespace fw
