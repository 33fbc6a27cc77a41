// The device type the screens branch their art on, from the window size at first use.
#pragma once

// A singleton created on first use. Type 1 for a window 1024 points high, 2 for 568, otherwise 3
// (`standard`). After a normal launch the window is the design canvas (480 or 960 high), so the
// type is 3 and screens use their standard art.
class WinSizeD {
public:
    static constexpr int kTall1024 = 1;
    static constexpr int kTall568 = 2;
    static constexpr int kStandard = 3;

    // The one instance; the first call reads the director's window size.
    static WinSizeD* sharedWD();

    virtual ~WinSizeD();

    int getDType() const { return dType; }

private:
    WinSizeD();
    static WinSizeD* s_shared;
    int dType = kStandard;
};
