/*
 * Turns reported window points into Touch objects, kept by id while they are down, and delivers
 * them to handlers sorted by kind, priority and age. handleTouches() first updates the touch
 * table, then offers each touch to the targeted handlers and hands what was not swallowed to the
 * standard ones. Callbacks may change the registration: additions wait in a second list, removals
 * set a flag, and applyPending() settles both when the outermost event ends. A claim is a raw
 * Touch pointer held by the handler, so it is dropped before its touch is freed.
 */
#include "input/TouchDispatcher.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Ref.h"

namespace fw {

TouchDispatcher* TouchDispatcher::getInstance() {
    static TouchDispatcher* dispatcher = new TouchDispatcher();
    return dispatcher;
}

void TouchDispatcher::add(std::shared_ptr<Handler> handler) {
    // The comparison uses the TouchDelegateBase address. Both delegate kinds inherit it virtually,
    // so an object that is targeted and standard at once has a single base and can be registered
    // as only one of them.
    if (isRegistered(handler->delegate)) {
        fw::log("touch: delegate %p is already registered; ignored", static_cast<void*>(handler->delegate));
        return;
    }
    // The counter only grows, so a delegate removed and added again ranks last among equal
    // priorities.
    handler->order = nextOrder_++;
    if (dispatchDepth_ > 0) {
        pendingAdds_.push_back(std::move(handler));
    } else {
        handlers_.push_back(std::move(handler));
        needsSort_ = true;
    }
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return;
    auto h = std::make_shared<Handler>();
    h->delegate = delegate;
    h->targeted = delegate;
    h->priority = priority;
    h->swallows = swallows;
    add(std::move(h));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    auto h = std::make_shared<Handler>();
    h->delegate = delegate;
    h->standard = delegate;
    h->priority = priority;
    add(std::move(h));
}

void TouchDispatcher::removeDelegate(TouchDelegateBase* delegate) {
    if (!delegate) return;
    for (auto* list : {&handlers_, &pendingAdds_}) {
        for (auto& h : *list) {
            if (h->delegate == delegate && !h->removed) {
                // Copies of the list share the handlers, so an event already running sees this
                // flag and skips the delegate from here on.
                h->removed = true;
                h->claimed.clear();
            }
        }
    }
    if (dispatchDepth_ == 0) applyPending();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&handlers_, &pendingAdds_}) {
        for (auto& h : *list) {
            h->removed = true;
            h->claimed.clear();
        }
    }
    if (dispatchDepth_ == 0) applyPending();
}

void TouchDispatcher::setPriority(int priority, TouchDelegateBase* delegate) {
    for (auto* list : {&handlers_, &pendingAdds_}) {
        for (auto& h : *list) {
            // During an event a removed handler can linger beside a newer one for the same
            // delegate; only the live one is changed.
            if (h->delegate == delegate && !h->removed) {
                h->priority = priority;
                needsSort_ = true;
                return;
            }
        }
    }
    fw::log("touch: setPriority(%d) for a delegate that is not registered; ignored", priority);
}

bool TouchDispatcher::isRegistered(const TouchDelegateBase* delegate) const {
    for (auto* list : {&handlers_, &pendingAdds_}) {
        for (auto& h : *list) {
            if (h->delegate == delegate && !h->removed) return true;
        }
    }
    return false;
}

void TouchDispatcher::applyPending() {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](auto& h) { return h->removed; }),
                    handlers_.end());
    for (auto& h : pendingAdds_) {
        // A handler added and removed again within the same event never enters the main list.
        if (!h->removed) {
            handlers_.push_back(std::move(h));
            needsSort_ = true;
        }
    }
    pendingAdds_.clear();
}

void TouchDispatcher::sortIfNeeded() {
    if (!needsSort_) return;
    // Targeted before standard; then lower priority numbers first; then arrival order.
    std::sort(handlers_.begin(), handlers_.end(), [](const auto& a, const auto& b) {
        // For example, targeted handlers with priorities -10 and 0 run in that order, and a
        // standard one with priority -50 still comes after both, because the kind is compared
        // before the number.
        bool at = a->targeted != nullptr, bt = b->targeted != nullptr;
        if (at != bt) return at;
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order < b->order;
    });
    needsSort_ = false;
}

void TouchDispatcher::setViewToDesign(ViewToDesign convert, ViewToDesign inverse) {
    viewToDesign_ = std::move(convert);
    designToView_ = std::move(inverse);
}

Vec2 TouchDispatcher::convertToDesign(const Vec2& viewPoint) const {
    return viewToDesign_ ? viewToDesign_(viewPoint) : viewPoint;
}

Vec2 TouchDispatcher::convertToView(const Vec2& designPoint) const {
    return designToView_ ? designToView_(designPoint) : designPoint;
}

void TouchDispatcher::handleTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    static const char* const names[] = {"began", "moved", "ended", "cancelled"};
    std::vector<Touch*> set;
    std::vector<std::unique_ptr<Touch>> finished;  // ended touches live until every callback returned
    for (const TouchPoint& p : points) {
        Vec2 design = convertToDesign(p.viewPoint);
        auto it = touches_.find(p.id);
        if (phase == TouchPhase::Began) {
            if (it != touches_.end()) {
                fw::log("touch: touch %d began while already down; the old one is cancelled", p.id);
                // The nested call delivers the cancel at the old touch's last place and takes it
                // out of the table before the new one is stored. With touch 0 down at (270, 480)
                // and begun again at (300, 500), delegates hear a cancel at (270, 480), then a
                // begin at (300, 500).
                handleTouches(TouchPhase::Cancelled, {{p.id, it->second->getLocationInView()}});
            }
            auto touch = std::make_unique<Touch>(p.id, p.viewPoint, design);
            set.push_back(touch.get());
            touches_[p.id] = std::move(touch);
            continue;
        }
        if (it == touches_.end()) {
            fw::log("touch: touch %d %s but is not down; dropped", p.id, names[static_cast<int>(phase)]);
            continue;
        }
        // An end or cancel moves the touch too, so its callbacks read the final reported place.
        it->second->moveTo(p.viewPoint, design);
        set.push_back(it->second.get());
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            finished.push_back(std::move(it->second));
            touches_.erase(it);
        }
    }
    // Whoever held a claim on a touch that is gone forgets it (also when nothing is dispatched).
    auto forgetFinished = [&] {
        // Claims are matched by address. One left behind would dangle once `finished` is
        // destroyed, and could match a later Touch allocated at the same place.
        for (auto& f : finished) {
            for (auto* list : {&handlers_, &pendingAdds_}) {
                for (auto& h : *list) {
                    h->claimed.erase(std::remove(h->claimed.begin(), h->claimed.end(), f.get()), h->claimed.end());
                }
            }
        }
    };
    // The touch table is already up to date here, so a finger lifted while dispatching is off does
    // not stay down.
    if (set.empty() || !dispatchEvents_) {
        forgetFinished();
        return;
    }

    sortIfNeeded();
    std::vector<std::shared_ptr<Handler>> handlers = handlers_;  // stable against changes in callbacks
    CallbackScope scope;  // a delegate that removes its own layer (or screen) returns into a live object
    ++dispatchDepth_;

    std::vector<Touch*> unswallowed;
    for (Touch* touch : set) {
        bool swallowed = false;
        for (auto& h : handlers) {
            if (!h->targeted || h->removed) continue;
            if (phase == TouchPhase::Began) {
                if (h->targeted->onTouchBegan(touch)) {
                    // The callback may have removed its own delegate, which cleared the claims; a
                    // removed handler takes no new one.
                    if (!h->removed) h->claimed.push_back(touch);
                    if (h->swallows) {
                        swallowed = true;
                        break;
                    }
                }
                continue;
            }
            auto claim = std::find(h->claimed.begin(), h->claimed.end(), touch);
            if (claim == h->claimed.end()) continue;
            // Erased before the callback, which may remove the delegate and clear this vector,
            // leaving the iterator invalid.
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) h->claimed.erase(claim);
            bool swallows = h->swallows;
            switch (phase) {
                case TouchPhase::Moved: h->targeted->onTouchMoved(touch); break;
                case TouchPhase::Ended: h->targeted->onTouchEnded(touch); break;
                case TouchPhase::Cancelled: h->targeted->onTouchCancelled(touch); break;
                case TouchPhase::Began: break;
            }
            // Claimants earlier in the order that do not swallow have already heard this touch;
            // handlers further down and the standard ones do not.
            if (swallows) {
                swallowed = true;
                break;
            }
        }
        if (!swallowed) unswallowed.push_back(touch);
    }

    if (!unswallowed.empty()) {
        for (auto& h : handlers) {
            if (!h->standard || h->removed) continue;
            switch (phase) {
                case TouchPhase::Began: h->standard->onTouchesBegan(unswallowed); break;
                case TouchPhase::Moved: h->standard->onTouchesMoved(unswallowed); break;
                case TouchPhase::Ended: h->standard->onTouchesEnded(unswallowed); break;
                case TouchPhase::Cancelled: h->standard->onTouchesCancelled(unswallowed); break;
            }
        }
    }

    --dispatchDepth_;
    if (dispatchDepth_ == 0) applyPending();
    forgetFinished();
}

}  // namespace fw
