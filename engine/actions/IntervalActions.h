// Actions that change a node gradually: move, scale, rotate, fade, tint, Bézier paths and delays.
#pragma once

#include <cstdint>

#include "actions/Action.h"
#include "core/Color.h"
#include "core/Geometry.h"

namespace fw {

// Each create() returns an auto-released action; durations are seconds. "To" actions go from the
// node's value when they start to the given one; "By" actions add to it and have a reverse().
// At the end every action leaves exactly its end value.

// Relative moves add up: moves of the node made by others while it runs shift its path along.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float durationSec, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* getClassName() const override { return "MoveBy"; }

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;  // where this action last put the node
};

// Always ends exactly on its point.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float durationSec, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override;  // none: logged, nullptr
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* getClassName() const override { return "MoveTo"; }

private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float durationSec, float scale);
    static ScaleTo* create(float durationSec, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* getClassName() const override { return "ScaleTo"; }

protected:
    float endX_ = 1.0f, endY_ = 1.0f;
    float startX_ = 1.0f, startY_ = 1.0f;
};

// Multiplies the scale by the given factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float durationSec, float scale);
    static ScaleBy* create(float durationSec, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    // A factor of 0 has no reverse (logged, nullptr).
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
    const char* getClassName() const override { return "ScaleBy"; }

private:
    float byX_ = 1.0f, byY_ = 1.0f;
};

// Turns to an angle (degrees, clockwise positive) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float durationSec, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* getClassName() const override { return "RotateTo"; }

private:
    float end_ = 0.0f;
    float start_ = 0.0f;
    float diff_ = 0.0f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float durationSec, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* getClassName() const override { return "RotateBy"; }

private:
    float by_ = 0.0f;
    float start_ = 0.0f;
};

// Opacity from its value at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float durationSec, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* getClassName() const override { return "FadeTo"; }

protected:
    uint8_t from_ = 255;
    uint8_t to_ = 255;
};

// Opacity from 0 to 255, whatever it was before: a fade-in always starts from invisible.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float durationSec);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // a FadeOut
    void startWithTarget(Node* target) override;
    const char* getClassName() const override { return "FadeIn"; }
};

// Opacity from 255 to 0, whatever it was before.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float durationSec);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // a FadeIn
    void startWithTarget(Node* target) override;
    const char* getClassName() const override { return "FadeOut"; }
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float durationSec, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float durationSec, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* getClassName() const override { return "TintTo"; }

private:
    Color3B to_;
    Color3B from_;
};

// Adds signed amounts to each channel (the result is kept within 0–255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float durationSec, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* getClassName() const override { return "TintBy"; }

private:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

// A cubic Bézier path: it starts at the node's position and bends towards the two control points.
struct BezierConfig {
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
    Vec2 endPosition;
};

// Control points and end relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float durationSec, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* getClassName() const override { return "BezierBy"; }

protected:
    BezierConfig config_;  // relative to start_ while running
    Vec2 start_;
};

// Control points and end in the parent's points.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float durationSec, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override;  // none: logged, nullptr
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const char* getClassName() const override { return "BezierTo"; }

private:
    BezierConfig absolute_;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float durationSec);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;
    const char* getClassName() const override { return "DelayTime"; }
};

}  // namespace fw
