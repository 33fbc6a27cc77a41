/*
 * Takes an AppDelegate through run, background, a repeated background and foreground, while the
 * Java host records the calls it receives. The record is drained at each step, so a comparison
 * sees just the calls made since the previous drain, in their order.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Helper.h"
#include "JavaHost.h"
#include "Resources.h"
#include "core/Director.h"
#include "core/Log.h"
#include "platform/GLView.h"

namespace {

// The names of the host methods called, one per recorded line, in order.
std::vector<std::string> methodsCalled(const std::string& calls) {
    std::vector<std::string> names;
    // A line such as "showLeaderboard 1" gives "showLeaderboard"; one without a space is kept
    // whole, because find then returns npos.
    std::istringstream lines(calls);
    std::string line;
    while (std::getline(lines, line)) names.push_back(line.substr(0, line.find(' ')));
    return names;
}

}  // namespace

TEST(AppLifecycleHostTest, backgroundSchedulesRemindersAndForegroundCancelsThem) {
    ASSERT_NE(javahost::env(), nullptr);
    fw::GLView::getInstance()->reset();
    fw::GLView::getInstance()->setFrameSize(540, 960);
    Helper::setIsAndroidTV(false);
    fw::LogCapture quiet;
    AppDelegate app;
    ASSERT_TRUE(app.run());
    // Drops whatever start-up recorded, which would otherwise show up in the background
    // comparison.
    javahost::drainCalls();

    app.enterBackground();
    EXPECT_TRUE(Helper::getEnterBackground());
    EXPECT_TRUE(fw::Director::getInstance().isPaused());
    EXPECT_EQ(methodsCalled(javahost::drainCalls()),
              (std::vector<std::string>{"notifycation", "setNotifyMessages", "setNotifyTime"}));

    app.enterBackground();  // the host reporting a pause twice schedules nothing more
    EXPECT_EQ(javahost::drainCalls(), "");

    app.enterForeground();
    EXPECT_FALSE(Helper::getEnterBackground());
    EXPECT_FALSE(fw::Director::getInstance().isPaused());
    EXPECT_EQ(methodsCalled(javahost::drainCalls()),
              (std::vector<std::string>{"cancelNotification", "setNotifyMessages", "setNotifyTime"}));

    // The view and the resources outlive this test, so they are reset for whatever runs next in
    // the process.
    fw::GLView::getInstance()->reset();
    Resources::reset();
}
