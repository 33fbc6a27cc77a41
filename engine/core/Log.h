// Diagnostics: printf-style lines to stderr (the platform log on Android).
#pragma once

#include <functional>
#include <string>

namespace fw {

// Writes one formatted line (a newline is added). Safe to call from any code on the main thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Routes every later line to `sink` instead of stderr (tests read what was logged); an empty
// function restores stderr. Returns the previous sink.
using LogSink = std::function<void(const std::string& line)>;
LogSink setLogSink(LogSink sink);

// Captures the lines logged while it lives, then restores the previous sink.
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
