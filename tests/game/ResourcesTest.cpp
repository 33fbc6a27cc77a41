/*
 * Picks the small or large asset set from the frame height, then derives scale factors from the
 * visible size. Both results are static state in Resources, so the height must be chosen before
 * fitVisibleSize, and a reset before each case and at the end keeps cases and tests apart.
 */
#include <gtest/gtest.h>

#include "Resources.h"

TEST(ResourcesTest, framesUpTo480HighGetTheSmallSetAndTallerOnesTheLargeSet) {
    struct Case {
        float height;
        bool large;
    };
    // 480 itself is still small; 480.5 shows that the height is not rounded before the comparison.
    const Case cases[] = {{320, false}, {479, false}, {480, false}, {480.5f, true},
                          {481, true},  {800, true},  {960, true},  {1280, true}};
    for (const Case& c : cases) {
        Resources::reset();
        Resources::chooseForFrameHeight(c.height);
        EXPECT_EQ(Resources::isLargeResource, c.large) << "height " << c.height;
        EXPECT_EQ(Resources::resourceSize, c.large ? fw::Size(640, 960) : fw::Size(320, 480))
            << "height " << c.height;
    }
    Resources::reset();
}

TEST(ResourcesTest, minScaleFactorIsTheSmallerVisibleRatio) {
    struct Case {
        float frameHeight;
        fw::Size visible;
        float factor;
    };
    // For 576 by 960 on the 640 by 960 canvas the ratios are 0.9 and 1.0, and the smaller wins.
    const Case cases[] = {
        {480, {320, 480}, 1.0f},  // SD canvas shown whole
        {800, {576, 960}, 0.9f},  // wide canvas cut at the sides: width ratio
        {1280, {600, 960}, 0.9375f},
        {960, {640, 960}, 1.0f},                     // ratios equal
        {1024, {640, 853.333f}, 853.333f / 960.0f},  // a frame wider than the canvas: height ratio
    };
    for (const Case& c : cases) {
        Resources::reset();
        Resources::chooseForFrameHeight(c.frameHeight);
        EXPECT_FLOAT_EQ(Resources::fitVisibleSize(c.visible), c.factor) << "visible " << c.visible.width;
        EXPECT_FLOAT_EQ(Resources::minScaleFactor, c.factor);
        EXPECT_FLOAT_EQ(Resources::maxScaleFactor, 1.0f);
    }
    Resources::reset();
}
