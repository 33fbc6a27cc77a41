// Ctrl+C in the terminal (SIGINT), SIGTERM and a closed terminal (SIGHUP) end a run as closing the
// window does: the frame loop sees the signal, and the run ends with what every quit does (the
// scene dump, the window's size stored, the director ended). The game does not depend on how the
// signals were set up when it started: a shell's background job starts with SIGINT ignored, which
// is why SDL's own handling (it only hooks a signal left at its default) is not used.
#pragma once

#include <signal.h>

class QuitSignals {
public:
    // Catches SIGINT and SIGTERM, and SIGHUP unless it was ignored on start (nohup's way of saying
    // the run outlives its terminal). A second signal while the run winds down ends it at once.
    QuitSignals();
    // Puts back what there was before.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signal that asked the run to end, 0 for none yet.
    static int caught();
    // "SIGINT", "SIGTERM" or "SIGHUP".
    static const char* name(int signal);

private:
    static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[3];
    bool installed_[3] = {false, false, false};
};
