/*
 * Collects input events under a mutex and hands them in batches to the touch, keypad and keyboard
 * dispatchers. The push helpers fill an InputEvent and go through push(); flush() takes the whole
 * list at once and delivers it with the lock released. Order is kept across the different kinds of
 * event.
 */
#include "input/InputQueue.h"

#include "input/IMEDispatcher.h"
#include "input/KeypadDispatcher.h"
#include "input/TouchDispatcher.h"

namespace fw {

InputQueue* InputQueue::getInstance() {
    // The director delivers the queue as the first phase of every frame (Director::step).
    static InputQueue* queue = new InputQueue();
    return queue;
}

void InputQueue::push(InputEvent event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
}

size_t InputQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_.size();
}

// Drops only what is still waiting; a batch that flush() has already taken is delivered to its
// end.
void InputQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

// The phase has to be one of the Touch kinds, since flush() picks the meaning of code and
// viewPoint by kind.
void InputQueue::pushTouch(InputEvent::Kind phase, int id, const Vec2& viewPoint) {
    InputEvent e;
    e.kind = phase;
    e.code = id;
    e.viewPoint = viewPoint;
    push(std::move(e));
}

void InputQueue::pushKey(InputEvent::Kind kind, int code) {
    InputEvent e;
    e.kind = kind;
    e.code = code;
    push(std::move(e));
}

void InputQueue::pushText(const std::string& text) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = text;
    push(std::move(e));
}

void InputQueue::pushRemoteKey(int key, bool pressed) {
    InputEvent e;
    e.kind = InputEvent::Kind::RemoteKey;
    e.code = key;
    e.pressed = pressed;
    push(std::move(e));
}

void InputQueue::flush() {
    std::vector<InputEvent> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (events_.empty()) return;
        // Swapping lets the lock go before any callback runs. A callback that pushes input would
        // otherwise block on the mutex its own thread holds; now its event lands in the emptied
        // list.
        batch.swap(events_);
    }
    auto* touches = TouchDispatcher::getInstance();
    auto* keys = KeypadDispatcher::getInstance();
    auto* ime = IMEDispatcher::getInstance();
    using K = InputEvent::Kind;
    for (const InputEvent& e : batch) {
        switch (e.kind) {
            case K::TouchBegan: touches->handleTouch(TouchPhase::Began, e.code, e.viewPoint); break;
            case K::TouchMoved: touches->handleTouch(TouchPhase::Moved, e.code, e.viewPoint); break;
            case K::TouchEnded: touches->handleTouch(TouchPhase::Ended, e.code, e.viewPoint); break;
            case K::TouchCancelled: touches->handleTouch(TouchPhase::Cancelled, e.code, e.viewPoint); break;
            case K::Back: keys->dispatchBack(); break;
            case K::Menu: keys->dispatchMenu(); break;
            case K::KeyDown: keys->dispatchKeyDown(e.code); break;
            case K::KeyUp: keys->dispatchKeyUp(e.code); break;
            case K::RemoteKey: keys->dispatchRemoteKey(e.code, e.pressed); break;
            case K::Text: ime->dispatchInsertText(e.text); break;
            case K::DeleteBackward: ime->dispatchDeleteBackward(); break;
            case K::Backspace:
                // Decided at delivery, not when the key was pushed, so an earlier event in the
                // same batch that attaches or detaches a field counts.
                if (ime->hasAttachedDelegate()) {
                    ime->dispatchDeleteBackward();
                } else {
                    keys->dispatchBack();
                }
                break;
        }
    }
}

}  // namespace fw
