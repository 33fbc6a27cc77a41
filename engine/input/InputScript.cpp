/*
 * Reads a script of timed input actions and replays it into the InputQueue. load() reads the file,
 * has parse() turn each line into a ScriptAction and then checks the screenshot folders. play()
 * carries out the actions due at a frame: input goes to the queue, screenshot paths are returned,
 * and window actions are set aside for takeWindowActions(). A wait halts play() until endWait(),
 * which shifts the remaining actions by the frames spent waiting.
 */
#include "input/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "input/InputQueue.h"

namespace fw {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Accepts a string only if all of it is a decimal number: "12x" stops at the x and fails. errno is
// cleared first because strtol sets it on overflow but does not reset it. On failure `out` keeps
// its value.
bool toLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool toFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // strtof also reads "inf" and "nan", so finiteness needs its own check.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The rest of `line` after the first `count` words, trimmed.
std::string restAfterWords(const std::string& line, int count) {
    // Works on the raw line rather than on words() so that inner spacing survives: with count 3,
    // "at 5 text a  b " gives "a  b" with both spaces.
    size_t i = 0;
    for (int k = 0; k < count; ++k) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t end = line.size();
    while (end > i && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
    return line.substr(i, end - i);
}

}  // namespace

bool InputScript::parse(const std::string& text, const std::string& name, InputScript& out, std::string& error) {
    // Emptied first and filled only after the last line has passed, so a failed parse leaves no
    // partial script behind.
    out = InputScript();
    std::vector<ScriptAction> actions;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    long lastFrame = 0;
    bool touchDown = false;
    // Returns false so that a caller can report and leave in one statement. It captures by
    // reference, so the message carries the current line and its number.
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(lineNumber) + ": " + what + " (line: \"" + line + "\")";
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline removes only the newline, so a file with CRLF line ends would keep the carriage
        // return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = words(line);
        // words() yields no empty word, so w[0][0] exists. Only a # at the start makes a comment;
        // later in a line it is ordinary text.
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] != "at") return fail("a line must start with \"at FRAME\"");
        ScriptAction a;
        a.line = lineNumber;
        if (w.size() < 3) return fail("expected \"at FRAME ACTION ...\"");
        if (!toLong(w[1], a.frame) || a.frame < 0) return fail("frame \"" + w[1] + "\" is not a whole number >= 0");
        if (a.frame > kLastFrame)
            return fail("frame " + w[1] + " lies beyond frame " + std::to_string(kLastFrame) + ", the last a run can reach");
        // Equal frames are allowed and play in file order. play() stops at the first action that
        // is not due, so it needs frames that do not go down.
        if (a.frame < lastFrame)
            return fail("frame " + w[1] + " comes before frame " + std::to_string(lastFrame) + " of an earlier line");
        const std::string& verb = w[2];
        // The exact word count of the action, compared after the branches. Actions with free text
        // set it to w.size(), which lets any number of words pass.
        size_t expectedWords = 0;
        if (verb == "down" || verb == "move" || verb == "up") {
            a.kind = verb == "down" ? ScriptAction::Kind::Down
                     : verb == "move" ? ScriptAction::Kind::Move
                                      : ScriptAction::Kind::Up;
            if (w.size() < 5) return fail(verb + " needs two coordinates: \"" + verb + " X Y\" in window pixels");
            float x, y;
            if (!toFloat(w[3], x) || !toFloat(w[4], y)) return fail("coordinates must be numbers");
            if (x < 0 || y < 0) return fail("coordinates must not be negative");
            a.viewPoint = Vec2(x, y);
            // A script has a single touch, so down and up must alternate, with moves only between
            // them.
            if (a.kind == ScriptAction::Kind::Down && touchDown) return fail("down while the touch is already down");
            if (a.kind != ScriptAction::Kind::Down && !touchDown) return fail(verb + " without a touch down before it");
            touchDown = a.kind != ScriptAction::Kind::Up;
            expectedWords = 5;
        } else if (verb == "key" || verb == "remote") {
            if (w.size() < 5 || (w[3] != "down" && w[3] != "up"))
                return fail("expected \"" + verb + " down N\" or \"" + verb + " up N\"");
            long code;
            if (!toLong(w[4], code) || code < 0 || code > 1000) return fail("\"" + w[4] + "\" is not a key number 0-1000");
            bool down = w[3] == "down";
            if (verb == "key") {
                a.kind = down ? ScriptAction::Kind::KeyDown : ScriptAction::Kind::KeyUp;
            } else {
                a.kind = down ? ScriptAction::Kind::RemoteDown : ScriptAction::Kind::RemoteUp;
            }
            a.code = static_cast<int>(code);
            expectedWords = 5;
        } else if (verb == "back" || verb == "menu" || verb == "backspace") {
            a.kind = verb == "back" ? ScriptAction::Kind::Back
                     : verb == "menu" ? ScriptAction::Kind::Menu
                                      : ScriptAction::Kind::Backspace;
            expectedWords = 3;
        } else if (verb == "text" || verb == "screenshot" || verb == "window") {
            a.kind = verb == "text"         ? ScriptAction::Kind::Text
                     : verb == "screenshot" ? ScriptAction::Kind::Screenshot
                                            : ScriptAction::Kind::Window;
            a.text = restAfterWords(line, 3);
            if (a.text.empty()) {
                return fail(verb == "text"         ? "text needs something to type"
                            : verb == "screenshot" ? "screenshot needs a file path"
                                                   : "window needs an action");
            }
            expectedWords = w.size();
        } else if (verb == "wait") {
            long seconds = 0;
            // The size test comes first, so w[3] exists when it is read, and five words also
            // guarantee a non-empty text. "at 10 wait 30 ready" gives code 30 and text "ready".
            if (w.size() < 5 || !toLong(w[3], seconds) || seconds < 1 || seconds > kLongestWait) {
                return fail("expected \"wait SECONDS WHAT\", SECONDS the most to wait (1 to " +
                            std::to_string(kLongestWait) + ")");
            }
            a.kind = ScriptAction::Kind::Wait;
            a.code = int(seconds);
            a.text = restAfterWords(line, 4);
            expectedWords = w.size();
        } else if (verb == "quit") {
            a.kind = ScriptAction::Kind::Quit;
            expectedWords = 3;
        } else {
            return fail(
                "unknown action \"" + verb +
                "\" (expected down, move, up, key, remote, back, menu, text, backspace, screenshot, window, "
                "wait or quit)");
        }
        // "at 5 back now" has 4 words where 3 are expected, so w[3], "now", is reported.
        if (w.size() > expectedWords) return fail("unexpected \"" + w[expectedWords] + "\" at the end of the line");
        lastFrame = a.frame;
        actions.push_back(std::move(a));
    }
    out.actions_ = std::move(actions);
    error.clear();
    return true;
}

namespace {

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The whole of a regular file of at most InputScript::kMostBytes. Opened without waiting, so a pipe
// with no writer cannot hang the run, and sized from the open file itself.
bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    // O_CLOEXEC keeps the descriptor from being inherited by programs the process starts.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot open the script file (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        error = path + ": cannot open the script file (" + std::strerror(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        error = path + ": is " + fileKind(info.st_mode) + ", not a script file";
        ok = false;
    }
    char buffer[65536];
    // Failures clear `ok` instead of returning, so every path reaches the close below.
    while (ok) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; that is no error, so it is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot read the script file (" + std::strerror(errno) + ")";
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + size_t(n) > InputScript::kMostBytes) {
            // The limit is tested on the bytes actually read, before they are appended, so a file
            // that grows meanwhile is held to it too. Shifting by 20 turns bytes into MiB.
            error = path + ": larger than " + std::to_string(InputScript::kMostBytes >> 20) +
                    " MiB, the most a script may be";
            ok = false;
        } else {
            text.append(buffer, size_t(n));
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool InputScript::load(const std::string& path, InputScript& out, std::string& error) {
    out = InputScript();
    std::string text;
    // The path doubles as the script's name, so parse errors start with path and line number.
    // parse() is skipped when reading fails, which keeps the reader's message.
    if (!readScriptFile(path, text, error) || !parse(text, path, out, error)) return false;
    // A picture goes where the script says; folders are the user's to make, so a typo in one makes
    // nothing anywhere.
    for (const ScriptAction& a : out.actions_) {
        if (a.kind != ScriptAction::Kind::Screenshot) continue;
        size_t slash = a.text.find_last_of('/');
        // A bare file name has no folder part to check.
        if (slash == std::string::npos) continue;
        // For "/a.png" the slash is at 0 and the substring would be empty, so the root is named
        // outright; "shots/a.png" gives "shots".
        std::string folder = slash == 0 ? std::string("/") : a.text.substr(0, slash);
        struct stat info;
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            error = path + ":" + std::to_string(a.line) + ": the folder \"" + folder + "\" of screenshot " + a.text +
                    " does not exist";
            // Comes after the message is built, because `a` refers into out.actions_ and this
            // reset destroys it.
            out = InputScript();
            return false;
        }
    }
    return true;
}

std::vector<std::string> InputScript::play(long frame) {
    std::vector<std::string> shots;
    auto* queue = InputQueue::getInstance();
    using K = ScriptAction::Kind;
    using E = InputEvent::Kind;
    // held_ is the total of frames spent in waits: with 30 held, an action for frame 100 is due at
    // 130. Using <= means actions are still played if the caller skips a frame.
    while (!waiting_ && next_ < actions_.size() && actions_[next_].frame + held_ <= frame) {
        const ScriptAction& a = actions_[next_++];
        switch (a.kind) {
            case K::Down: queue->pushTouch(E::TouchBegan, 0, a.viewPoint); break;
            case K::Move: queue->pushTouch(E::TouchMoved, 0, a.viewPoint); break;
            case K::Up: queue->pushTouch(E::TouchEnded, 0, a.viewPoint); break;
            case K::KeyDown: queue->pushKey(E::KeyDown, a.code); break;
            case K::KeyUp: queue->pushKey(E::KeyUp, a.code); break;
            case K::RemoteDown: queue->pushRemoteKey(a.code, true); break;
            case K::RemoteUp: queue->pushRemoteKey(a.code, false); break;
            case K::Back: queue->pushKey(E::Back); break;
            case K::Menu: queue->pushKey(E::Menu); break;
            case K::Text: queue->pushText(a.text); break;
            case K::Backspace: queue->pushKey(E::Backspace); break;
            case K::Screenshot: shots.push_back(a.text); break;
            case K::Window: windowActions_.push_back(a.text); break;
            case K::Wait:
                // Ends the loop through its condition. next_ has already moved past the wait, so
                // play() resumes with the action after it, even one for the same frame.
                waiting_ = true;
                waitFrom_ = frame;
                break;
            case K::Quit:
                // Only sets the flag; later actions that are already due are still played in this
                // call.
                quit_ = true;
                break;
        }
    }
    return shots;
}

void InputScript::endWait(long frame) {
    if (!waiting_) return;
    waiting_ = false;
    // A wait from frame 40 to 55 adds 15, so an action written for frame 60 plays at 75 and the
    // gaps between actions stay as scripted. The max keeps an earlier frame number from pulling
    // actions forward.
    held_ += std::max(0L, frame - waitFrom_);
}

std::vector<std::string> InputScript::takeWindowActions() {
    std::vector<std::string> taken;
    // The swap empties the member, so each window action is handed out once; until then they pile
    // up across play() calls.
    taken.swap(windowActions_);
    return taken;
}

}  // namespace fw
