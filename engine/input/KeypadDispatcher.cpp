/*
 * Keeps raw delegate pointers in shared entries and passes each key to them through one template,
 * dispatch(). Removal flags the entry, so a running dispatch, which walks its own copy of the
 * list, still sees the flag and skips it; flagged entries are erased once no dispatch is running.
 * Remote keys do not go through the list but to the installed handler.
 */
#include "input/KeypadDispatcher.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Ref.h"

namespace fw {

KeypadDispatcher* KeypadDispatcher::getInstance() {
    static KeypadDispatcher* dispatcher = new KeypadDispatcher();
    return dispatcher;
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || isRegistered(delegate)) return;
    entries_.push_back(std::make_shared<Entry>(Entry{delegate, false}));
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    for (auto& e : entries_) {
        if (e->delegate == delegate) e->removed = true;
    }
    if (dispatchDepth_ == 0) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e->removed; }),
                       entries_.end());
    }
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    // A flagged entry does not count, so a delegate removed and added again within one callback
    // gets a fresh entry at the end of the list.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](auto& e) { return e->delegate == delegate && !e->removed; });
}

template <typename Call>
void KeypadDispatcher::dispatch(Call call) {
    // A snapshot: delegates added by a callback hear the next key, removed ones hear nothing more.
    std::vector<std::shared_ptr<Entry>> entries = entries_;
    CallbackScope scope;  // a delegate that removes its own layer (or screen) returns into a live object
    ++dispatchDepth_;
    for (auto& e : entries) {
        if (e->removed) continue;
        call(e->delegate);
    }
    --dispatchDepth_;
    // A callback may dispatch another key: the depth goes 1, 2, back to 1, and only the outer
    // call, reaching 0, erases the flagged entries.
    if (dispatchDepth_ == 0) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e->removed; }),
                       entries_.end());
    }
}

void KeypadDispatcher::dispatchBack() {
    dispatch([](KeypadDelegate* d) { d->onKeyBack(); });
}
void KeypadDispatcher::dispatchMenu() {
    dispatch([](KeypadDelegate* d) { d->onKeyMenu(); });
}
void KeypadDispatcher::dispatchKeyDown(int code) {
    dispatch([code](KeypadDelegate* d) { d->onKeyDown(code); });
}
void KeypadDispatcher::dispatchKeyUp(int code) {
    dispatch([code](KeypadDelegate* d) { d->onKeyUp(code); });
}

void KeypadDispatcher::dispatchRemoteKey(int key, bool pressed) {
    // Calling an empty std::function would throw.
    if (!remoteKeyHandler_) {
        fw::log("keypad: remote key %d %s dropped: no remote key translation installed", key,
                pressed ? "pressed" : "released");
        return;
    }
    remoteKeyHandler_(key, pressed);
}

}  // namespace fw
