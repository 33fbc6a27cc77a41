// The device language: numeric codes the game compares against, and how Linux reports the language.
#pragma once

#include <string>

namespace fw {

// Language codes as the game stores and compares them (English 0, German 4, Portuguese 10, …).
enum class LanguageType : int {
    English = 0,
    Chinese = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Russian = 6,
    Korean = 7,
    Japanese = 8,
    Hungarian = 9,
    Portuguese = 10,
    Arabic = 11,
    Norwegian = 12,
    Polish = 13,
    Dutch = 14,
    Turkish = 15,
    Swedish = 16,
    Danish = 17,
    Finnish = 18,
    Czech = 19,
    Greek = 20,
};

// The language named by a locale or language tag: "de", "de_DE.UTF-8", "pt-BR", "en_GB@euro" (case
// ignored). "C", "POSIX", empty and unknown languages give English.
LanguageType languageFromLocaleName(const std::string& locale);
// True when `code` (a two-letter code such as "de", or a locale as above) names a language of the
// enum; `out` receives it.
bool parseLanguageCode(const std::string& code, LanguageType& out);
// The two-letter code of a language ("en", "de", "pt", …).
const char* languageCode(LanguageType language);

// Forces the language (the launcher's --lang): a code as parseLanguageCode takes. An empty code
// clears the override; an unknown one is logged and clears it too.
void setLanguageOverride(const std::string& code);
// The current language: the override when set, else the first of LC_ALL, LC_MESSAGES and LANG that
// is set and not empty. Read afresh on every call, so a change takes effect at the next lookup.
LanguageType currentLanguage();

}  // namespace fw
