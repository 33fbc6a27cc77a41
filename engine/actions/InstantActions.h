// Actions that happen at one instant: show, hide, remove the node, call back into the game.
#pragma once

#include <functional>

#include "actions/Action.h"

namespace fw {

// Each happens exactly once per run, also inside sequences and spawns and when a long frame jumps
// past it. Reversing one gives the action that undoes it (Show and Hide) or a copy (the rest).

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;  // a Hide
    const char* getClassName() const override { return "Show"; }

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // a Show
    const char* getClassName() const override { return "Hide"; }

protected:
    void execute() override;
};

// Removes the node from its parent (with cleanup by default, which also stops this action's
// sequence). A node without a parent is logged and left alone.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    const char* getClassName() const override { return "RemoveSelf"; }

protected:
    void execute() override;

private:
    bool cleanup_ = true;
};

// Calls a function. The node (and the objects the callback belongs to) stay alive until it
// returns, even if it removes the node or replaces the whole scene.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    const char* getClassName() const override { return "CallFunc"; }

protected:
    void execute() override;

private:
    std::function<void()> callback_;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> callback);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    const char* getClassName() const override { return "CallFuncN"; }

protected:
    void execute() override;

private:
    std::function<void(Node*)> callback_;
};

// Calls a function with the node and a data pointer given at creation (not owned).
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> callback, void* data);
    CallFuncND* clone() const override;
    CallFuncND* reverse() const override;
    const char* getClassName() const override { return "CallFuncND"; }

protected:
    void execute() override;

private:
    std::function<void(Node*, void*)> callback_;
    void* data_ = nullptr;
};

}  // namespace fw
