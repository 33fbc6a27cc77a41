/*
 * Drives running actions through per-node entries, each holding a list of slots. addAction files
 * an action under its node and starts it, update steps the slots and removes those that report
 * done, and the remove calls stop actions early. While update walks the lists, removals just mark
 * slots and entries and additions just append, so indices stay valid under callbacks. compact and
 * the release list finish that work after the walk.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "actions/Action.h"
#include "core/Log.h"
#include "core/Node.h"
#include "core/Ref.h"

namespace fw {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
    // Compaction has moved the dead entries to the free list, so deleting what the list holds
    // frees them.
    for (Entry* e : freeEntries_) delete e;
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: needs an action and a target; ignored");
        return;
    }
    if (action->getTarget()) {
        Action* copy = action->clone();
        log("ActionManager::addAction: %s %p is already running on node %p; %s", action->getClassName(),
            static_cast<void*>(action), static_cast<void*>(action->getTarget()),
            copy ? "running a copy" : "ignored");
        if (!copy) return;
        // The tag is copied by hand so that lookup and removal by tag find the copy as well.
        copy->setTag(action->getTag());
        action = copy;
    }
    Entry* entry = find(target);
    if (!entry) {
        if (!freeEntries_.empty()) {
            entry = freeEntries_.back();
            freeEntries_.pop_back();
        } else {
            entry = new Entry();
        }
        // A recycled entry comes back from compact() with its slots cleared but its flags as they
        // were, so each flag is set again here.
        entry->target = target;
        entry->paused = paused;
        entry->dead = false;
        entry->slotsRemoved = false;
        entries_.push_back(entry);
        byTarget_[target] = entry;
    }
    action->retain();
    // The slot is in place before the action starts, so a lookup made from inside startWithTarget
    // already finds it.
    entry->slots.push_back(Slot{action, false, updating_});
    if (updating_) anyFresh_ = true;
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Entry& entry, size_t index) {
    Slot& slot = entry.slots[index];
    if (slot.removed) return;
    // Marked before stop(), so a nested removal of the same slot returns early instead of stopping
    // the action twice.
    slot.removed = true;
    Action* action = slot.action;
    action->stop();
    if (updating_) {
        entry.slotsRemoved = true;
        needsCompact_ = true;
        // The action may be the one whose step() is on the call stack, so its reference is kept
        // until update() has finished the walk.
        toRelease_.push_back(action);
    } else {
        entry.slots.erase(entry.slots.begin() + static_cast<std::ptrdiff_t>(index));
        action->release();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Matches actions held directly in a slot; one nested inside a composite has no slot and is
    // left running.
    Entry* entry = find(action->getTarget());
    if (!entry) return;
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].action == action && !entry->slots[i].removed) {
            removeSlot(*entry, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Entry* entry = find(target)) {
        for (size_t i = 0; i < entry->slots.size(); ++i) {
            if (!entry->slots[i].removed && entry->slots[i].action->getTag() == tag) {
                removeSlot(*entry, i);
                return;
            }
        }
    }
    log("ActionManager::removeActionByTag: node %p has no action tagged %d", static_cast<void*>(target), tag);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    // Unmapped before the actions stop: if a stop leads to addAction on this node, it gets a new
    // live entry rather than a slot in the dying one.
    byTarget_.erase(target);
    entry->dead = true;
    needsCompact_ = true;
    // Walk backwards so erasing keeps indices valid. The dead entry itself goes at the next
    // compaction: tearing down a big scene removes many targets at once.
    for (size_t i = entry->slots.size(); i-- > 0;) removeSlot(*entry, i);
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        if (!e->dead) removeAllActionsFromTarget(e->target);
    }
    // During update() this is left to update() itself, which is still indexing entries_.
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    // The first match in order of adding wins. The pointer is returned without an extra reference.
    if (Entry* entry = find(target))
        for (const Slot& s : entry->slots)
            if (!s.removed && s.action->getTag() == tag) return s.action;
    return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    if (!entry) return 0;
    int n = 0;
    // Removed slots stay in the list until compaction, so slots.size() could count too many.
    for (const Slot& s : entry->slots) n += s.removed ? 0 : 1;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // The pause state lives in the entry, so a node without one is unaffected, and isTargetPaused
    // reports false for it.
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* entry = find(target);
    return entry && entry->paused;
}

// Drops marked slots and moves dead entries to the free list. It must not run while update() walks
// the lists, since it shifts indices and recycles entries.
void ActionManager::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        if (e->slotsRemoved) {
            e->slots.erase(
                std::remove_if(e->slots.begin(), e->slots.end(), [](const Slot& s) { return s.removed; }),
                e->slots.end());
            e->slotsRemoved = false;
        }
        if (e->dead) {
            e->slots.clear();
            e->target = nullptr;
            freeEntries_.push_back(e);
        } else {
            // Shifts survivors down in place and keeps their order: A, dead B, C becomes A, C with
            // kept at 2.
            entries_[kept++] = e;
        }
    }
    entries_.resize(kept);
}

void ActionManager::update(float dt) {
    // The negated comparison also catches NaN, which dt < 0 would let through.
    if (!(dt >= 0.0f)) {
        log("ActionManager::update: bad frame time %f; treated as 0", dt);
        dt = 0.0f;
    }
    {
        // Nodes and actions released by callbacks stay valid until every action has stepped.
        CallbackScope scope;
        compact();
        updating_ = true;
        for (size_t e = 0; e < entries_.size(); ++e) {
            // Entries are separate heap objects, so this pointer survives growth of entries_, and
            // a dead entry cannot be reused before the compaction below.
            Entry* entry = entries_[e];
            // Index loops: callbacks may append slots and entries (they wait for the next frame).
            for (size_t i = 0; i < entry->slots.size(); ++i) {
                // Checked before each slot because the previous step may have paused or removed
                // this very node.
                if (entry->dead || entry->paused) break;
                if (entry->slots[i].removed || entry->slots[i].fresh) continue;
                Action* action = entry->slots[i].action;
                action->step(dt);
                // The step may have removed its own slot; the pending release still keeps the
                // action valid here.
                if (!entry->slots[i].removed && action->isDone()) removeSlot(*entry, i);
            }
        }
        // Cleared before the releases, so a removal they trigger takes the immediate path and does
        // not append to toRelease_ while it is being iterated.
        updating_ = false;
        if (anyFresh_) {
            for (Entry* entry : entries_)
                for (Slot& s : entry->slots) s.fresh = false;
            anyFresh_ = false;
        }
        compact();
        for (Action* action : toRelease_) action->release();
        toRelease_.clear();
    }
}

}  // namespace fw
