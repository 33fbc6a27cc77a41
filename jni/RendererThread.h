// The thread rule of the native entry points. The host calls the library on its renderer's thread
// (the one that reported the surface and steps the frames); a host bug that calls from another
// thread must not become a crash. Input entry points queue their events (the input queue is safe
// to fill from any thread); every other entry point goes through runOrPost.
#pragma once

#include <functional>

namespace renderer_thread {

// The calling thread becomes the renderer's thread: the surface was reported on it (a context
// recreated after a loss may come with a new thread). Posted calls run at the start of each frame.
void adopt();

// True on the renderer's thread, and before any surface was reported (no frame runs yet).
bool isCurrent();

// Logs, the first time only for `entry`, that it was called off the renderer's thread and what
// becomes of the call (`what`).
void noteOffThread(const char* entry, const char* what);

// On the renderer's thread runs `call` at once and returns true. From another thread logs once for
// `entry` and posts `call` to the start of the next frame, where every posted call runs once, in
// the order posted; returns false.
bool runOrPost(const char* entry, std::function<void()> call);

}  // namespace renderer_thread
