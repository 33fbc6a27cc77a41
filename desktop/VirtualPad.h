// A game controller made in software (SDL's virtual joystick), for scripted runs: it is plugged
// in, pressed and pulled out through SDL itself, so the game sees exactly what a real one sends.
#pragma once

#include <string>
#include <vector>

struct _SDL_Joystick;

class VirtualPad {
public:
    ~VirtualPad();
    // Checked script words after "pad": add | remove | BUTTON press|down|up | axis AXIS VALUE.
    void run(const std::vector<std::string>& words);
    // Once a frame: a pressed button is let go two frames later (SDL reports the state it reads
    // each frame, so a press and release in one frame would never be seen).
    void tick();

private:
    _SDL_Joystick* joystick_ = nullptr;
    int deviceIndex_ = -1;
    struct Release {
        int button;
        int framesLeft;
    };
    std::vector<Release> releases_;
};
