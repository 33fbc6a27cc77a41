/*
 * Parses the input as a script, then checks either the line number in the error or the order of
 * the actions and their replay through the shared input queue.
 */
#include "FuzzEntries.h"

#include <cstdlib>
#include <string>

#include "input/InputQueue.h"
#include "input/InputScript.h"

int fuzzInputScript(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fw::InputScript script;
    std::string error;
    if (!fw::InputScript::parse(text, "fuzz.script", script, error)) {
        FUZZ_CHECK(error.rfind("fuzz.script:", 0) == 0);
        FUZZ_CHECK(script.actions().empty());
        // The prefix "fuzz.script:" is 12 characters long, so for "fuzz.script:3: ..." strtol
        // starts at the 3 and stops at the next colon.
        long line = std::strtol(error.c_str() + 12, nullptr, 10);
        long lines = 1;
        for (char c : text) lines += c == '\n';
        FUZZ_CHECK(line >= 1 && line <= lines);
        return 0;
    }
    FUZZ_CHECK(error.empty());
    long frame = 0;
    size_t inputs = 0;
    for (const auto& a : script.actions()) {
        FUZZ_CHECK(a.frame >= frame);
        frame = a.frame;
        // Screenshot actions queue no input, so they are not counted.
        inputs += a.kind != fw::ScriptAction::Kind::Screenshot;
    }
    // Replaying every frame at once queues exactly the input actions.
    fw::InputQueue* queue = fw::InputQueue::getInstance();
    queue->clear();
    script.play(script.lastFrame());
    FUZZ_CHECK(queue->size() == inputs);
    queue->clear();
    return 0;
}
