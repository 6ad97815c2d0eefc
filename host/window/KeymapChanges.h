#pragma once
// A flood of keyboard remappings on X11 taken as one a pass. A program that types characters
// no key carries remaps a key for each of them, and back again; SDL answers every remapping by
// asking the server for the whole new keymap and rebuilding its own, several round trips
// during which the rest of the flood piles up in the queue, where SDL then searches the whole
// queue at every key release. So once events pile up, the remappings are held back as they
// arrive, and one stands for all of them at the head of the queue before each read of the
// display. A remapping that comes alone (the player switching layouts) goes through as it is.
//
// Nothing happens for a window that is not on X11.
#include <SDL_video.h>

namespace numirax::window {

class KeymapChanges {
public:
    explicit KeymapChanges(SDL_Window* window);
    ~KeymapChanges();
    KeymapChanges(const KeymapChanges&) = delete;
    KeymapChanges& operator=(const KeymapChanges&) = delete;

    // Call before SDL reads the display: the remappings held back since, as one.
    void Release();
    // Remappings are held back: the events must be taken, though the display has nothing new.
    bool Holding() const;

private:
    void* display = nullptr;  // the window's X11 Display, once watched
};

}  // namespace numirax::window
