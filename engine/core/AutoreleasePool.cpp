#include "core/AutoreleasePool.h"

#include <algorithm>

#include "core/Ref.h"

namespace fw {

AutoreleasePool& AutoreleasePool::getInstance() {
    // Never destroyed: objects may still be released while static objects are torn down at exit.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
    draining_.swap(objects_);
    for (Ref* object : draining_) object->release();
    draining_.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace fw
