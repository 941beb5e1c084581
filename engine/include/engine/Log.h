// The debug log: one line of text per call.
//
// Lines go to every attached sink (standard error by default, a file with --log) and to the capture that
// tests install. Booleans written into lines read "True" and "False" (see BoolText).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log {
  public:
    static void Line(const std::string& text);
    // Content and engine errors: the same stream, marked so tools can find them.
    static void Error(const std::string& text);

    using Sink = std::function<void(const std::string&)>;
    // Replaces where lines go (besides captures). An empty sink silences the log.
    static void SetSink(Sink sink);
    static void ResetSink();  // back to standard error
};

// Collects every line written while it lives (nested captures each see every line).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(const std::string& fragment) const;
    size_t Count(const std::string& fragment) const;
    void Clear() { lines_.clear(); }

  private:
    friend class Log;
    std::vector<std::string> lines_;
};

inline const char* BoolText(bool b) {
    return b ? "True" : "False";
}

}  // namespace engine
