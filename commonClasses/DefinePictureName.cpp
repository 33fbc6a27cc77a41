/*
 * Fills one shared set of path strings with the files of either the SD or the HD art set. Two
 * tables pair each string with its source: a fixed SD path, from which the HD name is built, or a
 * key that is looked up in the language files. setResourcesName walks both tables and writes
 * through the stored pointers, then sets the font divisor to match. It reads
 * Resources::isLargeResource, so that flag has to be settled first, and readers of the strings
 * have to come after it.
 */
#include "DefinePictureName.h"

#include "QRNLocalizedString.h"
#include "Resources.h"

// Starts at the HD value, so sizes divided by it before setResourcesName runs come out unscaled.
float DefinePictureName::fontSizeScale = 1.0f;

// setResourcesName fills a string only if one of the two tables below lists it: a new member needs
// its declaration, a definition here and a table row, or it stays empty.
std::string DefinePictureName::sQRNloading;
std::string DefinePictureName::sQRNadBtn;
std::string DefinePictureName::sQRNhelpFrame;
std::string DefinePictureName::sQRNfont1White;
std::string DefinePictureName::sQRNfont5White;
std::string DefinePictureName::sQRNfontScore;
std::string DefinePictureName::sQRNfont1;
std::string DefinePictureName::sQRNfontLevelUp;
std::string DefinePictureName::sQRNfont2Blue;
std::string DefinePictureName::sQRNfont4White;
std::string DefinePictureName::sQRNfontName;
std::string DefinePictureName::sQRNfontTitle;
std::string DefinePictureName::sQRNbarYellow;
std::string DefinePictureName::sQRNbarHotMode;
std::string DefinePictureName::sQRNbarTimeGreen;
std::string DefinePictureName::sQRNbarTimeRed;
std::string DefinePictureName::sQRNbarTimeYellow;
std::string DefinePictureName::sQRNbarTime;
std::string DefinePictureName::sQRNbarWaterGray;
std::string DefinePictureName::sQRNswapBubble;
std::string DefinePictureName::sQRNfish;
std::string DefinePictureName::sQRNclassic;
std::string DefinePictureName::sQRNclick;
std::string DefinePictureName::sQRNjumple;
std::string DefinePictureName::sQRNline;
std::string DefinePictureName::sQRNripples;
std::string DefinePictureName::sQRNclassicFrames;
std::string DefinePictureName::sQRNclickFrames;
std::string DefinePictureName::sQRNjumpleFrames;
std::string DefinePictureName::sQRNlineFrames;
std::string DefinePictureName::sQRNripplesFrames;
std::string DefinePictureName::sQRNstuff;
std::string DefinePictureName::sQRNtaskTip;
std::string DefinePictureName::sQRNinGame;
std::string DefinePictureName::sQRNbrandScreen;
std::string DefinePictureName::sQRNbubble;
std::string DefinePictureName::sQRNeffectBtn;
std::string DefinePictureName::sQRNcredit;
std::string DefinePictureName::sQRNhelp;
std::string DefinePictureName::sQRNmermaind;
std::string DefinePictureName::sQRNsplashBg;
std::string DefinePictureName::sQRNsplash;
std::string DefinePictureName::sQRNwaterWeeds;
std::string DefinePictureName::sQRNpauseMenu;
std::string DefinePictureName::sQRNeffectGray;
std::string DefinePictureName::sQRNeffectScore;
std::string DefinePictureName::sQRNgameOver;
std::string DefinePictureName::sQRNtime;
std::string DefinePictureName::sQRNtask;
std::string DefinePictureName::sQRNstartGame;

namespace {

using Dpn = DefinePictureName;

// Holds the address of the string rather than its value, so one loop can assign all the members
// and the order of the rows does not matter.
struct FixedPath {
    std::string* member;
    const char* sdPath;
};

// Every set-independent file, by its SD name; the HD name is derived.
const FixedPath kFixedPaths[] = {
    {&Dpn::sQRNloading, "TP/loading/loading.plist"},
    {&Dpn::sQRNadBtn, "TP/ad/ad_btn.plist"},
    {&Dpn::sQRNhelpFrame, "TP/common/help_frame.plist"},
    {&Dpn::sQRNfont1White, "TP/font_in/font_1_white.fnt"},
    {&Dpn::sQRNfont5White, "TP/font_in/font_5_white.fnt"},
    {&Dpn::sQRNfontScore, "TP/font_in/font_score.fnt"},
    {&Dpn::sQRNfont1, "TP/font_in/font1.fnt"},
    {&Dpn::sQRNfontLevelUp, "TP/font_in/level_up.fnt"},
    {&Dpn::sQRNfont2Blue, "TP/font_out/font_2_blue.fnt"},
    {&Dpn::sQRNfont4White, "TP/font_out/font_4_white.fnt"},
    {&Dpn::sQRNfontName, "TP/font_out/font_name.fnt"},
    {&Dpn::sQRNfontTitle, "TP/font_out/font_title.fnt"},
    {&Dpn::sQRNbarYellow, "TP/ingame/bar/bar_yellow.png"},
    {&Dpn::sQRNbarHotMode, "TP/ingame/bar/hotmode_bar.png"},
    {&Dpn::sQRNbarTimeGreen, "TP/ingame/bar/timebar_green.png"},
    {&Dpn::sQRNbarTimeRed, "TP/ingame/bar/timebar_red.png"},
    {&Dpn::sQRNbarTimeYellow, "TP/ingame/bar/timebar_yellow.png"},
    {&Dpn::sQRNbarTime, "TP/ingame/bar/timebar.png"},
    {&Dpn::sQRNbarWaterGray, "TP/ingame/bar/water_gray1.png"},
    {&Dpn::sQRNswapBubble, "TP/ingame/bubble/swap_bubble.plist"},
    {&Dpn::sQRNfish, "TP/ingame/fish/fish.plist"},
    {&Dpn::sQRNclassic, "TP/ingame/modes/classic/classic_mode.plist"},
    {&Dpn::sQRNclick, "TP/ingame/modes/click/click.plist"},
    {&Dpn::sQRNjumple, "TP/ingame/modes/jumple/jumple.plist"},
    {&Dpn::sQRNline, "TP/ingame/modes/line/line_mode.plist"},
    {&Dpn::sQRNripples, "TP/ingame/modes/ripples/ripples_mode.plist"},
    {&Dpn::sQRNclassicFrames, "TP/ingame/modes/classic/classic_mode.pvr.ccz"},
    {&Dpn::sQRNclickFrames, "TP/ingame/modes/click/click.pvr.ccz"},
    {&Dpn::sQRNjumpleFrames, "TP/ingame/modes/jumple/jumple.pvr.ccz"},
    {&Dpn::sQRNlineFrames, "TP/ingame/modes/line/line_mode.pvr.ccz"},
    {&Dpn::sQRNripplesFrames, "TP/ingame/modes/ripples/ripples_mode.pvr.ccz"},
    {&Dpn::sQRNstuff, "TP/ingame/stuff/game_stuff.plist"},
    {&Dpn::sQRNtaskTip, "TP/ingame/tasktip/task_tip.plist"},
    {&Dpn::sQRNinGame, "TP/ingame/in_game.plist"},
    {&Dpn::sQRNbrandScreen, "TP/mainmenu/brandscreen.plist"},
    {&Dpn::sQRNbubble, "TP/mainmenu/bubble.plist"},
    {&Dpn::sQRNeffectBtn, "TP/mainmenu/button_effect.plist"},
    {&Dpn::sQRNcredit, "TP/mainmenu/credit.plist"},
    {&Dpn::sQRNhelp, "TP/mainmenu/help.plist"},
    {&Dpn::sQRNmermaind, "TP/mainmenu/mermaind.plist"},
    {&Dpn::sQRNsplashBg, "texturePacker/splash_bg.plist"},
    {&Dpn::sQRNsplash, "texturePacker/splash.plist"},
    {&Dpn::sQRNwaterWeeds, "TP/mainmenu/waterweeds.plist"},
    {&Dpn::sQRNpauseMenu, "TP/pause/menu/pause_menu.plist"},
    {&Dpn::sQRNeffectGray, "TP/startgame/gray_effect.plist"},
    {&Dpn::sQRNeffectScore, "TP/startgame/score_change.plist"},
};

// Each art set looks up a file name of its own, so hdPathOf plays no part for these rows.
struct LocalisedPath {
    std::string* member;
    const char* key;  // the HD set asks for key + "_HD"
};

// The language-dependent atlases: the language files hold their file names.
const LocalisedPath kLocalisedPaths[] = {
    {&Dpn::sQRNgameOver, "GAME_OVER_MLANGUAGE"},
    {&Dpn::sQRNtime, "TIME_MLANGUAGE"},
    {&Dpn::sQRNtask, "TASK_MLANGUAGE"},
    {&Dpn::sQRNstartGame, "START_GAME_MLANGUAGE"},
};

const char kCompressedTextureExtension[] = ".pvr.ccz";

}  // namespace

// Finds the index where the extension starts and puts the marker there; the folder part is carried
// over unchanged, and a path without an extension gets the marker at its end.
std::string DefinePictureName::hdPathOf(const std::string& sdPath) {
    const std::string compressed = kCompressedTextureExtension;
    size_t cut;
    // The length test comes first because the subtraction is unsigned: on a shorter path it would
    // wrap and make compare throw std::out_of_range.
    if (sdPath.size() > compressed.size() &&
        sdPath.compare(sdPath.size() - compressed.size(), compressed.size(), compressed) == 0) {
        // TP/ingame/modes/click/click.pvr.ccz has 35 characters and the extension 8, so the cut is
        // at 27, right after the file's base name.
        cut = sdPath.size() - compressed.size();
    } else {
        size_t slash = sdPath.find_last_of('/');
        size_t dot = sdPath.find_last_of('.');
        // A dot counts only after the last slash: in art.v2/icon the dot is at 3 and the slash at
        // 6, so the name has no extension and becomes art.v2/icon-hd.
        bool dotInFileName = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        cut = dotInFileName ? dot : sdPath.size();
    }
    return sdPath.substr(0, cut) + "-hd" + sdPath.substr(cut);
}

void DefinePictureName::setResourcesName() {
    const bool large = Resources::isLargeResource;
    for (const FixedPath& path : kFixedPaths) {
        *path.member = large ? hdPathOf(path.sdPath) : std::string(path.sdPath);
    }
    for (const LocalisedPath& path : kLocalisedPaths) {
        // Copied into a std::string so that the suffix can be appended: GAME_OVER_MLANGUAGE
        // becomes GAME_OVER_MLANGUAGE_HD for the large set.
        std::string key = path.key;
        if (large) key += "_HD";
        *path.member = QRNLocalizedString::getStringByKey(key.c_str());
    }
    // A size written as 48 in the code comes out as 48 with the HD set and as 24 with the SD set.
    fontSizeScale = large ? 1.0f : 2.0f;
}
