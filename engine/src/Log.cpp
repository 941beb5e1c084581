/*
 * Passes each log line to the live captures and then to a single replaceable sink, standard error
 * by default. A LogCapture lists itself while it exists, so several may overlap and end in any
 * order.
 */
#include "engine/Log.h"

#include <algorithm>
#include <iostream>

namespace engine {

namespace {
struct LogState {
    Log::Sink sink = [](const std::string& line) { std::cerr << line << '\n'; };
    std::vector<LogCapture*> captures;
};
// Built on first use, so that static initializers in other sources can log.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Line(const std::string& text) {
    auto& s = State();
    for (LogCapture* c : s.captures) c->lines_.push_back(text);
    // An empty sink silences the output, but captures still get the line.
    if (s.sink) s.sink(text);
}

void Log::Error(const std::string& text) {
    Line("Error: " + text);
}

void Log::SetSink(Sink sink) {
    State().sink = std::move(sink);
}

void Log::ResetSink() {
    State().sink = [](const std::string& line) { std::cerr << line << '\n'; };
}

LogCapture::LogCapture() {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& c = State().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(const std::string& fragment) const {
    return Count(fragment) > 0;
}

// Counts matching lines, not occurrences: a fragment found twice in one line counts once.
size_t LogCapture::Count(const std::string& fragment) const {
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}

}  // namespace engine
