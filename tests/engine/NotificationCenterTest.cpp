/*
 * Checks the shared notification centre: observers register under a name, receive an id for
 * removal, and are called in order of registration when that name is posted. It also covers
 * changes to the observer list while a post is running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/NotificationCenter.h"

TEST(NotificationCenterTest, postsReachTheObserversOfThatNameInOrderUntilRemoved) {
    fw::NotificationCenter* center = fw::NotificationCenter::getInstance();
    std::vector<std::string> heard;
    int a = center->addObserver("test_back", [&](fw::Ref*) { heard.push_back("a"); });
    int b = center->addObserver("test_back", [&](fw::Ref*) { heard.push_back("b"); });
    int other = center->addObserver("test_other", [&](fw::Ref*) { heard.push_back("other"); });
    // A null callback is refused with id 0 and is not counted.
    EXPECT_EQ(center->addObserver("test_back", nullptr), 0);
    EXPECT_EQ(center->getObserverCount("test_back"), 2u);
    center->postNotification("test_back");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    center->removeObserver(a);
    center->removeObserver(12345);  // unknown: ignored
    heard.clear();
    center->postNotification("test_back");
    center->postNotification("test_nobody");
    EXPECT_EQ(heard, (std::vector<std::string>{"b"}));
    center->removeObserver(b);
    center->removeObserver(other);
    EXPECT_EQ(center->getObserverCount("test_back"), 0u);
}

TEST(NotificationCenterTest, anObserverMayRemoveItselfAndOthersWhileAPostRuns) {
    fw::NotificationCenter* center = fw::NotificationCenter::getInstance();
    std::vector<std::string> heard;
    int second = 0;
    // Captured by reference, because neither id is known when the callback is written; both are
    // set before the post.
    int first = 0;
    first = center->addObserver("test_nested", [&](fw::Ref*) {
        heard.push_back("first");
        // The callback goes on using its captures after removing itself, so the centre must keep
        // it alive until it returns.
        center->removeObserver(first);
        center->removeObserver(second);
        center->addObserver("test_nested", [&](fw::Ref*) { heard.push_back("late"); });
    });
    second = center->addObserver("test_nested", [&](fw::Ref*) { heard.push_back("second"); });
    center->postNotification("test_nested");
    EXPECT_EQ(heard, (std::vector<std::string>{"first"})) << "removed before its turn; added ones wait";
    heard.clear();
    center->postNotification("test_nested");
    EXPECT_EQ(heard, (std::vector<std::string>{"late"}));
}
