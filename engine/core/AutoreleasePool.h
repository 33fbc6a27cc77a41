// The pool that holds the starting reference of auto-released objects until the end of the frame.
#pragma once

#include <cstddef>
#include <vector>

namespace fw {

class Ref;

class AutoreleasePool {
public:
    // The one pool; the director drains it once per frame.
    static AutoreleasePool& getInstance();

    // Takes over one reference of `object`.
    void addObject(Ref* object);
    // Releases every reference it holds (objects auto-released meanwhile wait for the next clear).
    void clear();
    // True when `object` has a reference in the pool.
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;  // reused between frames so a quiet frame does not allocate
};

}  // namespace fw
