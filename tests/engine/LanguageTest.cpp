/*
 * Checks how locale names, environment variables and an explicit override settle the current
 * language, and when an application's launch and background hooks fire. Tests that read the
 * environment first clear it through a guard object, so the result depends on what they set and
 * not on the machine. The override and the registered application are shared by the whole process,
 * so a value left behind would reach later tests.
 */
#include "platform/Language.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "platform/Application.h"

namespace {

// Sets locale variables for one test and restores them afterwards.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* name : kNames) {
            // The value is copied into a string at once, because a later setenv or unsetenv may
            // invalidate the pointer from getenv. Presence is kept separately, since a variable
            // set to "" must come back as empty and not as absent.
            const char* value = std::getenv(name);
            saved_.push_back({name, value != nullptr, value ? value : ""});
            ::unsetenv(name);
        }
    }
    ~LocaleEnvironment() {
        for (const Saved& s : saved_) {
            if (s.present) {
                ::setenv(s.name, s.value.c_str(), 1);
            } else {
                ::unsetenv(s.name);
            }
        }
        // The override outranks the environment, so restoring the variables alone would let one
        // test's override decide the language in the next.
        fw::setLanguageOverride("");
    }
    void set(const char* name, const char* value) { ::setenv(name, value, 1); }

private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    struct Saved {
        const char* name;
        bool present;
        std::string value;
    };
    std::vector<Saved> saved_;
};

}  // namespace

TEST(LanguageTest, localeNamesGiveTheGamesCodes) {
    struct Case {
        const char* locale;
        int code;
    };
    // The number 0 is both English and the fallback for unknown names. Letter case does not matter
    // ("DE_at" gives 4), a hyphen separates as well as an underscore, and the language part must
    // match whole: "deu" gives 0, not German.
    const Case cases[] = {
        {"en_US.UTF-8", 0}, {"de_DE.UTF-8", 4}, {"de", 4},         {"DE_at", 4},  {"pt_BR.UTF-8", 10},
        {"pt-PT", 10},      {"fr_FR@euro", 2},  {"zh_CN.GB2312", 1}, {"C", 0},     {"POSIX", 0},
        {"C.UTF-8", 0},     {"", 0},            {"xx_YY", 0},      {"deu", 0},    {"es_ES", 5},
        {"ja_JP", 8},       {"nl_NL", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(static_cast<int>(fw::languageFromLocaleName(c.locale)), c.code);
    }
    EXPECT_STREQ(fw::languageCode(fw::LanguageType::Portuguese), "pt");
    EXPECT_STREQ(fw::languageCode(fw::LanguageType::German), "de");
}

TEST(LanguageTest, environmentPrecedenceAndAskedAfresh) {
    LocaleEnvironment environment;
    EXPECT_EQ(fw::currentLanguage(), fw::LanguageType::English);
    environment.set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(fw::currentLanguage(), fw::LanguageType::German);
    // LANG stays set to German here, so the change to Portuguese shows precedence and not just the
    // latest value.
    environment.set("LC_MESSAGES", "pt_BR.UTF-8");
    EXPECT_EQ(fw::currentLanguage(), fw::LanguageType::Portuguese);
    environment.set("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(fw::currentLanguage(), fw::LanguageType::French);
    environment.set("LC_ALL", "");  // an empty variable does not count
    EXPECT_EQ(fw::currentLanguage(), fw::LanguageType::Portuguese);
    EXPECT_EQ(fw::Application::getCurrentLanguageCode(), 10);
}

TEST(LanguageTest, overrideWinsUntilCleared) {
    LocaleEnvironment environment;
    environment.set("LANG", "de_DE.UTF-8");
    fw::setLanguageOverride("pt");
    EXPECT_EQ(fw::currentLanguage(), fw::LanguageType::Portuguese);
    fw::setLanguageOverride("en");
    EXPECT_EQ(fw::currentLanguage(), fw::LanguageType::English);
    {
        fw::LogCapture capture;
        fw::setLanguageOverride("klingon");
        EXPECT_TRUE(capture.contains("unknown language code 'klingon'"));
    }
    // German comes from LANG: the unknown code has also dropped the earlier "en" override instead
    // of leaving it in force.
    EXPECT_EQ(fw::currentLanguage(), fw::LanguageType::German);
    fw::setLanguageOverride("de");
    fw::setLanguageOverride("");
    // LANG moves away from German so that a surviving "de" override would show up as a wrong
    // answer.
    environment.set("LANG", "C");
    EXPECT_EQ(fw::currentLanguage(), fw::LanguageType::English);
}

namespace {

class CountingApplication : public fw::Application {
public:
    bool didFinishLaunching() override {
        ++launches;
        return true;
    }
    void didEnterBackground() override { ++backgrounds; }
    void willEnterForeground() override { ++foregrounds; }
    int launches = 0, backgrounds = 0, foregrounds = 0;
};

}  // namespace

TEST(ApplicationTest, hooksRunOncePerTransition) {
    CountingApplication app;
    EXPECT_EQ(fw::Application::getInstance(), &app);

    app.enterBackground();  // before launch: nothing to pause yet
    EXPECT_EQ(app.backgrounds, 0);
    EXPECT_TRUE(app.run());
    EXPECT_EQ(app.launches, 1);
    {
        fw::LogCapture capture;
        // A second run reports failure and does not call the launch hook again.
        EXPECT_FALSE(app.run());
        EXPECT_TRUE(capture.contains("already launched"));
    }
    EXPECT_EQ(app.launches, 1);

    app.enterForeground();  // not in the background: ignored
    EXPECT_EQ(app.foregrounds, 0);
    app.enterBackground();
    // The repeated call finds the application already in the background, so the hook count stays
    // at 1.
    app.enterBackground();
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_TRUE(app.isInBackground());
    app.enterForeground();
    app.enterForeground();
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_FALSE(app.isInBackground());
    app.enterBackground();
    EXPECT_EQ(app.backgrounds, 2);
}

TEST(ApplicationTest, onlyOneApplicationIsRegistered) {
    CountingApplication first;
    {
        fw::LogCapture capture;
        CountingApplication second;
        EXPECT_EQ(fw::Application::getInstance(), &first);
        EXPECT_TRUE(capture.contains("already registered"));
    }
    // The rejected second application has been destroyed by now; its destructor must not clear the
    // registration held by the first.
    EXPECT_EQ(fw::Application::getInstance(), &first);
}

TEST(ApplicationTest, instanceClearedWhenDestroyed) {
    {
        CountingApplication app;
        EXPECT_EQ(fw::Application::getInstance(), &app);
    }
    EXPECT_EQ(fw::Application::getInstance(), nullptr);
}
