/*
 * Routes the engine's log lines to logcat, translating each level to an Android priority.
 */
#include "android/LogcatLog.h"

#include <android/log.h>

namespace fw {

namespace {
int priorityFor(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return ANDROID_LOG_DEBUG;
        case LogLevel::Info: return ANDROID_LOG_INFO;
        case LogLevel::Warning: return ANDROID_LOG_WARN;
        case LogLevel::Error: return ANDROID_LOG_ERROR;
    }
    return ANDROID_LOG_INFO;
}
}  // namespace

void writeToLogcat(LogLevel level, const std::string& line) {
    // The line is written as plain text, not as a format, so percent signs are harmless.
    __android_log_write(priorityFor(level), "tidepool", line.c_str());
}

void useLogcat() { setLogWriter(writeToLogcat); }

}  // namespace fw
