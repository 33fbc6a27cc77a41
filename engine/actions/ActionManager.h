// Runs the actions of every node, once per frame, with the frame's dt.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace fw {

class Action;
class Node;

// Keeps the running actions per target node, in the order the targets first ran something.
// It retains actions (until they end or are stopped), not targets: a node drops its actions on
// cleanup and destruction. Actions started from inside an action's callback begin stepping in the
// next frame; stopping or starting actions (and removing nodes) from a callback is safe, and the
// stepping action and its node stay alive until the step returns.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` and retains it. `paused` only applies when the target has no
    // entry yet; otherwise its current pause state holds. An action already running elsewhere is
    // logged, and a copy of it runs instead.
    void addAction(Action* action, Node* target, bool paused);
    // Stops and releases `action`; one that is not running is ignored.
    void removeAction(Action* action);
    // Stops the first action of `target` tagged `tag`; logs when there is none.
    void removeActionByTag(int tag, Node* target);
    // Stops every action of `target` and forgets its pause state.
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    int getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target by `dt` (negative: logged, treated as 0).
    void update(float dt);

private:
    struct Slot {
        Action* action = nullptr;  // retained
        bool removed = false;
        bool fresh = false;  // added during update(): first step next frame
    };
    struct Entry {
        Node* target = nullptr;
        bool paused = false;
        bool dead = false;
        bool slotsRemoved = false;
        std::vector<Slot> slots;
    };

    Entry* find(const Node* target) const;
    void removeSlot(Entry& entry, std::size_t index);
    void compact();

    std::vector<Entry*> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    std::vector<Entry*> freeEntries_;
    std::vector<Action*> toRelease_;  // released after the step, reused between frames
    bool updating_ = false;
    bool needsCompact_ = false;
    bool anyFresh_ = false;  // some slot was added during update()
};

}  // namespace fw
