#pragma once
// The window's picture on X11, kept in memory shared with the X server (MIT-SHM): the scaler
// writes into it, and each frame sends the changed rectangles without SDL's XSync after them.
// What XSync guaranteed (the server has read the image before it is written again) comes from
// a request sent after the rectangles whose reply is collected only before the next write: by
// then it has long arrived, so the frame never waits on the server.
//
// Not made for a window that is not on X11, or whose display has no shared memory (a remote
// one) or keeps pixels other than as 0x00RRGGBB in 32 bits: SDL's window surface serves there.
// The X11 types stay in the source: their headers define names of their own (None, Status).
#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace numirax::window {

class SharedImage {
public:
    static std::unique_ptr<SharedImage> For(SDL_Window* window);
    ~SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    // Made again at another size (its pixels then black); false when it cannot be made.
    bool Fit(int width, int height);
    // Before the pixels are written: the server has read what the last Send gave it.
    void Ready();
    std::uint32_t* Pixels() const;
    int Pitch() const;  // in pixels
    int Width() const { return width; }
    int Height() const { return height; }
    // The rectangles to the screen, flushed; false when the connection is broken.
    bool Send(const std::vector<SDL_Rect>& rectangles);

    // For the wait on the display: the reply that may have come is taken without blocking.
    // True when it was awaited and is now in hand.
    bool TakeReply();
    bool Awaiting() const { return awaiting; }

private:
    struct X11;
    explicit SharedImage(std::unique_ptr<X11> x11);
    void Release();

    std::unique_ptr<X11> x11;
    int width = 0, height = 0;
    bool awaiting = false;
};

}  // namespace numirax::window
