#include "host/window/KeymapChanges.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace numirax::window {
namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// One display is watched at a time: the game has one window. Everything here runs on the
// program's thread, inside Xlib's reading of the display.
struct Watch {
    Display* display = nullptr;
    int xkbEvent = -1;  // the keyboard extension's event code, if it has one
    WireToEvent core = nullptr, xkb = nullptr;
    bool heldKeyboard = false, heldModifiers = false;
    XMappingEvent last{};
};
Watch watch;

// Events already waiting beyond which remappings are a flood: a single one (the player
// switching layouts) goes to SDL as it comes.
constexpr int floodQueue = 16;

// Converts as Xlib would, then keeps a keyboard or modifier remapping out of the queue.
Bool HoldBack(Display* display, XEvent* event, xEvent* wire, WireToEvent convert) {
    if (!convert || !convert(display, event, wire)) return False;
    if (display != watch.display || event->type != MappingNotify) return True;
    if (!watch.heldKeyboard && !watch.heldModifiers && XQLength(display) < floodQueue) return True;
    const XMappingEvent& mapping = event->xmapping;
    if (mapping.request == MappingKeyboard) {
        watch.heldKeyboard = true;
    } else if (mapping.request == MappingModifier) {
        watch.heldModifiers = true;
    } else {
        return True;  // the pointer's buttons: not ours to hold
    }
    watch.last = mapping;
    return False;
}

Bool HoldBackCore(Display* display, XEvent* event, xEvent* wire) { return HoldBack(display, event, wire, watch.core); }
Bool HoldBackXkb(Display* display, XEvent* event, xEvent* wire) { return HoldBack(display, event, wire, watch.xkb); }

}  // namespace

KeymapChanges::KeymapChanges(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || watch.display) return;
    Display* x11 = info.info.x11.display;
    watch = Watch{};
    watch.display = x11;
    watch.core = XESetWireToEvent(x11, MappingNotify, HoldBackCore);
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(x11, &opcode, &watch.xkbEvent, &error, &major, &minor))
        watch.xkb = XESetWireToEvent(x11, watch.xkbEvent, HoldBackXkb);
    else
        watch.xkbEvent = -1;
    display = x11;
}

KeymapChanges::~KeymapChanges() {
    if (!display) return;
    auto* x11 = static_cast<Display*>(display);
    XESetWireToEvent(x11, MappingNotify, watch.core);
    if (watch.xkbEvent >= 0) XESetWireToEvent(x11, watch.xkbEvent, watch.xkb);
    watch = Watch{};
}

bool KeymapChanges::Holding() const { return display && (watch.heldKeyboard || watch.heldModifiers); }

// Put back at the head of the queue: SDL asks for the keymap as it is now, which includes
// every remapping held back.
void KeymapChanges::Release() {
    if (!display || !(watch.heldKeyboard || watch.heldModifiers)) return;
    auto* x11 = static_cast<Display*>(display);
    XEvent event{};
    event.xmapping = watch.last;
    if (watch.heldKeyboard) {
        int lowest = 0, highest = 0;
        XDisplayKeycodes(x11, &lowest, &highest);
        event.xmapping.request = MappingKeyboard;
        event.xmapping.first_keycode = lowest;
        event.xmapping.count = highest - lowest + 1;
        XPutBackEvent(x11, &event);
    }
    if (watch.heldModifiers) {
        event.xmapping.request = MappingModifier;
        XPutBackEvent(x11, &event);
    }
    watch.heldKeyboard = watch.heldModifiers = false;
}

}  // namespace numirax::window
