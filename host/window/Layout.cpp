/*
 * Fits a 4:3 area into given sizes with integer arithmetic alone, keeping no state between calls.
 */
#include "host/window/Layout.h"

#include <algorithm>

namespace numirax::window {

Layout LayoutFor(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight) {
    Layout layout;
    if (outputWidth <= 0 || outputHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        layout.viewport = {0, 0, 0, 0};
        return layout;
    }
    int width = outputWidth, height = outputWidth * 3 / 4;
    if (height > outputHeight) {
        height = outputHeight;
        width = outputHeight * 4 / 3;
    }
    layout.viewport = {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
    // A 720 x 400 picture in 1920 x 1080 gets a 1440 x 1080 viewport and 2 by 2: 800 lines fall
    // short of 1080, so not exact.
    layout.preScaleX = std::max(1, width / pictureWidth);
    layout.preScaleY = std::max(1, height / pictureHeight);
    layout.exact = pictureWidth * layout.preScaleX == width && pictureHeight * layout.preScaleY == height;
    return layout;
}

SDL_Rect StartSize(int usableWidth, int usableHeight) {
    int height = std::min({720, usableHeight, usableWidth * 3 / 4});
    // A multiple of 3 keeps 4:3 exact: 700 becomes 699, hence 932 x 699.
    height = std::max(3, height - height % 3);
    return {0, 0, height / 3 * 4, height};
}

}  // namespace numirax::window
