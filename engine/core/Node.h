// The scene-graph node: a transform, a colour, children, and the timers and actions that run on it.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "core/RefPtr.h"
#include "core/Scheduler.h"

namespace fw {

class Action;
class ActionManager;
class Renderer;

// Builds a T with `new`, runs its init() and returns it auto-released; nullptr (logged) when init()
// fails. The usual body of a `static T* create()` factory (T needs a public default constructor).
template <class T>
T* createAutoreleased();

// A node of the scene graph.
//
// Defaults: position (0, 0); anchor point (0, 0) — Sprite and labels use (0.5, 0.5); the anchor is a
// fraction of the content size and marks the point that sits at `position` in the parent, and the
// point the node scales and rotates about. Scale 1, rotation 0 (degrees, clockwise positive), visible,
// z-order 0, tag kInvalidTag, opacity 255, colour white, no cascading of opacity or colour.
//
// Children are kept ordered by z-order, then by arrival; a parent retains its children.
// Timers and actions of a node only run while it is part of the running scene: those started before
// wait, on exit they pause, and cleanup drops them. Removing a node "with cleanup" stops the
// actions and timers of it and of all its children.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr unsigned kRepeatForever = Scheduler::kRepeatForever;

    // An empty node, auto-released.
    static Node* create();
    // Called once by create(); subclasses set themselves up here. Returns false on failure.
    virtual bool init();
    // The C++ class name, for scene dumps; subclasses return their own.
    virtual const char* getClassName() const { return "Node"; }

    // ---- geometry ----
    // Where the anchor point sits in the parent (the lower-left corner when the anchor is ignored).
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    // Anchor as a fraction of the content size ((0.5, 0.5) is the centre).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    // The anchor in the node's own points.
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    // When true, `position` is the node's lower-left corner whatever its anchor (layers, scenes);
    // scale and rotation still turn about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    void ignoreAnchorPointForPosition(bool ignore) { setIgnoreAnchorPointForPosition(ignore); }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    // Uniform scale; getScale() reports the x scale.
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible) {
        if (visible == visible_) return;
        visible_ = visible;
        noteChange();
    }
    bool isVisible() const { return visible_; }

    // ---- identity ----
    int getZOrder() const { return zOrder_; }
    // Moves the node among its siblings (as reorderChild does) or just records z without a parent.
    void setZOrder(int z);
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    // Free pointer for the game's use; never owned.
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    // A retained object for the game's use.
    Ref* getUserObject() const { return userObject_.get(); }
    void setUserObject(Ref* object) { userObject_ = object; }

    // ---- tree ----
    // Adds and retains `child`. A null child, one that already has a parent, or one that would form
    // a cycle is logged and ignored. When this node is running the child enters at once.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // Removes and releases `child`; with cleanup its (and its subtree's) actions and timers are
    // dropped. A node that is not a child is logged and ignored.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeAllChildrenWithCleanup(bool cleanup) { removeAllChildren(cleanup); }
    // Leaves the parent; a node without a parent logs and stays as it is.
    void removeFromParent(bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup) { removeFromParent(cleanup); }
    // Gives `child` a new z-order; it goes after the siblings that already have that z-order.
    virtual void reorderChild(Node* child, int zOrder);
    // The first child with `tag`, or nullptr.
    Node* getChildByTag(int tag) const;
    // The first child named `name`, or nullptr.
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // ---- colour ----
    virtual void setOpacity(uint8_t opacity) {
        if (opacity == opacity_) return;
        opacity_ = opacity;
        noteChange();
    }
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the displayed opacity of each ancestor that cascades (up to the first that
    // does not).
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) {
        if (color == color_) return;
        color_ = color;
        noteChange();
    }
    const Color3B& getColor() const { return color_; }
    // Own colour modulated by the displayed colour of ancestors that cascade.
    Color3B getDisplayedColor() const;
    // When on, this node's displayed opacity/colour multiplies into its children's.
    void setCascadeOpacityEnabled(bool on) {
        if (on == cascadeOpacity_) return;
        cascadeOpacity_ = on;
        noteChange();
    }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) {
        if (on == cascadeColor_) return;
        cascadeColor_ = on;
        noteChange();
    }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- transforms ----
    // Node points → parent points.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    // Node points → world (scene) points, through every ancestor.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // As above, with node points measured from the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's points (axis-aligned around a rotated node).
    Rect getBoundingBox() const;

    // ---- drawing ----
    // What this node shows may have changed (its transform, picture, colour, text, children,
    // clipping): the next frame compares what the scene draws with the last frame and redraws the
    // difference. Setters call it; a node that draws something of its own state calls it when that
    // state changes. Only nodes of the running scene count; a frame with no change draws nothing.
    void noteChange() const {
        if (running_) ++changeCount_;
    }
    // Grows whenever a node of the running scene notes a change (the director compares it).
    static uint64_t getChangeCount() { return changeCount_; }
    // Draws this node alone; `nodeToWorld` maps its points to the world. Default: nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    // Draws the subtree unless invisible: children with z < 0, then this node, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);

    // ---- actions ----
    // Starts `action` on this node (retained by the action manager until it ends or is stopped). It
    // waits while the node is not running. Returns the action.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // ---- timers ----
    // Calls `callback` every `intervalSec` (0: every frame) under `key`; see Scheduler for timing.
    void schedule(std::function<void(float)> callback, const std::string& key, float intervalSec = 0.0f,
                  unsigned repeat = kRepeatForever, float delaySec = 0.0f);
    // Calls `callback` once after `delaySec`.
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delaySec);
    // Member-function forms: schedule(&MyLayer::tick, 0.1f). The method is its own key.
    template <class T>
    void schedule(void (T::*method)(float), float intervalSec = 0.0f, unsigned repeat = kRepeatForever,
                  float delaySec = 0.0f) {
        T* self = static_cast<T*>(this);
        schedule([self, method](float dt) { (self->*method)(dt); }, methodKey(method), intervalSec, repeat,
                 delaySec);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delaySec) {
        schedule(method, 0.0f, 0, delaySec);
    }
    void unschedule(const std::string& key);
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unschedule(methodKey(method));
    }
    bool isScheduled(const std::string& key) const;
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return isScheduled(methodKey(method));
    }
    // Drops every timer and the per-frame update.
    void unscheduleAllSelectors();
    // Calls update(dt) every frame; lower priorities run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // Stops and restarts this node's own timers and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- life cycle ----
    // The node becomes part of the running scene: children enter, then its timers and actions resume.
    virtual void onEnter();
    // The transition that brought the scene in has finished (or there was none).
    virtual void onEnterTransitionDidFinish();
    // The scene is about to be replaced through a transition.
    virtual void onExitTransitionDidStart();
    // The node leaves the running scene: its timers and actions pause, then children exit.
    virtual void onExit();
    // Drops the actions and timers of the node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    Scheduler& getScheduler() const;
    ActionManager& getActionManager() const;

    Node();

protected:
    ~Node() override;

    void markTransformDirty() {
        transformDirty_ = true;
        noteChange();
    }

private:
    template <class M>
    static std::string methodKey(M method) {
        std::string key("\x1fm", 2);
        char bytes[sizeof(M)];
        std::memcpy(bytes, &method, sizeof(M));
        key.append(bytes, sizeof(M));
        return key;
    }
    void insertChild(Node* child);
    void detachChild(Node* child, bool cleanup);
    bool isAncestorOrSelf(const Node* node) const;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    Node* parent_ = nullptr;  // not retained: the parent owns us
    std::vector<Node*> children_;  // retained

    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool transitionFinished_ = false;

    static inline uint64_t changeCount_ = 0;

    mutable AffineTransform nodeToParent_;
    mutable bool transformDirty_ = true;
};

template <class T>
T* createAutoreleased() {
    T* object = new T();
    if (!object->init()) {
        log("create: %s failed to initialise", object->getClassName());
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace fw
