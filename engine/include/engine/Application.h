// Application services: quitting, web pages, the data folder, screenshots, the development-run flag, the
// local date, the usage-statistics switch, the headset runtime and the millisecond tick.
//
// Headless runs record what a device would do (pages opened, screenshots asked for) so that tests and the
// command line can see it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct LocalDate {
    int year = 2026;
    int month = 1;
};

class Application {
  public:
    // Quit: the frame loop ends after the current frame.
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Opens a web page in the system browser. Only http and https addresses are accepted; nothing is ever
    // passed to a shell. Returns false (and logs) for anything else.
    bool OpenUrl(const std::string& url);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
    // Where a real browser launch goes; headless runs leave it empty and only record.
    void SetUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }

    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
    // $XDG_DATA_HOME/tarnvale, or ~/.local/share/tarnvale.
    static std::filesystem::path DefaultDataFolder();

    // Saves a picture of the current frame. Headless there is no picture: the request is recorded.
    void CaptureScreenshot(const std::string& file, int sizeFactor = 1);
    const std::vector<std::string>& Screenshots() const { return screenshots_; }
    void SetScreenshotTaker(std::function<void(const std::string&, int)> taker) {
        screenshotTaker_ = std::move(taker);
    }

    bool IsDevelopmentRun() const { return development_; }
    void SetDevelopmentRun(bool dev) { development_ = dev; }

    LocalDate Date() const;
    void OverrideDate(LocalDate date) {
        dateOverridden_ = true;
        date_ = date;
    }

    bool UsageStatisticsLimited() const { return usageStatisticsLimited_; }
    void SetUsageStatisticsLimited(bool limited) { usageStatisticsLimited_ = limited; }

    // Headset runtime: product name and model; both empty when no headset answers. Models are named as
    // the headset runtime reports them (HeadsetModels lists the names and values).
    const std::string& HeadsetProductName() const { return headsetProduct_; }
    const std::string& HeadsetModel() const { return headsetModel_; }
    void SetHeadset(std::string productName, std::string model) {
        headsetProduct_ = std::move(productName);
        headsetModel_ = std::move(model);
    }

    static const std::vector<std::pair<std::string, int>>& HeadsetModels();
    // The value of the current model in HeadsetModels; 0 (None) without a headset.
    int HeadsetModelValue() const;

    // Milliseconds since start-up. Headless runs count simulated time; a source can be injected.
    int64_t TickCount() const { return tickSource_ ? tickSource_() : 0; }
    void SetTickSource(std::function<int64_t()> source) { tickSource_ = std::move(source); }

  private:
    bool quitRequested_ = false;
    std::vector<std::string> openedUrls_;
    std::function<void(const std::string&)> urlOpener_;
    std::filesystem::path dataFolder_;
    std::vector<std::string> screenshots_;
    std::function<void(const std::string&, int)> screenshotTaker_;
    bool development_ = false;
    bool dateOverridden_ = false;
    LocalDate date_;
    bool usageStatisticsLimited_ = false;
    std::string headsetProduct_;
    std::string headsetModel_;
    std::function<int64_t()> tickSource_;
};

}  // namespace engine
