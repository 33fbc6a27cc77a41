/*
 * Builds the two texts the launcher can print, as returned strings with no output of its own. The
 * version text combines the build's version macro with what the SDL and SQLite libraries report at
 * run time, and the help text ends with the settings folder.
 */
#include "AboutText.h"

#include <SDL.h>
#include <sqlite3.h>

#include <cstdio>

#include "store/UserDefault.h"

#ifndef TIDEPOOL_VERSION
// Stands in when the build does not define the version.
#define TIDEPOOL_VERSION "unknown"
#endif

std::string versionText() {
    SDL_version built;
    // The macro takes its numbers from the headers at compile time, while SDL_GetVersion asks the
    // library actually loaded, so the two can differ.
    SDL_VERSION(&built);
    SDL_version running;
    SDL_GetVersion(&running);
    char text[256];
    // snprintf cuts the text at 255 characters plus the terminator.
    std::snprintf(text, sizeof text, "tidepool %s\nSDL %d.%d.%d (built against %d.%d.%d)\nSQLite %s\n",
                  TIDEPOOL_VERSION, running.major, running.minor, running.patch, built.major, built.minor,
                  built.patch, sqlite3_libversion());
    return text;
}

std::string keysAndSettingsText(const std::string& dataDir) {
    std::string folder = dataDir.empty() ? fw::UserDefault::getDataDirectory() : dataDir;
    // The adjacent literals are joined before + runs, so the first + already has a std::string on
    // its right.
    return "Keys in the window:\n"
           "  arrows                 move the cursor over the buttons and the board\n"
           "  Enter, Space           press the button or pick the tile under the cursor\n"
           "                         (line: then the arrows drag its row or column)\n"
           "  Escape, Backspace      back (in a game: pause, and again: resume)\n"
           "  P                      pause or resume a game\n"
           "  H                      ask for a hint (paid in coins, as the hint button)\n"
           "  F11, Alt+Enter         fullscreen on or off\n"
           "  a game controller      d-pad or left stick as the arrows, A select, B back, Start pause\n"
           "  the mouse              plays as a finger does\n"
           "With --tv the arrows and Enter are the TV remote's keys and drive its hand cursor.\n"
           "\n"
           "Settings (coins, players, sound, window size) live in " + folder + "/settings.db\n";
}
