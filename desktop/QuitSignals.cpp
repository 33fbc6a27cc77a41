/*
 * Swaps in a handler that just notes the signal's number for the frame loop to poll, and restores
 * the saved actions on destruction. The number is shared by the whole process.
 */
#include "QuitSignals.h"

namespace {

volatile sig_atomic_t caughtSignal = 0;

void onQuitSignal(int signal) {
    if (caughtSignal != 0) {
        // Asked twice: the run is stuck winding down, or the player means it. Gone now.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        // The signal is blocked while its handler runs, so the raised one takes effect on return.
        return;
    }
    caughtSignal = signal;
}

}  // namespace

QuitSignals::QuitSignals() {
    caughtSignal = 0;
    for (int i = 0; i < 3; ++i) {
        if (sigaction(kSignals[i], nullptr, &previous_[i]) != 0) continue;
        if (kSignals[i] == SIGHUP && previous_[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        // Lets interrupted system calls that support it resume instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        installed_[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals() {
    for (int i = 0; i < 3; ++i) {
        if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
    }
}

int QuitSignals::caught() {
    return caughtSignal;
}

const char* QuitSignals::name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a quit signal";
    }
}
