#include "engine/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

namespace engine {

bool Application::OpenUrl(const std::string& url) {
    // Only web addresses: a stored or downloaded address must not open a local file or run a script. The
    // address is handed over as one argument, never through a shell, so its characters need no quoting;
    // blanks and control characters are refused because no valid address has them.
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    size_t scheme = starts("https://") ? 8 : starts("http://") ? 7 : 0;
    bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
    if (scheme == 0 || url.size() == scheme || !clean) {
        Log::Error("not opening \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    openedUrls_.push_back(url);
    if (urlOpener_) urlOpener_(url);
    return true;
}

std::filesystem::path Application::DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tarnvale";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tarnvale";
    return std::filesystem::current_path() / "tarnvale-data";
}

void Application::CaptureScreenshot(const std::string& file, int sizeFactor) {
    screenshots_.push_back(file);
    if (screenshotTaker_) screenshotTaker_(file, sizeFactor);
}

LocalDate Application::Date() const {
    if (dateOverridden_) return date_;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1};
}

const std::vector<std::pair<std::string, int>>& Application::HeadsetModels() {
    static const std::vector<std::pair<std::string, int>> models = {
        {"None", 0},        {"GearVR_R320", 1}, {"GearVR_R321", 2}, {"GearVR_R322", 3},  {"GearVR_R323", 4},
        {"GearVR_R324", 5}, {"GearVR_R325", 6}, {"Oculus_Go", 7},   {"Oculus_Quest", 8}, {"Rift_DK1", 4096},
        {"Rift_DK2", 4097}, {"Rift_CV1", 4098}, {"Rift_CB", 4099},  {"Rift_S", 4100}};
    return models;
}

int Application::HeadsetModelValue() const {
    for (auto& [name, value] : HeadsetModels())
        if (name == headsetModel_) return value;
    return 0;
}

PerUseRandom PerUseRandom::FromTick() {
    Runtime* rt = Runtime::CurrentOrNull();
    return PerUseRandom(static_cast<int>(rt ? rt->App().TickCount() : 0));
}

}  // namespace engine
