/*
 * Turns printf-style calls into finished lines and hands each to one receiver. The logging calls
 * all end in emit, which filters debug lines, formats, and picks the sink if one is set, else the
 * writer.
 */
#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace fw {

namespace {
// Built on first use, so code that logs during static initialisation finds it ready.
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void writeToStderr(LogLevel, const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

LogWriter& currentWriter() {
    static LogWriter writer = writeToStderr;
    return writer;
}

bool g_debugLines = false;
int g_captures = 0;  // LogCaptures alive: they take debug lines whatever the setting

void emit(LogLevel level, const char* format, va_list args) {
    // Tested before formatting, so a debug line nobody takes costs little.
    if (level == LogLevel::Debug && !g_debugLines && g_captures == 0) return;
    va_list copy;
    // Measuring the length uses up an argument list, so it runs on a copy and `args` stays fresh
    // for the real formatting.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        // One extra byte for the terminating zero, which the string then leaves out.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    if (currentSink()) {
        currentSink()(line);
    } else {
        currentWriter()(level, line);
    }
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Info, format, args);
    va_end(args);
}

void logAt(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(level, format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Debug, format, args);
    va_end(args);
}

void setDebugLogging(bool on) { g_debugLines = on; }

bool debugLogging() { return g_debugLines; }

LogSink setLogSink(LogSink sink) {
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogWriter setLogWriter(LogWriter writer) {
    LogWriter previous = currentWriter();
    currentWriter() = writer ? writer : writeToStderr;
    return previous;
}

LogCapture::LogCapture() {
    ++g_captures;
    previous_ = setLogSink([this](const std::string& line) {
        text_ += line;
        text_ += '\n';
        ++count_;
    });
}

LogCapture::~LogCapture() {
    // Puts back the sink found at construction, so nested captures must end in reverse order.
    setLogSink(std::move(previous_));
    --g_captures;
}

}  // namespace fw
