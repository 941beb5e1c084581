// Application services that take outside input: only web addresses are opened, handed over whole and never
// through a shell; headset models come from the runtime's own list.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Log.h"

using namespace engine;

TEST(ApplicationTest, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org/a?b=c&d=e", true},  // no shell is involved: '&' is just part of the address
        {"http://example.org/page", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/$(rm -rf ~)", false},  // refused for its blanks
        {"https://example.org/a b", false},
        {"https://example.org/\"; quit", false},
        {"", false},
        {"ftp://example.org/", false},
        {"https://", false},
        {"https://example.org/\n", false},
    };
    Application app;
    std::vector<std::string> launched;
    app.SetUrlOpener([&](const std::string& u) { launched.push_back(u); });
    LogCapture log;
    size_t expected = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(app.OpenUrl(c.url), c.opened) << c.url;
        if (c.opened) ++expected;
    }
    EXPECT_EQ(app.OpenedUrls().size(), expected);
    EXPECT_EQ(launched, app.OpenedUrls());
    EXPECT_EQ(log.Count("only http and https addresses are opened"), std::size(cases) - expected);
}

TEST(ApplicationTest, HeadsetModelValueFollowsTheRuntimesList) {
    Application app;
    EXPECT_EQ(app.HeadsetModelValue(), 0);
    app.SetHeadset("Oculus_Go", "Oculus_Go");
    EXPECT_EQ(app.HeadsetModelValue(), 7);
    app.SetHeadset("GearVR_R322", "GearVR_R322");
    EXPECT_EQ(app.HeadsetModelValue(), 3);
    app.SetHeadset("Rift_S", "Rift_S");
    EXPECT_EQ(app.HeadsetModelValue(), 4100);
}
