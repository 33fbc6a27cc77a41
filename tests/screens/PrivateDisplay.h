// A private X server (Xvfb) for the checks that need a real window: started on a free display
// number it picks itself, stopped by its own process id when the check ends.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace screentest {

class PrivateDisplay {
public:
    // A screen of `width` × `height`, with `serverArguments` added to Xvfb's (such as "-extension
    // GLX" for a display without GL); ok() false when Xvfb cannot be started.
    PrivateDisplay(int width, int height, const std::vector<std::string>& serverArguments = {}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            std::freopen("/dev/null", "w", stderr);
            std::vector<std::string> words = {"Xvfb", "-displayfd", fd,          "-screen",
                                              "0",    screen,       "-nolisten", "tcp"};
            words.insert(words.end(), serverArguments.begin(), serverArguments.end());
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(fds[1]);
        char buffer[16] = {};
        ssize_t got = pid_ > 0 ? read(fds[0], buffer, sizeof buffer - 1) : -1;
        close(fds[0]);
        if (got > 0) display_ = ":" + std::to_string(std::atoi(buffer));
    }
    ~PrivateDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace screentest
