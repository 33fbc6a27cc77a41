/*
 * Drains SDL's event queue on each call and turns what it finds into entries of the shared input
 * queue: touches, remote keys 1 to 5, typed text and a few single keys. The window looks at each
 * event first, and what it claims goes no further. Keyboard, d-pad and left stick all end in the
 * same five remote keys, sent as separate presses and releases, while Back and Menu are queued on
 * the press alone. Open controllers, stick states and the mouse button live in statics that
 * outlast a call, so a press read in one call can be matched by a release in a later one.
 */
#include "DesktopInput.h"

#include <SDL.h>

#include <cstdlib>
#include <map>

#include "DesktopWindow.h"
#include "GameHooks.h"
#include "core/Log.h"
#include "input/IMEDispatcher.h"
#include "input/InputQueue.h"

namespace {

// The remote's keys: 1 left, 2 right, 3 up, 4 down, 5 select.
int remoteKeyFor(SDL_Keycode key) {
    // 0 stands for "not a remote key", and callers use the result directly as a condition, so no
    // real key may be numbered 0.
    switch (key) {
        case SDLK_LEFT: return 1;
        case SDLK_RIGHT: return 2;
        case SDLK_UP: return 3;
        case SDLK_DOWN: return 4;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: return 5;
        default: return 0;
    }
}

int remoteKeyForButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 1;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 2;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return 3;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 4;
        case SDL_CONTROLLER_BUTTON_A: return 5;
        default: return 0;
    }
}

// The left stick acts as the d-pad: past this much it presses, back under the lower mark it lets go.
constexpr int kStickPress = 16000, kStickRelease = 8000;

// The remote keys one controller's left stick is holding down. Each axis has its own, so a
// diagonal push can hold two at once, such as 2 and 4, and each is released separately.
struct Stick {
    int heldX = 0;  // remote key held by the x axis, 0 for none
    int heldY = 0;
};

// Keyed by SDL's instance id, which a controller keeps while it is plugged in. Each entry owns one
// open handle, closed when the controller is removed.
std::map<SDL_JoystickID, SDL_GameController*>& controllers() {
    static std::map<SDL_JoystickID, SDL_GameController*> open;
    return open;
}
// An entry appears at a controller's first stick movement, with both axes holding nothing.
std::map<SDL_JoystickID, Stick>& sticks() {
    static std::map<SDL_JoystickID, Stick> all;
    return all;
}

// Does its work on the first call only. The flag is set before the attempt, so a failure is logged
// once and not retried every time events are read.
void startControllers() {
    static bool started = false;
    if (started) return;
    started = true;
    // Controllers already plugged in arrive as "added" events like the ones plugged in later.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        fw::log("tidepool: no game controllers: %s", SDL_GetError());
    }
}

// Turns an axis position into key presses with two thresholds, so a stick trembling near one mark
// doesn't send a stream of presses. On the x axis, 17000 presses key 2, 12000 changes nothing, and
// 7000 releases it. SDL's y axis grows downwards, so negative values mean up (3) and positive ones
// down (4).
void stickAxis(SDL_JoystickID id, int axis, int value, fw::InputQueue* input) {
    Stick& stick = sticks()[id];
    int& held = axis == SDL_CONTROLLER_AXIS_LEFTX ? stick.heldX : stick.heldY;
    const int wanted = value <= -kStickPress ? (axis == SDL_CONTROLLER_AXIS_LEFTX ? 1 : 3)
                       : value >= kStickPress ? (axis == SDL_CONTROLLER_AXIS_LEFTX ? 2 : 4)
                                              : 0;
    if (wanted == 0 && std::abs(value) >= kStickRelease) return;  // between the marks: no change
    if (wanted == held) return;
    // Release before press: a stick flung from full left to full right between two events sends 1
    // up, then 2 down, and the two are not held together.
    if (held) input->pushRemoteKey(held, false);
    if (wanted) input->pushRemoteKey(wanted, true);
    held = wanted;
}

// The left button is touch 0 while it is held; a motion without it is no touch.
bool mouseDown = false;

// Keeps touch 0 well formed: a began comes first, moves follow only while the button is down, and
// an ended is sent only if a began was. Positions are passed on in window points, as SDL reports
// them.
void mouseEvent(const SDL_Event& e, fw::InputQueue* input) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                mouseDown = true;
                input->pushTouch(fw::InputEvent::Kind::TouchBegan, 0,
                                 fw::Vec2(float(e.button.x), float(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown) {
                input->pushTouch(fw::InputEvent::Kind::TouchMoved, 0,
                                 fw::Vec2(float(e.motion.x), float(e.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                input->pushTouch(fw::InputEvent::Kind::TouchEnded, 0,
                                 fw::Vec2(float(e.button.x), float(e.button.y)));
            }
            break;
        default:
            break;
    }
}

// Leaves out the release of keys that keyDown treats as text: Space and Enter while typing, and
// Space with tv set. Both methods must agree on these cases, or the game would see a release
// without its press.
void keyUp(const SDL_KeyboardEvent& event, bool tv, fw::InputQueue* input) {
    const SDL_Keycode key = event.keysym.sym;
    // Space is a letter while a text field has the keyboard; on TV boxes it is nothing.
    const bool typing = fw::IMEDispatcher::getInstance()->hasAttachedDelegate();
    if (remoteKeyFor(key) && !(key == SDLK_SPACE && (typing || tv)) && !(typing && remoteKeyFor(key) == 5)) {
        input->pushRemoteKey(remoteKeyFor(key), false);
    }
}

// The order of the branches matters. Enter is also remote key 5, so the typing case has to be
// tested before the remote one, or Enter would select instead of ending the text.
void keyDown(const SDL_KeyboardEvent& event, bool tv, fw::InputQueue* input) {
    const SDL_Keycode key = event.keysym.sym;
    const bool typing = fw::IMEDispatcher::getInstance()->hasAttachedDelegate();
    const int remote = remoteKeyFor(key);
    // Held arrows repeat (the cursor jumps on); nothing else does.
    if (event.repeat && !(remote >= 1 && remote <= 4)) return;
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && typing) {
        input->pushText("\n");  // Enter closes the text field's keyboard
    } else if (remote && !(key == SDLK_SPACE && (typing || tv))) {
        input->pushRemoteKey(remote, true);
    } else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        input->pushKey(fw::InputEvent::Kind::Back);
    } else if (key == SDLK_BACKSPACE) {
        input->pushKey(fw::InputEvent::Kind::Backspace);
    } else if (key == SDLK_MENU || key == SDLK_F1) {
        input->pushKey(fw::InputEvent::Kind::Menu);
    } else if ((key == SDLK_p || key == SDLK_h) && !typing) {
        // While a text field is attached these are ordinary letters, which arrive through
        // SDL_TEXTINPUT instead.
        pressGameKey(key == SDLK_p ? GameKey::Pause : GameKey::Hint);
    }
}

// An added event carries a device index, a removed one an instance id. The index is only good for
// opening, so the id is read from the opened controller and used as the key from then on.
void controllerAdded(int deviceIndex) {
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (!controllers().count(id)) {
            controllers()[id] = pad;
            fw::log("tidepool: game controller \"%s\" plugged in", SDL_GameControllerName(pad));
        } else {
            SDL_GameControllerClose(pad);  // already open: this only dropped the extra reference
        }
    }
}

void controllerRemoved(SDL_JoystickID id, fw::InputQueue* input) {
    auto it = controllers().find(id);
    if (it != controllers().end()) {
        // The name is read before closing, since the handle can't be used afterwards.
        fw::log("tidepool: game controller \"%s\" pulled out", SDL_GameControllerName(it->second));
        SDL_GameControllerClose(it->second);
        controllers().erase(it);
        // Whatever it held is let go.
        Stick stick = sticks()[id];
        if (stick.heldX) input->pushRemoteKey(stick.heldX, false);
        if (stick.heldY) input->pushRemoteKey(stick.heldY, false);
        sticks().erase(id);
    }
}

// Remote buttons pass on both press and release; the others act on the press and ignore the
// release.
void controllerButton(const SDL_ControllerButtonEvent& event, fw::InputQueue* input) {
    const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
    if (int remote = remoteKeyForButton(event.button)) {
        input->pushRemoteKey(remote, down);
    } else if (down && event.button == SDL_CONTROLLER_BUTTON_B) {
        input->pushKey(fw::InputEvent::Kind::Back);
    } else if (down && event.button == SDL_CONTROLLER_BUTTON_START) {
        pressGameKey(GameKey::Pause);
    } else if (down && event.button == SDL_CONTROLLER_BUTTON_BACK) {
        input->pushKey(fw::InputEvent::Kind::Menu);
    }
}

}  // namespace

// Call it once per frame or so: the loop runs until SDL has nothing waiting.
bool pumpDesktopEvents(fw::Application& app, DesktopWindow& window, bool tv) {
    startControllers();
    fw::InputQueue* input = fw::InputQueue::getInstance();
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        // Fullscreen shortcuts and window events stop here, so Alt+Enter doesn't also press the
        // remote's select key.
        if (window.handleEvent(e, app)) continue;
        switch (e.type) {
            case SDL_QUIT:
                // Only noted: the events still waiting are handled before the caller learns of it.
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONUP:
                mouseEvent(e, input);
                break;
            case SDL_KEYUP:
                keyUp(e.key, tv, input);
                break;
            case SDL_KEYDOWN:
                keyDown(e.key, tv, input);
                break;
            case SDL_TEXTINPUT:
                input->pushText(e.text.text);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                controllerAdded(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                controllerRemoved(e.cdevice.which, input);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                controllerButton(e.cbutton, input);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                    stickAxis(e.caxis.which, e.caxis.axis, e.caxis.value, input);
                }
                break;
            default:
                break;
        }
    }
    return open;
}
