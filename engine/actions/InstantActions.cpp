/*
 * Supplies the one-shot actions, each of which puts its effect in execute() and acts on target_.
 * The node must therefore still be set when execute() runs. Clones and reverses are new objects
 * made through create(), so they carry the settings but no running state.
 */
#include "actions/InstantActions.h"

#include "core/Log.h"
#include "core/Node.h"

namespace fw {

namespace {
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::execute() { target_->setVisible(true); }

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::execute() { target_->setVisible(false); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
RemoveSelf* RemoveSelf::reverse() const { return clone(); }
void RemoveSelf::execute() {
    // Tested first so that the log can still name the node, which remains untouched.
    if (!target_->getParent()) {
        log("RemoveSelf: %s %p has no parent; nothing to remove", target_->getClassName(),
            static_cast<void*>(target_));
        return;
    }
    // Kept as the last statement: with cleanup the removal can stop this action, after which
    // target_ must not be relied on.
    target_->removeFromParent(cleanup_);
}

CallFunc* CallFunc::create(std::function<void()> callback) {
    CallFunc* a = new CallFunc();
    a->callback_ = std::move(callback);
    return autoreleased(a);
}
// Copies the std::function, so values captured by value are duplicated while captured pointers and
// references still lead to the same objects.
CallFunc* CallFunc::clone() const { return create(callback_); }
CallFunc* CallFunc::reverse() const { return clone(); }
void CallFunc::execute() {
    // Calling an empty std::function would throw std::bad_function_call, so an empty callback is a
    // no-op.
    if (callback_) callback_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
    CallFuncN* a = new CallFuncN();
    a->callback_ = std::move(callback);
    return autoreleased(a);
}
CallFuncN* CallFuncN::clone() const { return create(callback_); }
CallFuncN* CallFuncN::reverse() const { return clone(); }
void CallFuncN::execute() {
    if (callback_) callback_(target_);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> callback, void* data) {
    CallFuncND* a = new CallFuncND();
    a->callback_ = std::move(callback);
    a->data_ = data;
    return autoreleased(a);
}
// The copy shares the data pointer, so the data has to outlive every copy that may still run.
CallFuncND* CallFuncND::clone() const { return create(callback_, data_); }
CallFuncND* CallFuncND::reverse() const { return clone(); }
void CallFuncND::execute() {
    if (callback_) callback_(target_, data_);
}

}  // namespace fw
