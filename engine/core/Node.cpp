/*
 * Keeps a tree of nodes that parents own by reference count, and carries drawing, transforms and
 * life-cycle events through it. Children stay sorted by z-order, which visit relies on to draw
 * some behind and some in front of their parent. Geometry setters just mark the cached transform
 * stale, and it is rebuilt when next asked for. Whether the node is running decides if adding or
 * removing a child fires enter and exit callbacks, and if new actions and timers start paused.
 * Those callbacks may change the tree, so the walks that call them go over snapshots.
 */
#include "core/Node.h"

#include <algorithm>

#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "core/Director.h"
#include "core/Log.h"

namespace fw {

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
    // Whatever still refers to this node by pointer forgets it now.
    Director& director = Director::getInstance();
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getScheduler().unscheduleAllForTarget(this);
    for (Node* child : children_) {
        // A child that someone else retains outlives this node, so its parent pointer is cleared
        // before the reference is given up.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

bool Node::init() { return true; }

Scheduler& Node::getScheduler() const { return Director::getInstance().getScheduler(); }

ActionManager& Node::getActionManager() const { return Director::getInstance().getActionManager(); }

// ---- geometry ----

void Node::setPosition(const Vec2& position) {
    // An unchanged value keeps the cached transform valid; the other geometry setters do the same.
    if (position == position_) return;
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchorPoint_) return;
    anchorPoint_ = anchor;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) return;
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    if (scaleX == scaleX_) return;
    scaleX_ = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    if (scaleY == scaleY_) return;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setZOrder(int z) {
    // Under a parent the change has to go through reorderChild, or the parent's list would lose
    // its sorting. Without one the value is just stored, and addChild(child) uses it later.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

// ---- tree ----

bool Node::isAncestorOrSelf(const Node* node) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == node) return true;
    return false;
}

// Sorts by the child's zOrder_, which must be set beforehand. Among siblings with z-orders -1, 0,
// 0, 2, a child of 0 goes to index 3, just before the 2.
void Node::insertChild(Node* child) {
    // After every sibling with a z-order not above the child's: ties keep arrival order.
    auto pos = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                                [](int z, const Node* n) { return z < n->zOrder_; });
    children_.insert(pos, child);
}

// The shorter overloads fill in the child's stored z-order and tag. They let a null child through,
// so that the last overload reports it.
void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored (parent %s %p)", getClassName(), static_cast<void*>(this));
        return;
    }
    // A child is not moved from one parent to another: it must be removed from the old one first.
    if (child->parent_) {
        log("Node::addChild: %s %p already has a parent; ignored", child->getClassName(),
            static_cast<void*>(child));
        return;
    }
    // A cycle would make the walks along parent_, such as the one in getNodeToWorldTransform, run
    // forever.
    if (isAncestorOrSelf(child)) {
        log("Node::addChild: adding %s %p under itself would form a cycle; ignored", child->getClassName(),
            static_cast<void*>(child));
        return;
    }
    child->retain();
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child);
    // The child is fully linked before its callbacks run, so they can already use its parent. One
    // that joins late gets the same events as its siblings; if the transition is still going on,
    // the second event reaches it later through this node's onEnterTransitionDidFinish.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
    noteChange();
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its exit callbacks, whatever they remove.
    RefPtr<Node> keep(child);
    noteChange();
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit callbacks may have moved the child already.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a callback has already removed the child, that call gave up this node's reference, and a
    // second release here would be one too many.
    if (it != children_.end() && child->parent_ == this) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) {
        log("Node::removeChild: %p is not a child of %s %p; ignored", static_cast<void*>(child), getClassName(),
            static_cast<void*>(this));
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("Node::removeChildByTag: %s %p has no child with tag %d", getClassName(), static_cast<void*>(this), tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Take the list first: exit callbacks may add or remove children while we go.
    std::vector<Node*> old;
    // After the swap children_ is empty, so a child that a callback adds goes into the new list
    // and survives this call.
    old.swap(children_);
    if (!old.empty()) noteChange();
    for (Node* child : old) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    // Released in a second pass, so all the old children stay alive while the callbacks of the
    // others run.
    for (Node* child : old) child->release();
}

void Node::removeFromParent(bool cleanup) {
    if (!parent_) {
        log("Node::removeFromParent: %s %p has no parent; nothing to remove", getClassName(),
            static_cast<void*>(this));
        return;
    }
    parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) {
        log("Node::reorderChild: %p is not a child of %s %p; ignored", static_cast<void*>(child), getClassName(),
            static_cast<void*>(this));
        return;
    }
    // Erasing and inserting anew places the child after siblings of equal z-order, so setting the
    // same z-order again brings it to the front of its ties. No enter or exit callbacks fire.
    children_.erase(std::find(children_.begin(), children_.end(), child));
    child->zOrder_ = zOrder;
    insertChild(child);
    noteChange();
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only. With duplicate tags the first in z-order wins.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

// ---- colour ----

uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    // Climbs while each ancestor cascades; the first that does not stops the walk and shuts out
    // those above it too. Each step rounds down: 200 under a parent of 128 gives 200 * 128 / 255 =
    // 100, and another 128 above that gives 50.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) value = value * p->opacity_ / 255;
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    // The same walk as for opacity, per channel and steered by cascadeColor_: a channel of 255 in
    // an ancestor leaves the value as it is, and 0 blacks it out.
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// ---- transforms ----

const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        Vec2 anchor = getAnchorPointInPoints();
        // When the anchor is ignored, the position names the unscaled, unturned lower-left corner.
        // Adding the anchor back cancels the shift below, while scaling and turning still pivot
        // about the anchor.
        Vec2 at = ignoreAnchor_ ? position_ + anchor : position_;
        // The anchor goes to the origin first, so scale and rotation pivot about it; then it moves
        // to its place. With the anchor at (50, 25), scale 2 and position (200, 100), the corner
        // (0, 0) goes to (-50, -25), then (-100, -50), then (100, 50).
        AffineTransform t = AffineTransform::translation(-anchor.x, -anchor.y);
        if (scaleX_ != 1.0f || scaleY_ != 1.0f) t = t.then(AffineTransform::scaling(scaleX_, scaleY_));
        if (rotation_ != 0.0f) t = t.then(AffineTransform::rotationClockwise(rotation_));
        nodeToParent_ = t.then(AffineTransform::translation(at.x, at.y));
        transformDirty_ = false;
    }
    return nodeToParent_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Goes from the node up to the root, since each parent's transform has to act after those
    // below it.
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measured from the anchor instead of the lower-left corner, so the anchor's own world
    // position converts to (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // In the parent's space and from this node's content size alone; children that stick out are
    // not counted.
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- drawing ----

void Node::draw(Renderer&, const AffineTransform&) {}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // A hidden node hides its whole subtree, because the children are reached only from here.
    if (!visible_) return;
    AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    size_t i = 0;
    // Negative z-orders draw behind this node, the rest in front. The second loop carries on from
    // the same index, which works because the list is sorted: for -1, 0, 3 the first child draws,
    // then this node, then the other two.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld);
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action on %s %p ignored", getClassName(), static_cast<void*>(this));
        return nullptr;
    }
    // An action given to a node that is not running starts paused; onEnter resumes it.
    getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) { getActionManager().removeAction(action); }

void Node::stopAllActions() { getActionManager().removeAllActionsFromTarget(this); }

void Node::stopActionByTag(int tag) { getActionManager().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return getActionManager().getActionByTag(tag, this); }

int Node::getNumberOfRunningActions() const { return getActionManager().getNumberOfRunningActionsInTarget(this); }

// ---- timers ----

void Node::schedule(std::function<void(float)> callback, const std::string& key, float intervalSec,
                    unsigned repeat, float delaySec) {
    getScheduler().schedule(std::move(callback), this, key, intervalSec, repeat, delaySec, !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delaySec) {
    schedule(std::move(callback), key, 0.0f, 0, delaySec);
}

void Node::unschedule(const std::string& key) { getScheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return getScheduler().isScheduled(key, this); }

void Node::unscheduleAllSelectors() { getScheduler().unscheduleAllForTarget(this); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda captures a bare pointer, so it takes no reference that would keep the node alive.
    getScheduler().scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { getScheduler().unscheduleUpdate(this); }

void Node::update(float) {}

void Node::pauseSchedulerAndActions() {
    getScheduler().pauseTarget(this);
    getActionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    getScheduler().resumeTarget(this);
    getActionManager().resumeTarget(this);
}

// ---- life cycle ----

namespace {
// A retained snapshot of the children: life-cycle callbacks may add or remove siblings.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    // Each entry holds a reference, so a child removed halfway through a walk is still valid to
    // look at. The callers then check parent_ to skip it.
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
}  // namespace

void Node::onEnter() {
    // Set before the children are walked, so a child added by a callback enters at once through
    // addChild. The running_ test in the loop then keeps a child that has already entered from
    // entering twice.
    running_ = true;
    for (const RefPtr<Node>& child : snapshot(children_))
        if (child->parent_ == this && !child->running_) child->onEnter();
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so a child added by one of these callbacks is told by addChild, as the snapshot
    // does not hold it.
    transitionFinished_ = true;
    for (const RefPtr<Node>& child : snapshot(children_))
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (const RefPtr<Node>& child : snapshot(children_))
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Timers and actions are paused, not removed, so a node that enters again picks them up where
    // they stopped. Dropping them is left to cleanup.
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added by an exit callback does not enter a node
    // that is leaving.
    running_ = false;
    transitionFinished_ = false;
    for (const RefPtr<Node>& child : snapshot(children_))
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    // Goes through the whole subtree, so descendants lose their actions and timers too, whether or
    // not they are running.
    for (const RefPtr<Node>& child : snapshot(children_))
        if (child->parent_ == this) child->cleanup();
}

}  // namespace fw
