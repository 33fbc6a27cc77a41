// Which art set the game runs with and the scale factors derived from it; fixed once at launch.
#pragma once

#include "core/Geometry.h"

// The two design canvases (portrait, points). SD art is drawn for the first, HD art for the second.
namespace DesignSize {
constexpr fw::Size kSmall{320.0f, 480.0f};
constexpr fw::Size kLarge{640.0f, 960.0f};
// Frames up to this many pixels high get the SD set; anything taller gets HD.
constexpr float kLargestSmallFrameHeight = 480.0f;
}  // namespace DesignSize

// Static members only; the launch sequence writes them once and every screen reads them afterwards.
class Resources {
public:
    Resources();
    ~Resources();

    // True when the HD set was chosen (default false).
    static bool isLargeResource;
    // The design resolution in points: 320 × 480, or 640 × 960 with the HD set.
    static fw::Size resourceSize;
    // The factor that fits the whole design canvas into the visible area (default 1.0).
    static float minScaleFactor;
    // Always 1.0: the scale of a node drawn at its authored size.
    static float maxScaleFactor;

    // Chooses the set for a frame `frameHeightPixels` high: HD above 480, SD otherwise. Sets
    // isLargeResource and resourceSize.
    static void chooseForFrameHeight(float frameHeightPixels);
    // The smaller of visible width / design width and visible height / design height (the width
    // ratio when they are equal), stored in minScaleFactor and returned.
    static float fitVisibleSize(const fw::Size& visibleSize);
    // Back to the values before launch (SD, factors 1.0); for a second launch in the same process.
    static void reset();
};
