/*
 * Checks how UserEncrytionUtil reads and writes settings through fw::UserDefault: with an empty
 * secret, with a non-empty one and with a null store. SetUp points the store at a fresh folder
 * before the test body asks for the instance, and TearDown closes the store before the folder is
 * deleted, so no setting passes from one test to the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "UserEncrytionUtil.h"
#include "store/UserDefault.h"

namespace {

// Each test gets a store of its own in a scratch folder.
class UserEncrytionUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart, and the test name does
        // the same for tests within one process.
        folder_ = std::filesystem::temp_directory_path() /
                  ("scramble-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by a run that had the same process id would otherwise bring its old
        // settings in.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        fw::UserDefault::setDataDirectory(folder_.string());
    }
    void TearDown() override {
        fw::UserDefault::getInstance()->close();
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
};

}  // namespace

TEST_F(UserEncrytionUtilTest, scrambledSettingsWithoutSecretAreStoredInClear) {
    fw::UserDefault* store = fw::UserDefault::getInstance();
    EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(store, "policyKey", ""), 0);
    UserEncrytionUtil::setIntegerForKey(store, "policyKey", 1, "");
    // Reading past the helper shows that an empty secret leaves both key and value plain, and that
    // the integer is kept as text.
    EXPECT_EQ(store->getStringForKey("policyKey", ""), "1");
    EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(store, "policyKey", ""), 1);
    EXPECT_EQ(UserEncrytionUtil::getStringForKey(store, "policyKey", ""), "1");
}

TEST_F(UserEncrytionUtilTest, scrambledSettingsWithASecretHideKeyAndValue) {
    fw::UserDefault* store = fw::UserDefault::getInstance();
    UserEncrytionUtil::setStringForKey(store, "bestName", "Marina", "k3y");
    // Nothing is stored under the plain name, so the key is changed along with the value.
    EXPECT_FALSE(store->isKeyPresent("bestName"));
    EXPECT_EQ(UserEncrytionUtil::getStringForKey(store, "bestName", "k3y"), "Marina");
    // A wrong secret must not yield the real value; what it yields instead is left open.
    EXPECT_NE(UserEncrytionUtil::getStringForKey(store, "bestName", "other"), "Marina");
    UserEncrytionUtil::setIntegerForKey(store, "count", -42, "k3y");
    EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(store, "count", "k3y"), -42);
    // A stored text too large for an int reads as the nearest end, not as overflow.
    UserEncrytionUtil::setStringForKey(store, "huge", "99999999999", "");
    EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(store, "huge", ""), INT_MAX);
    UserEncrytionUtil::setStringForKey(store, "word", "abc", "");
    EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(store, "word", ""), 0);
}

TEST_F(UserEncrytionUtilTest, scrambledSettingsWithoutAStoreDoNothing) {
    UserEncrytionUtil::setIntegerForKey(nullptr, "policyKey", 1, "");
    EXPECT_EQ(UserEncrytionUtil::getStringForKey(nullptr, "policyKey", ""), "");
    EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(nullptr, "policyKey", ""), 0);
    // A null store must not fall back to the shared instance.
    EXPECT_FALSE(fw::UserDefault::getInstance()->isKeyPresent("policyKey"));
}
