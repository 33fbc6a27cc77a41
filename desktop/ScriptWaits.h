// What a script's wait lines can wait for ("at N wait SECONDS WHAT"): a screen's state the launcher
// reads at the start of each frame, so a script follows the game instead of guessing how many
// frames a screen or the window system takes.
//   shows NAME    a node on show (visible, as are all its parents) of class NAME or drawing the
//                 sprite frame NAME: "shows GameOver", "shows btn_resume.png"
//   hides NAME    no node on show is NAME
//   says TEXT     a label on show reads TEXT (one word): "says 1900"
//   window W H    the window (headless: the surface) is W × H pixels
#pragma once

#include <string>

#include "core/Geometry.h"

namespace fw {
class Node;
}

// False, with `error` saying what is expected, when `words` name nothing to wait for.
bool checkScriptWait(const std::string& words, std::string& error);

// Whether `words` (checked already) hold for the scene under `root` (null: no scene) drawn into a
// window of `pixels`.
bool scriptWaitHolds(const std::string& words, const fw::Node* root, const fw::Size& pixels);
