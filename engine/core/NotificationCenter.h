// Named process-wide notifications ("event_come_to_foreground" after the GL context came back):
// whoever must react registers a callback under the name; the poster does not know who listens.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fw {

class Ref;

class NotificationCenter {
public:
    using Observer = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    // Calls `observer` for every later post of `name`; returns a handle for removeObserver.
    int addObserver(const std::string& name, Observer observer);
    // Unknown handles are ignored. Safe from inside an observer.
    void removeObserver(int handle);
    // Calls every observer of `name` registered before the post, oldest first; `object` may be null.
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t getObserverCount(const std::string& name) const;

private:
    struct Entry {
        int handle;
        std::string name;
        Observer observer;
    };
    NotificationCenter() = default;
    std::vector<Entry> entries_;
    int nextHandle_ = 1;
};

}  // namespace fw
