#include "RendererThread.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Director.h"
#include "core/Log.h"

namespace renderer_thread {

namespace {

std::mutex g_mutex;
std::thread::id g_renderer;  // guarded by g_mutex; empty until the first surface
std::atomic<bool> g_known{false};
std::vector<std::function<void()>> g_posted;  // guarded by g_mutex
std::set<std::string> g_noted;                // guarded by g_mutex

// The start of each frame, on the renderer's thread: the calls posted since the last one, in order.
// Calls posted while they run wait for the next frame.
void runPosted(float) {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        batch.swap(g_posted);
    }
    for (std::function<void()>& call : batch) call();
}

}  // namespace

void adopt() {
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        first = !g_known.load();
        g_renderer = std::this_thread::get_id();
        g_known = true;
    }
    if (first) fw::Director::getInstance().addFrameStartCallback(runPosted);
}

bool isCurrent() {
    if (!g_known.load()) return true;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_renderer == std::this_thread::get_id();
}

void noteOffThread(const char* entry, const char* what) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_noted.insert(entry).second) return;
    }
    // A log line is written whole (stderr, logcat) from any thread.
    fw::log("native entry %s called off the renderer's thread: %s (logged once)", entry, what);
}

bool runOrPost(const char* entry, std::function<void()> call) {
    if (isCurrent()) {
        call();
        return true;
    }
    noteOffThread(entry, "posted to the start of the next frame");
    std::lock_guard<std::mutex> lock(g_mutex);
    g_posted.push_back(std::move(call));
    return false;
}

}  // namespace renderer_thread
