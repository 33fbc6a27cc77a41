// A replayable input script (`tidepool --script FILE`): one timed action per line, e.g.
//   at 120 down 270 480     touch 0 goes down at window pixel (270, 480), origin top-left
//   at 125 move 300 480     … moves
//   at 130 up 300 480       … lifts
//   at 200 key down 3       keypad code 3 down (key up N: up)
//   at 205 remote down 5    the host's remote key 5 pressed (remote up N: released)
//   at 210 back             the Back key (menu: the Menu key)
//   at 220 text Ann         types "Ann" into the attached text field (the rest of the line)
//   at 225 backspace        one backspace (Back when no field has the keyboard)
//   at 300 screenshot shots/menu.png   writes frame 300 as PNG once it is drawn
//   at 310 window resize 720 1280      handed to the window the run has (the launcher checks
//                                      and runs its words: resize, keys, focus, controller)
//   at 320 wait 30 shows GameOver      holds the script until the launcher finds the words true
//                                      (30 s of real time at most); every later line moves on
//                                      by the frames it held
//   at 400 quit                        the run ends after this frame, as when the window closes
// Blank lines and lines starting with '#' are ignored. Frame numbers never go down.
#pragma once

#include <string>
#include <vector>

#include "core/Geometry.h"

namespace fw {

struct ScriptAction {
    enum class Kind {
        Down,
        Move,
        Up,
        KeyDown,
        KeyUp,
        RemoteDown,
        RemoteUp,
        Back,
        Menu,
        Text,
        Backspace,
        Screenshot,
        Window,
        Wait,
        Quit
    };
    Kind kind = Kind::Back;
    long frame = 0;
    int line = 0;
    Vec2 viewPoint;      // touches: window pixels, origin top-left
    int code = 0;        // key code, remote key, or a wait's most seconds
    std::string text;    // text, the screenshot path, the window action's words, or what a wait waits for
};

class InputScript {
public:
    // The largest script file read; a script is typed by hand or written by a test, never this big.
    static constexpr size_t kMostBytes = 16u << 20;
    // The last frame a run can reach (the most --frames allows); a later one is a mistake.
    static constexpr long kLastFrame = 100000000;
    // The longest a wait may last, in seconds of real time.
    static constexpr int kLongestWait = 3600;

    // Parses a whole script. On the first bad line returns false and sets `error` to
    // "NAME:LINE: what is wrong"; `out` is then left empty.
    static bool parse(const std::string& text, const std::string& name, InputScript& out, std::string& error);
    // Reads and parses a file. A missing file, anything but a regular file (a directory, a device,
    // a pipe), a file above kMostBytes and a screenshot line whose folder does not exist are errors
    // too ("NAME: what is wrong", or "NAME:LINE: ..." for a line).
    static bool load(const std::string& path, InputScript& out, std::string& error);

    const std::vector<ScriptAction>& actions() const { return actions_; }
    // The frame of the last action (0 for an empty script).
    long lastFrame() const { return actions_.empty() ? 0 : actions_.back().frame; }

    // Queues the input actions of run frame `frame` on the InputQueue (touch 0 is the mouse) and
    // returns the screenshot paths asked for at this frame. Frames must be played in increasing
    // order. A line's frame is its run frame plus the frames earlier waits held the script; at a
    // wait line play() stops, and plays nothing more until endWait().
    std::vector<std::string> play(long frame);
    // The window actions play() met since the last call, in file order.
    std::vector<std::string> takeWindowActions();

    // The wait line play() stopped at, or null.
    const ScriptAction* waitingOn() const { return waiting_ ? &actions_[next_ - 1] : nullptr; }
    // The wait is over at run frame `frame`: the lines after it play from this frame on, as far
    // behind their own frame numbers as the script was held.
    void endWait(long frame);
    // Frames the script has been held by waits that are over.
    long heldFrames() const { return held_; }
    // A quit line has been played.
    bool quitAsked() const { return quit_; }
    // Every line has been played (a wait still open counts as not played).
    bool finished() const { return next_ >= actions_.size() && !waiting_; }

private:
    std::vector<ScriptAction> actions_;
    std::vector<std::string> windowActions_;
    size_t next_ = 0;
    long held_ = 0;
    bool waiting_ = false;
    long waitFrom_ = 0;  // the run frame at which the open wait was reached
    bool quit_ = false;
};

}  // namespace fw
