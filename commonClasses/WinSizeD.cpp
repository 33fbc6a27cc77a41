/*
 * Sorts the director's window height into one of three types when sharedWD first creates the
 * instance. The type then stays fixed until that instance is deleted, after which sharedWD
 * measures again.
 */
#include "WinSizeD.h"

#include "core/Director.h"
#include "core/Log.h"

WinSizeD* WinSizeD::s_shared = nullptr;

WinSizeD* WinSizeD::sharedWD() {
    if (!s_shared) s_shared = new WinSizeD();
    return s_shared;
}

WinSizeD::WinSizeD() {
    fw::Size winSize = fw::Director::getInstance().getWinSize();
    fw::logDebug("the winSize height is %f, width is %f", winSize.height, winSize.width);
    if (winSize.height == 1024.0f) {
        dType = kTall1024;
    } else if (winSize.height == 568.0f) {
        dType = kTall568;
    } else {
        dType = kStandard;
    }
}

WinSizeD::~WinSizeD() {
    if (s_shared == this) s_shared = nullptr;
}
