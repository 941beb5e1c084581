// Analytics: the game marks noteworthy moments with named events. Nothing is sent anywhere: the game
// model's four log operations (GameModel::LogEvent and the rest, written in AnalyticsTracker.cpp beside
// this tracker) write one debug line each, and the tracker accepts event names and drops them.
#pragma once

#include <string>

namespace game {

class AnalyticsTracker {
  public:
    AnalyticsTracker() = delete;

    // Sets `initialized` the first time; nothing else. The survival controller calls it first thing.
    static void Init();
    // Accepted and dropped; allowed before Init.
    static void TrackEvent(const std::string& eventName);
    static bool IsInitialized() { return initialized; }

    // Back to the state of a new process (tests).
    static void ResetProcessState() { initialized = false; }

  private:
    static inline bool initialized = false;
};

}  // namespace game
