// Intrusive reference counting: the ownership model of every framework object (nodes, actions, …).
#pragma once

namespace fw {

// A reference-counted object. It starts with one reference owned by its creator; `release()` of the
// last reference deletes it. `create()` factories hand out auto-released objects: the reference they
// start with belongs to the autorelease pool, which gives it up at the end of the frame, so whoever
// wants to keep the object must `retain()` it (a parent retains its children).
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Adds one reference.
    void retain();
    // Drops one reference; the last one deletes the object (deferred while a CallbackScope is open).
    // Releasing an object that has no reference left is logged and ignored.
    void release();
    // Hands one reference to the autorelease pool, which releases it when the director drains the
    // pool at the end of the frame. Returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    friend class CallbackScope;
    unsigned referenceCount_ = 1;
    bool pendingDelete_ = false;  // queued for deletion at the end of the outermost CallbackScope
};

// Whatever runs a callback (timers, actions, touch and key dispatch, menu items) opens one of these
// around the call. While any scope is open, an object whose last reference goes is not deleted at
// once but when the outermost scope closes, so the callback's own object, its node and even its whole
// scene stay valid until the callback has returned — callbacks may remove them freely. An object
// retained again before then (removed and re-added elsewhere) simply survives.
class CallbackScope {
public:
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

    // True while at least one scope is open.
    static bool isOpen();

private:
    friend class Ref;
    static void defer(Ref* object);
    static void flush();
};

}  // namespace fw
