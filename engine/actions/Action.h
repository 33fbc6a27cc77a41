// Base classes of actions: small objects that change a node over time, stepped by the ActionManager.
#pragma once

#include "core/Ref.h"

namespace fw {

class Node;

// An action's whole behaviour is update(t) with t from 0 to 1; step(dt) turns game time into t.
// An action runs on one node at a time: startWithTarget() binds it, stop() unbinds it.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Binds the action to `target` and resets its progress (called when it starts or restarts).
    virtual void startWithTarget(Node* target);
    // Unbinds the action; called when it ends or is stopped.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by `dt` seconds of game time.
    virtual void step(float dt);
    // Applies progress `t` in [0, 1].
    virtual void update(float t);
    // A fresh copy, not started, auto-released. Actions that cannot be copied return nullptr (logged).
    virtual Action* clone() const;
    // The action that undoes this one, not started, auto-released; nullptr (logged) where none is
    // defined.
    virtual Action* reverse() const;
    // For scene dumps and log lines.
    virtual const char* getClassName() const { return "Action"; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    ~Action() override = default;

    Node* target_ = nullptr;  // not retained: the action manager keeps the pair alive while it steps

private:
    int tag_ = kInvalidTag;
};

// An action with a known duration (seconds; 0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* getClassName() const override { return "FiniteTimeAction"; }

protected:
    FiniteTimeAction() = default;
    float duration_ = 0.0f;
};

// An action spread over its duration: step() accumulates elapsed time and calls update(elapsed /
// duration). A zero duration is done on its first step, with update(1).
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override;
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Seconds since the action started (may pass the duration on the last step).
    double getElapsed() const { return elapsed_; }
    const char* getClassName() const override { return "ActionInterval"; }

protected:
    ActionInterval() = default;
    // Sets the duration; a negative or non-finite one is logged and becomes 0.
    void initWithDuration(float durationSec);

private:
    double elapsed_ = 0.0;
    bool started_ = false;
};

// An action that happens at one instant: its first step applies update(1) and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override;
    ActionInstant* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void update(float t) override;
    const char* getClassName() const override { return "ActionInstant"; }

protected:
    ActionInstant() = default;
    // What the action does; called exactly once per start, however it is reached.
    virtual void execute() = 0;

private:
    bool done_ = false;
};

}  // namespace fw
