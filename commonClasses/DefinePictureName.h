// The file names of every atlas, bitmap font and bar image, for the art set chosen at launch.
#pragma once

#include <string>

// Static members only. The strings are empty until setResourcesName() fills them, once, during
// launch; every screen reads them afterwards.
class DefinePictureName {
public:
    // TrueType sizes in the code are written for the HD canvas and divided by this: 1.0 with the
    // HD set, 2.0 with the SD set.
    static float fontSizeScale;

    static std::string sQRNloading;
    static std::string sQRNadBtn;
    static std::string sQRNhelpFrame;
    static std::string sQRNfont1White;
    static std::string sQRNfont5White;
    static std::string sQRNfontScore;
    static std::string sQRNfont1;
    static std::string sQRNfontLevelUp;
    static std::string sQRNfont2Blue;
    static std::string sQRNfont4White;
    static std::string sQRNfontName;
    static std::string sQRNfontTitle;
    static std::string sQRNbarYellow;
    static std::string sQRNbarHotMode;
    static std::string sQRNbarTimeGreen;
    static std::string sQRNbarTimeRed;
    static std::string sQRNbarTimeYellow;
    static std::string sQRNbarTime;
    static std::string sQRNbarWaterGray;
    static std::string sQRNswapBubble;
    static std::string sQRNfish;
    static std::string sQRNclassic;
    static std::string sQRNclick;
    static std::string sQRNjumple;
    static std::string sQRNline;
    static std::string sQRNripples;
    static std::string sQRNclassicFrames;
    static std::string sQRNclickFrames;
    static std::string sQRNjumpleFrames;
    static std::string sQRNlineFrames;
    static std::string sQRNripplesFrames;
    static std::string sQRNstuff;
    static std::string sQRNtaskTip;
    static std::string sQRNinGame;
    static std::string sQRNbrandScreen;
    static std::string sQRNbubble;
    static std::string sQRNeffectBtn;
    static std::string sQRNcredit;
    static std::string sQRNhelp;
    static std::string sQRNmermaind;
    static std::string sQRNsplashBg;
    static std::string sQRNsplash;
    static std::string sQRNwaterWeeds;
    static std::string sQRNpauseMenu;
    static std::string sQRNeffectGray;
    static std::string sQRNeffectScore;
    // These four depend on the device language: their file names are localised strings.
    static std::string sQRNgameOver;
    static std::string sQRNtime;
    static std::string sQRNtask;
    static std::string sQRNstartGame;

    // Fills every path for the set Resources::isLargeResource names and sets fontSizeScale.
    static void setResourcesName();
    // The HD file of an SD file: "-hd" before the extension (before ".pvr.ccz" for compressed
    // textures), e.g. "TP/font_in/font1.fnt" → "TP/font_in/font1-hd.fnt".
    static std::string hdPathOf(const std::string& sdPath);
};
