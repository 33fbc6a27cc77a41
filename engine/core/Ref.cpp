#include "core/Ref.h"

#include <vector>

#include "core/AutoreleasePool.h"
#include "core/Log.h"

namespace fw {

namespace {
int gScopeDepth = 0;
bool gFlushing = false;  // the deferred list is being emptied (no scope is open then)
// Objects whose last reference went while a scope was open; reused so a frame does not allocate.
std::vector<Ref*>& deferred() {
    static std::vector<Ref*>* list = new std::vector<Ref*>();
    return *list;
}
std::vector<Ref*>& deferredSpare() {
    static std::vector<Ref*>* list = new std::vector<Ref*>();
    return *list;
}
}  // namespace

Ref::~Ref() = default;

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
    if (referenceCount_ == 0) {
        log("Ref::release: object %p has no reference left; release ignored", static_cast<void*>(this));
        return;
    }
    if (--referenceCount_ > 0) return;
    // Still queued means the list is being emptied right now and this object is further down it
    // (revived meanwhile, then let go by an object deleted before it): the flush deletes it there.
    // Deleting it here would leave the list holding a freed object.
    if (CallbackScope::isOpen() || pendingDelete_) {
        if (!pendingDelete_) {
            pendingDelete_ = true;
            CallbackScope::defer(this);
        }
        return;
    }
    delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

CallbackScope::CallbackScope() { ++gScopeDepth; }

CallbackScope::~CallbackScope() {
    if (--gScopeDepth == 0) flush();
}

bool CallbackScope::isOpen() { return gScopeDepth > 0; }

void CallbackScope::defer(Ref* object) { deferred().push_back(object); }

void CallbackScope::flush() {
    // Deleting one object can release others; with no scope open those go at once, but a destructor
    // that opens a scope of its own may queue more, so loop until nothing is left. That inner scope
    // closing calls here again: the loop already running picks its objects up, so the inner call
    // returns rather than swap out the batch being walked.
    if (gFlushing) return;
    gFlushing = true;
    while (!deferred().empty()) {
        std::vector<Ref*>& batch = deferredSpare();
        batch.swap(deferred());
        for (Ref* object : batch) {
            object->pendingDelete_ = false;
            if (object->referenceCount_ == 0) delete object;
        }
        batch.clear();
    }
    gFlushing = false;
}

}  // namespace fw
