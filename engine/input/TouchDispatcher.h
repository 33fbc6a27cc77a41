// Routes touches to delegates. Targeted delegates are asked first, in priority order (lower number
// first; equal priorities in the order they were added); a delegate that claims a touch and
// swallows keeps it from everything below. Standard delegates then get what is left, as sets.
// Delegates may be added or removed from inside any callback: a removed delegate hears nothing
// more, an added one takes part from the next touch event.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/Geometry.h"
#include "input/Touch.h"
#include "input/TouchDelegate.h"

namespace fw {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One reported touch: its id and where it is in window pixels (origin top-left).
struct TouchPoint {
    int id = 0;
    Vec2 viewPoint;
};

class TouchDispatcher {
public:
    static TouchDispatcher* getInstance();

    // Targeted delegate with `priority`; `swallows` keeps a claimed touch from lower delegates.
    // Adding one already registered only changes nothing (logged).
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallows);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    // Removes a delegate of either kind (its claimed touches are forgotten). Unknown ones: ignored.
    void removeDelegate(TouchDelegateBase* delegate);
    void removeAllDelegates();
    // Changes the priority of a registered delegate (re-sorted on the next event).
    void setPriority(int priority, TouchDelegateBase* delegate);
    bool isRegistered(const TouchDelegateBase* delegate) const;

    // Off: every touch event is dropped (on at start).
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    // How a window pixel becomes a design point, and back (the platform's view sets them; a bot that
    // touches the screen like a player uses the way back). Default: unchanged.
    using ViewToDesign = std::function<Vec2(const Vec2& viewPoint)>;
    void setViewToDesign(ViewToDesign convert, ViewToDesign inverse = {});
    Vec2 convertToDesign(const Vec2& viewPoint) const;
    Vec2 convertToView(const Vec2& designPoint) const;

    // Delivers touches now. Began with an id already down restarts that touch (logged); moves and
    // ends of ids that are not down are logged and dropped.
    void handleTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void handleTouch(TouchPhase phase, int id, const Vec2& viewPoint) { handleTouches(phase, {{id, viewPoint}}); }

    // Touches currently down.
    size_t activeTouchCount() const { return touches_.size(); }

private:
    struct Handler {
        TouchDelegateBase* delegate = nullptr;
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        int priority = 0;
        bool swallows = false;
        long order = 0;
        bool removed = false;
        std::vector<Touch*> claimed;
    };

    TouchDispatcher() = default;
    void add(std::shared_ptr<Handler> handler);
    void sortIfNeeded();
    void applyPending();
    std::vector<std::shared_ptr<Handler>> snapshot() const;

    std::vector<std::shared_ptr<Handler>> handlers_;
    std::vector<std::shared_ptr<Handler>> pendingAdds_;
    bool needsSort_ = false;
    int dispatchDepth_ = 0;
    long nextOrder_ = 0;
    bool dispatchEvents_ = true;
    ViewToDesign viewToDesign_;
    ViewToDesign designToView_;
    std::map<int, std::unique_ptr<Touch>> touches_;
};

}  // namespace fw
