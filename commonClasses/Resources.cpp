/*
 * Holds the launch-time sizing values; fitVisibleSize divides by resourceSize, so
 * chooseForFrameHeight has to run first.
 */
#include "Resources.h"

bool Resources::isLargeResource = false;
fw::Size Resources::resourceSize = DesignSize::kSmall;
float Resources::minScaleFactor = 1.0f;
float Resources::maxScaleFactor = 1.0f;

Resources::Resources() = default;
Resources::~Resources() = default;

void Resources::chooseForFrameHeight(float frameHeightPixels) {
    isLargeResource = frameHeightPixels > DesignSize::kLargestSmallFrameHeight;
    resourceSize = isLargeResource ? DesignSize::kLarge : DesignSize::kSmall;
}

float Resources::fitVisibleSize(const fw::Size& visibleSize) {
    float widthRatio = visibleSize.width / resourceSize.width;
    float heightRatio = visibleSize.height / resourceSize.height;
    // The smaller ratio keeps both sides inside: 768 × 1024 visible on 640 × 960 gives 1.2 and
    // 1.067, so 1.067.
    minScaleFactor = widthRatio > heightRatio ? heightRatio : widthRatio;
    return minScaleFactor;
}

void Resources::reset() {
    isLargeResource = false;
    resourceSize = DesignSize::kSmall;
    minScaleFactor = 1.0f;
    maxScaleFactor = 1.0f;
}
