#include "core/AnalyticsTracker.h"

#include "core/GameModel.h"
#include "engine/Log.h"

namespace game {

void AnalyticsTracker::Init() {
    if (!initialized) initialized = true;
}

void AnalyticsTracker::TrackEvent(const std::string& /*eventName*/) {}

namespace {
// `version` ends in a blank and " ( " starts with one, so two blanks stand before the bracket:
// "Log event = v1.06  ( Hard ) StartGame".
void WriteAnalyticsLine(const char* prefix, const std::string& eventName) {
    engine::Log::Line(prefix + GameModel::version + " ( " + GameModel::GetDifficultyName() + " ) " +
                      eventName);
}
}  // namespace

void GameModel::LogEvent(const std::string& eventName) {
    WriteAnalyticsLine("Log event = ", eventName);
}

void GameModel::LogEventWithParams(const std::string& eventName,
                                   const std::map<std::string, std::string>& /*parameters*/) {
    // The parameters are accepted for the callers' sake and not written.
    WriteAnalyticsLine("Log event = ", eventName);
}

void GameModel::LogTimedEventStart(const std::string& eventName) {
    WriteAnalyticsLine("Log event start= ", eventName);
}

void GameModel::LogTimedEventEnd(const std::string& eventName) {
    WriteAnalyticsLine("Log event end = ", eventName);
}

}  // namespace game
