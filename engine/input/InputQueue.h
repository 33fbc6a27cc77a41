// Input that arrives between frames (window events, the host, a replayed script) waits here and is
// delivered in arrival order at the start of the next frame, before timers and actions run.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/Geometry.h"

namespace fw {

struct InputEvent {
    enum class Kind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        Back,
        Menu,
        KeyDown,       // code
        KeyUp,         // code
        RemoteKey,     // code = the host's remote key, pressed
        Text,          // text, for the attached text field
        DeleteBackward,
        Backspace,     // deletes in the attached text field, or is Back when none has the keyboard
    };
    Kind kind = Kind::Back;
    int code = 0;          // touch id, key code or remote key
    Vec2 viewPoint;        // touches: window pixels, origin top-left
    bool pressed = true;   // remote keys
    std::string text;
};

// Safe to fill from any thread (the host may deliver input from its own threads); flushed on the
// thread that steps the frames.
class InputQueue {
public:
    static InputQueue* getInstance();

    void push(InputEvent event);
    void pushTouch(InputEvent::Kind phase, int id, const Vec2& viewPoint);
    void pushKey(InputEvent::Kind kind, int code = 0);
    void pushText(const std::string& text);
    void pushRemoteKey(int key, bool pressed);

    // Delivers every queued event to the touch, keypad and keyboard dispatchers, in order. Events
    // queued by a callback wait for the next flush.
    void flush();
    size_t size() const;
    void clear();

private:
    InputQueue() = default;
    mutable std::mutex mutex_;
    std::vector<InputEvent> events_;  // guarded by mutex_
};

}  // namespace fw
