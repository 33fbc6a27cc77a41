// Diagnostics: printf-style lines to the platform log (stderr on Linux, logcat on Android).
#pragma once

#include <functional>
#include <string>

namespace fw {

// How much a line matters to whoever reads the platform log. Plain log() lines are Info.
enum class LogLevel { Debug, Info, Warning, Error };

// Writes one formatted line (a newline is added) at Info. Safe to call from any code on the main thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same at `level`: bad input the game repairs is a Warning, something it cannot show an Error.
void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A debug line (logAt Debug): a trace a developer follows (an object freed, a metric read at
// start-up), not a report of bad input. Debug lines are written only while they are on; they are
// off by default and the launcher's --verbose turns them on. A LogCapture sees them either way, so
// a test can check that a trace happened.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setDebugLogging(bool on);
bool debugLogging();

// Routes every later line to `sink` instead of the platform log (tests read what was logged); an
// empty function restores the platform log. Returns the previous sink.
using LogSink = std::function<void(const std::string& line)>;
LogSink setLogSink(LogSink sink);

// Where lines go when no sink is set: stderr by default; the Android entry installs logcat. Null
// restores stderr. Returns the previous writer.
using LogWriter = void (*)(LogLevel level, const std::string& line);
LogWriter setLogWriter(LogWriter writer);

// Captures the lines logged while it lives, debug lines included, then restores the previous sink.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return text_; }
    int count() const { return count_; }
    // True when some captured line contains `fragment`.
    bool contains(const std::string& fragment) const { return text_.find(fragment) != std::string::npos; }
    void clear() { text_.clear(); count_ = 0; }

private:
    LogSink previous_;
    std::string text_;
    int count_ = 0;
};

}  // namespace fw
