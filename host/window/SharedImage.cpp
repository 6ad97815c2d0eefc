/*
 * Shows pictures through memory shared with the X server, so that the pixels themselves do not
 * pass through the connection. For refuses windows whose pixel format does not match, then has Fit
 * create the segment and attach it on both sides. The caller draws at Pixels and passes the
 * changed areas to Send, which queues the copies and then a small request with a reply. That reply
 * shows the server is done with the copies: until Ready has waited for it or TakeReply has found
 * it, the server may still be reading the pixels.
 */
#include "host/window/SharedImage.h"

#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <bit>
#include <cstdlib>

namespace numirax::window {
namespace {

// The visual of `window`, when it keeps each pixel as 0x00RRGGBB in 32 bits of this machine's
// byte order. SDL takes a DirectColor visual where there is one, its colour maps the identity:
// the pixels then mean what they say, as in SDL's own window surface.
bool TakesArgb(xcb_connection_t* connection, xcb_window_t window, std::uint8_t& depth) {
    // A failed request gives a null reply, which the test below turns into a refusal; both replies
    // are the caller's to free.
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    bool takes = false;
    if (geometry && attributes) {
        depth = geometry->depth;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const bool nativeOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) ==
                                 (std::endian::native == std::endian::little);
        // Depth alone does not tell how pixels are stored: depth 24 may be packed in 24 bits, and
        // rows of 32-bit pixels would then be misread.
        for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
             xcb_format_next(&format))
            if (format.data->depth == depth && format.data->bits_per_pixel == 32 && nativeOrder) takes = true;
        bool visualFits = false;
        // The window's attributes give only the visual's id; its class and colour masks are found
        // by searching the screens in the connection's setup.
        for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
            for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen.data); d.rem; xcb_depth_next(&d))
                for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                    if (v.data->visual_id == attributes->visual)
                        visualFits = (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                      v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) &&
                                     v.data->red_mask == 0xFF0000u &&
                                     v.data->green_mask == 0x00FF00u && v.data->blue_mask == 0x0000FFu;
        takes = takes && visualFits;
    }
    std::free(geometry);
    std::free(attributes);
    return takes;
}

}  // namespace

// The connection is the one under SDL's Xlib display and is not closed here; the graphics context
// and the segment are this object's to release.
struct SharedImage::X11 {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    std::uint8_t depth = 0;
    xcb_shm_seg_t segment = 0;  // attached when `pixels` is
    void* pixels = nullptr;
    unsigned int sent = 0;  // the sequence of the request whose reply is awaited
};

SharedImage::SharedImage(std::unique_ptr<X11> parts) : x11(std::move(parts)) {}

std::unique_ptr<SharedImage> SharedImage::For(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto parts = std::make_unique<X11>();
    parts->connection = XGetXCBConnection(info.info.x11.display);
    parts->window = static_cast<xcb_window_t>(info.info.x11.window);
    xcb_connection_t* connection = parts->connection;
    if (!connection || xcb_connection_has_error(connection)) return nullptr;
    // This reply stays in xcb's own cache, so it is not freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!extension || !extension->present || !TakesArgb(connection, parts->window, parts->depth)) return nullptr;
    parts->gc = xcb_generate_id(connection);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection, parts->gc, parts->window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // From here the destructor cleans up: when Fit fails below, dropping the image also frees the
    // graphics context.
    std::unique_ptr<SharedImage> image(new SharedImage(std::move(parts)));
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // A display that cannot reach this machine's memory (a remote one) fails here.
    if (!image->Fit(width, height)) return nullptr;
    return image;
}

// The detach and the free are only buffered until the flush, so the display must still be open
// when the image is destroyed.
SharedImage::~SharedImage() {
    Release();
    if (x11->gc) xcb_free_gc(x11->connection, x11->gc);
    xcb_flush(x11->connection);
}

void SharedImage::Release() {
    // Without this, xcb would keep the reply queued for a caller that no longer asks for it.
    if (awaiting) xcb_discard_reply(x11->connection, x11->sent);
    awaiting = false;
    if (!x11->pixels) return;
    // The server lets go of the segment when it comes to the detach, after everything sent
    // before it; the system frees it when both sides have.
    xcb_shm_detach(x11->connection, x11->segment);
    shmdt(x11->pixels);
    x11->pixels = nullptr;
    width = height = 0;
}

// The same size keeps the segment and its picture. Any other size releases the old segment first,
// so a failure leaves none, and a success starts with zeroed pixels that must be drawn again.
bool SharedImage::Fit(int newWidth, int newHeight) {
    if (x11->pixels && newWidth == width && newHeight == height) return true;
    Release();
    // Send passes positions as signed 16-bit numbers, which end at 32767.
    if (newWidth <= 0 || newHeight <= 0 || newWidth > 32767 || newHeight > 32767) return false;
    const std::size_t bytes = static_cast<std::size_t>(newWidth) * newHeight * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* pixels = shmat(id, nullptr, 0);
    if (pixels == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(x11->connection);
    // Waits for the server's answer, so the id is not removed before the server has attached. The
    // final 1 makes the server's attachment read-only.
    xcb_generic_error_t* error =
        xcb_request_check(x11->connection, xcb_shm_attach_checked(x11->connection, segment, static_cast<std::uint32_t>(id), 1));
    // Removed at once: both sides hold it now, and nothing is left behind however the program ends.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(pixels);
        return false;
    }
    x11->segment = segment;
    x11->pixels = pixels;
    width = newWidth;
    height = newHeight;
    return true;
}

// Blocks until the server has handled the last Send. Only the arrival matters, not the reply's
// content; a broken connection gives null, which also ends the wait.
void SharedImage::Ready() {
    if (!awaiting) return;
    xcb_get_input_focus_cookie_t cookie{x11->sent};
    std::free(xcb_get_input_focus_reply(x11->connection, cookie, nullptr));
    awaiting = false;
}

// The same without blocking. True once for each reply taken; false both when none is awaited and
// when it has not come yet.
bool SharedImage::TakeReply() {
    if (!awaiting) return false;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(x11->connection, x11->sent, &reply, &error)) return false;
    std::free(reply);
    std::free(error);
    awaiting = false;
    return true;
}

// Null while no segment is held; a change of size in Fit makes earlier pointers invalid.
std::uint32_t* SharedImage::Pixels() const { return static_cast<std::uint32_t*>(x11->pixels); }

// Counted in pixels, not bytes: row y starts at Pixels() + y * Pitch().
int SharedImage::Pitch() const { return width; }

bool SharedImage::Send(const std::vector<SDL_Rect>& rectangles) {
    if (!x11->pixels) return false;
    // Only one sequence number is kept, so the previous reply is taken before another is asked
    // for.
    Ready();
    for (const SDL_Rect& r : rectangles)
        xcb_shm_put_image(x11->connection, x11->window, x11->gc, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(r.x),
                          static_cast<std::uint16_t>(r.y), static_cast<std::uint16_t>(r.w),
                          static_cast<std::uint16_t>(r.h), static_cast<std::int16_t>(r.x),
                          static_cast<std::int16_t>(r.y), x11->depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, x11->segment, 0);
    // The copies have no reply of their own. The server handles a connection's requests in order,
    // so the answer to this one follows them all, and comes even when the list is empty.
    x11->sent = xcb_get_input_focus(x11->connection).sequence;
    awaiting = true;
    return xcb_flush(x11->connection) > 0;
}

}  // namespace numirax::window
