/*
 * Turns script words into calls on one SDL virtual joystick. "add" must come first, since button
 * and axis words are ignored without an open joystick. A press is put down at once and queued, and
 * tick() counts the queue down to let it go.
 */
#include "VirtualPad.h"

#include <SDL.h>

#include <cstdlib>

#include "core/Log.h"

VirtualPad::~VirtualPad() {
    // The joystick is closed before its device is detached.
    if (joystick_) SDL_JoystickClose(joystick_);
    if (deviceIndex_ >= 0) SDL_JoystickDetachVirtual(deviceIndex_);
}

void VirtualPad::run(const std::vector<std::string>& w) {
    if (w.size() == 2 && w[1] == "add") {
        // A second "add" while the pad is open changes nothing.
        if (joystick_) return;
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        deviceIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
        joystick_ = deviceIndex_ >= 0 ? SDL_JoystickOpen(deviceIndex_) : nullptr;
        if (!joystick_) fw::log("tidepool: no virtual controller: %s", SDL_GetError());
        return;
    }
    if (w.size() == 2 && w[1] == "remove") {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (deviceIndex_ >= 0) SDL_JoystickDetachVirtual(deviceIndex_);
        joystick_ = nullptr;
        deviceIndex_ = -1;
        // Releases still waiting belong to the pad just removed; kept, they would act on the next
        // one added.
        releases_.clear();
        return;
    }
    if (!joystick_) {
        fw::log("tidepool: \"pad %s\" before \"pad add\"; ignored", w[1].c_str());
        return;
    }
    if (w.size() == 4 && w[1] == "axis") {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_GameControllerGetAxisFromString(w[2].c_str()),
                                   Sint16(std::strtol(w[3].c_str(), nullptr, 10)));
        return;
    }
    const int button = SDL_GameControllerGetButtonFromString(w[1].c_str());
    if (w[2] != "up") SDL_JoystickSetVirtualButton(joystick_, button, 1);
    if (w[2] == "up") SDL_JoystickSetVirtualButton(joystick_, button, 0);
    // The first tick() takes the count from 2 to 1, the second to 0, which releases the button.
    if (w[2] == "press") releases_.push_back({button, 2});
}

void VirtualPad::tick() {
    // The index advances only when nothing was erased, because erasing moves the next entry into
    // the same place.
    for (size_t i = 0; i < releases_.size();) {
        if (--releases_[i].framesLeft <= 0) {
            if (joystick_) SDL_JoystickSetVirtualButton(joystick_, releases_[i].button, 0);
            releases_.erase(releases_.begin() + long(i));
        } else {
            ++i;
        }
    }
}
