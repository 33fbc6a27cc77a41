// One finger (or the mouse) on the screen: where it is now, where it was last, where it started —
// in design points (origin bottom-left) and in window pixels (origin top-left, as the device reports).
#pragma once

#include "core/Geometry.h"

namespace fw {

class Touch {
public:
    Touch() = default;
    Touch(int id, const Vec2& viewPoint, const Vec2& designPoint)
        : id_(id), view_(viewPoint), previousView_(viewPoint), startView_(viewPoint), point_(designPoint),
          previousPoint_(designPoint), startPoint_(designPoint) {}

    int getId() const { return id_; }
    // Design points, origin bottom-left.
    Vec2 getLocation() const { return point_; }
    Vec2 getPreviousLocation() const { return previousPoint_; }
    Vec2 getStartLocation() const { return startPoint_; }
    // Movement since the previous report, design points.
    Vec2 getDelta() const { return point_ - previousPoint_; }
    // Window pixels, origin top-left.
    Vec2 getLocationInView() const { return view_; }
    Vec2 getPreviousLocationInView() const { return previousView_; }
    Vec2 getStartLocationInView() const { return startView_; }

    // Moves the touch (the dispatcher calls this); the old place becomes the previous one.
    void moveTo(const Vec2& viewPoint, const Vec2& designPoint) {
        previousView_ = view_;
        previousPoint_ = point_;
        view_ = viewPoint;
        point_ = designPoint;
    }

private:
    int id_ = 0;
    Vec2 view_, previousView_, startView_;
    Vec2 point_, previousPoint_, startPoint_;
};

}  // namespace fw
