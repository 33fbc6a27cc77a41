// Actions made of other actions: one after another, all at once, a number of times, forever.
#pragma once

#include <vector>

#include "actions/Action.h"
#include "core/RefPtr.h"

namespace fw {

// Runs its actions one after another. Each starts when the previous one ends, at the exact split
// of the total time, so long chains do not drift; a long frame that jumps over several of them
// finishes each in turn, and instant actions inside always run exactly once. If an inner action
// stops the sequence (a callback that stops the node's actions or removes the node), the rest of
// the sequence does not run.
class Sequence : public ActionInterval {
public:
    // Auto-released. Null entries are logged and skipped.
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    // The reverses in reverse order; nullptr (logged) if one of them has none.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    const char* getClassName() const override { return "Sequence"; }

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;  // start time of each action, seconds
    size_t next_ = 0;  // first action not finished
    bool nextStarted_ = false;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    // The reverses, the shorter ones delayed so that all of them end together.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    const char* getClassName() const override { return "Spawn"; }

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

// Runs `action` `times` times in a row (restarting it from the node's state each time).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    const char* getClassName() const override { return "Repeat"; }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned count_ = 0;
};

// Runs `action` again and again until stopped; time left over at the end of one round goes into
// the next. A zero-length action runs once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    // Instant actions repeat once per frame.
    static RepeatForever* create(FiniteTimeAction* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    const char* getClassName() const override { return "RepeatForever"; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace fw
