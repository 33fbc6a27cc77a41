/*
 * Keeps callbacks in registration order and, on a post, calls those with a matching name before
 * returning to the poster. A post works from handles, so it copes with callbacks that change the
 * list.
 */
#include "core/NotificationCenter.h"

#include <algorithm>

namespace fw {

NotificationCenter* NotificationCenter::getInstance() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

int NotificationCenter::addObserver(const std::string& name, Observer observer) {
    // Handles start at 1, so 0 never names an entry.
    if (!observer) return 0;
    int handle = nextHandle_++;
    entries_.push_back(Entry{handle, name, std::move(observer)});
    return handle;
}

void NotificationCenter::removeObserver(int handle) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [handle](const Entry& e) { return e.handle == handle; }),
                   entries_.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Handles, not entries, are collected: an observer may add or remove observers while it runs.
    std::vector<int> handles;
    for (const Entry& e : entries_) {
        if (e.name == name) handles.push_back(e.handle);
    }
    for (int handle : handles) {
        // Looked up afresh each time: if observer 1 removes 2, 2 is skipped.
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [handle](const Entry& e) { return e.handle == handle; });
        if (it == entries_.end()) continue;
        Observer observer = it->observer;  // a copy: the entry may go while it runs
        observer(object);
    }
}

size_t NotificationCenter::getObserverCount(const std::string& name) const {
    return size_t(
        std::count_if(entries_.begin(), entries_.end(), [&name](const Entry& e) { return e.name == name; }));
}

}  // namespace fw
