#pragma once
// Where the picture goes in the window: the largest 4:3 rectangle that fits, centred, the
// rest black, as on a monitor of the time (the text mode's 720 x 400 pixels were not square
// either), and the largest whole-number enlargement that fits: where it fills the rectangle,
// SharpScaler's picture is that enlargement exactly.
#include <SDL_rect.h>

namespace numirax::window {

struct Layout {
    SDL_Rect viewport{};         // where the picture lands in the window
    int preScaleX = 1, preScaleY = 1;  // whole-number enlargement of the picture
    bool exact = true;           // the enlarged picture is the viewport: no smoothing
    bool operator==(const Layout& other) const {
        return viewport.x == other.viewport.x && viewport.y == other.viewport.y && viewport.w == other.viewport.w &&
               viewport.h == other.viewport.h && preScaleX == other.preScaleX && preScaleY == other.preScaleY &&
               exact == other.exact;
    }
};

Layout LayoutFor(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight);

// The window at start: 960 x 720, or the largest 4:3 size that fits the desktop's usable area.
SDL_Rect StartSize(int usableWidth, int usableHeight);

}  // namespace numirax::window
