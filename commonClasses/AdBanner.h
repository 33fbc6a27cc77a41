// The banner advert of the versus and game screens: shown only while adverts are allowed.
#pragma once

class AdBanner {
public:
    // Shows a banner at position code 0 when adverts are allowed.
    static void show();
    // Same, at the caller's position code (the game scene passes 0).
    static void showInGame(int position);
    // Removes the banner.
    static void destroy();
};
