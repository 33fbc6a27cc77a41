// Runs the frames: owns the scheduler and the action manager, and holds the running scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/RefPtr.h"
#include "core/Scene.h"

namespace fw {

class ActionManager;
class DamageRecorder;
class Renderer;
class Scheduler;

// The process-wide frame driver. The window build calls step() once per animation interval; tests
// and headless runs call step() with a fixed dt, so every timed behaviour is deterministic.
class Director {
public:
    // The one director (never destroyed: nodes may be released during static teardown).
    static Director& getInstance();

    // Runs one frame of `dt` seconds, in fixed phases (see step() in Director.cpp). Without `draw`
    // nothing is drawn: a window catching up with real time takes several steps per drawn frame.
    void step(float dt, bool draw = true);

    // ---- scenes ----
    // Starts the first scene; with a scene already running it replaces it instead (logged).
    void runWithScene(Scene* scene);
    // Makes `scene` the running scene at the scene-change point of the next frame (after that
    // frame's timers and actions); the outgoing scene exits and is cleaned up then. A second request
    // in the same frame wins over the first. Null is logged and ignored.
    void replaceScene(Scene* scene);
    // At the scene-change point, covers the running scene with `scene`: the covered scene exits
    // without cleanup (its timers and actions wait) and comes back with popScene(). Transitions
    // cannot be pushed (logged; their incoming scene is pushed instead).
    void pushScene(Scene* scene);
    // At the scene-change point, the running scene exits and is cleaned up, and the scene it covered
    // enters again. With nothing covered it is logged and ignored.
    void popScene();
    // Scenes covered by pushScene(), not counting the running one.
    size_t getCoveredSceneCount() const { return sceneStack_.size(); }
    Scene* getRunningScene() const { return runningScene_.get(); }
    // While a new scene enters: the scene it replaces (null otherwise). Transitions take it over.
    Scene* getReplacedScene() const { return replacedScene_; }
    // The scene waiting for the next scene change, or null.
    Scene* getNextScene() const { return nextScene_.get(); }
    // Leaves the running scene (exit and cleanup), drops any pending and covered ones, stops every
    // timer and action, drains the autorelease pool and asks the main loop to quit.
    void end();
    // True once end() has been called, until a scene is run again.
    bool isEnded() const { return ended_; }

    // ---- time ----
    // Pause stops timers and actions; input, scene changes and drawing go on.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Stopped animation: step() runs no timers, actions or drawing (the main loop may skip frames).
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // Seconds per frame the window build aims for (default 1/60). Non-positive values are logged.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // Frames stepped so far and the dt of the last one.
    uint64_t getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return deltaTime_; }

    // ---- metrics (design points; set by the platform) ----
    // The design size (320 × 480 until the platform sets one).
    Size getWinSize() const { return designSize_; }
    void setDesignSize(const Size& size);
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    Size getVisibleSize() const { return visibleSize_; }
    // A new visible area redraws the whole next frame.
    void setVisibleOrigin(const Vec2& origin);
    void setVisibleSize(const Size& size);

    // ---- services ----
    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    // The renderer frames are drawn through; null (the default) draws nothing. Not owned.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return renderer_; }
    void setClearColor(const Color4B& color);

    // ---- drawing only what changed ----
    // How the last frame was drawn: not at all (nothing changed), only its damaged rectangles, or
    // whole (first frame, new scene, new size, a renderer that keeps no frame, or most of it changed).
    enum class FrameKind { Skipped, Damaged, Full };
    FrameKind getLastFrameKind() const { return lastFrameKind_; }
    // The world rectangles the last damaged frame redrew (empty after a skipped or whole frame).
    const std::vector<Rect>& getLastDamage() const { return lastDamage_; }
    // Frames drawn whole, drawn in part and skipped so far.
    struct FrameCounts {
        uint64_t full = 0, damaged = 0, skipped = 0;
    };
    const FrameCounts& getFrameCounts() const { return frameCounts_; }
    // The next frame is drawn whole (the target lost its pixels: exposed again, a new context).
    void requestFullRedraw() { fullRedraw_ = true; }
    // Tints what each frame redrew (a debug view for screenshots); the tint is gone the frame after.
    void setShowDamage(bool on);
    bool isShowDamage() const { return showDamage_; }
    // The stand-in player: runs `phase(dt)` every frame right after the input queue is delivered (a
    // bot, whose touches go through the queue and so arrive at the start of the next frame). An
    // empty function removes it.
    void setPlayerPhase(std::function<void(float dt)> phase);
    // Runs `callback(dt)` at the start of every frame, after the input queue and the stand-in
    // player, before timers (input pumps). Returns an id.
    int addFrameStartCallback(std::function<void(float dt)> callback);
    void removeFrameStartCallback(int id);

private:
    Director();
    ~Director();
    void applySceneChange();
    void drawFrame();
    void skip();
    void drawScene(Renderer& renderer);
    void recordScene(std::vector<Rect>* damage);
    void tint(Renderer& renderer, const std::vector<Rect>& rects);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    Scene* replacedScene_ = nullptr;
    enum class SceneChange { Replace, Push };
    SceneChange pendingChange_ = SceneChange::Replace;
    std::vector<RefPtr<Scene>> sceneStack_;  // covered scenes, bottom first
    Renderer* renderer_ = nullptr;
    Color4B clearColor_{0, 0, 0, 255};

    // What the last frame drew, to compare the next one with.
    std::unique_ptr<DamageRecorder> recorder_;
    struct DrawBuffers;
    std::unique_ptr<DrawBuffers> buffers_;
    uint64_t drawnChanges_ = 0;   // Node::getChangeCount() when the last frame was drawn
    bool fullRedraw_ = true;      // a new scene, size or renderer: the next frame is drawn whole
    bool showDamage_ = false;
    std::vector<Rect> tinted_;    // shown tinted by the last frame: redrawn clean by the next
    FrameKind lastFrameKind_ = FrameKind::Skipped;
    std::vector<Rect> lastDamage_;
    FrameCounts frameCounts_;

    struct FrameStart {
        int id;
        std::function<void(float)> callback;
        bool removed;
    };
    std::function<void(float)> playerPhase_;
    std::vector<std::unique_ptr<FrameStart>> frameStart_;
    bool runningFrameStart_ = false;
    int nextFrameStartId_ = 1;

    Size designSize_{320.0f, 480.0f};
    Vec2 visibleOrigin_;
    Size visibleSize_{320.0f, 480.0f};
    double animationInterval_ = 1.0 / 60.0;
    uint64_t totalFrames_ = 0;
    float deltaTime_ = 0.0f;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
};

}  // namespace fw
