/*
 * Maps locale names and language codes to LanguageType through one table, and decides which
 * language is in force. Each lookup first cuts its input down to the lower-case language part and
 * compares that with the table. The override is a flag and a language behind one mutex; when the
 * flag is off, currentLanguage reads the environment instead.
 */
#include "platform/Language.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "core/Log.h"

namespace fw {

namespace {

struct LanguageName {
    const char* code;
    LanguageType language;
};

// Order matters to languageCode, which returns the first row that matches. Norwegian has three
// rows, so all three codes parse but it is written back as "nb".
constexpr LanguageName kLanguages[] = {
    {"en", LanguageType::English},    {"zh", LanguageType::Chinese},   {"fr", LanguageType::French},
    {"it", LanguageType::Italian},    {"de", LanguageType::German},    {"es", LanguageType::Spanish},
    {"ru", LanguageType::Russian},    {"ko", LanguageType::Korean},    {"ja", LanguageType::Japanese},
    {"hu", LanguageType::Hungarian},  {"pt", LanguageType::Portuguese}, {"ar", LanguageType::Arabic},
    {"nb", LanguageType::Norwegian},  {"no", LanguageType::Norwegian}, {"nn", LanguageType::Norwegian},
    {"pl", LanguageType::Polish},     {"nl", LanguageType::Dutch},     {"tr", LanguageType::Turkish},
    {"sv", LanguageType::Swedish},    {"da", LanguageType::Danish},    {"fi", LanguageType::Finnish},
    {"cs", LanguageType::Czech},      {"el", LanguageType::Greek},
};

// Guards hasOverride and overrideLanguage together, so a reader can't see the flag of one setting
// with the language of another.
std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

bool& hasOverride() {
    static bool value = false;
    return value;
}

LanguageType& overrideLanguage() {
    static LanguageType value = LanguageType::English;
    return value;
}

// The language part of a locale name: the letters before '_', '-', '.' or '@', lower-cased.
std::string languagePart(const std::string& locale) {
    std::string out;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // The cast is needed because tolower is undefined for negative char values, which
        // non-ASCII bytes can be.
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

bool parseLanguageCode(const std::string& code, LanguageType& out) {
    std::string part = languagePart(code);
    for (const LanguageName& entry : kLanguages) {
        if (part == entry.code) {
            out = entry.language;
            return true;
        }
    }
    return false;
}

LanguageType languageFromLocaleName(const std::string& locale) {
    LanguageType language = LanguageType::English;
    return parseLanguageCode(locale, language) ? language : LanguageType::English;
}

const char* languageCode(LanguageType language) {
    for (const LanguageName& entry : kLanguages) {
        if (entry.language == language) return entry.code;
    }
    return "en";
}

void setLanguageOverride(const std::string& code) {
    std::lock_guard<std::mutex> lock(overrideMutex());
    if (code.empty()) {
        hasOverride() = false;
        return;
    }
    LanguageType language = LanguageType::English;
    if (!parseLanguageCode(code, language)) {
        log("language: unknown language code '%s'; using the device language", code.c_str());
        hasOverride() = false;
        return;
    }
    hasOverride() = true;
    overrideLanguage() = language;
}

LanguageType currentLanguage() {
    {
        std::lock_guard<std::mutex> lock(overrideMutex());
        if (hasOverride()) return overrideLanguage();
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable with text ends the search even if its language is unknown: LC_ALL=C
        // with LANG=de_DE gives English, not German.
        if (value && value[0]) return languageFromLocaleName(value);
    }
    return LanguageType::English;
}

}  // namespace fw
