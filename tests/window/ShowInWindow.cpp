// Shows the screen a scripted session ends on, with two cells changed, in a real window, and
// writes what the window must show: the pixel renderer's picture through the scaler, in the
// viewport Layout gives, the bars black. test_window_pixels.py compares the two.
//
//   window_show WIDTH HEIGHT SESSION whole|partial EXPECTED
//
// `whole` shows the changed screen at once; `partial` shows the screen first and then its
// change, drawn by damage alone. Prints "ready WINDOW-ID" once the window shows it, then waits
// for its input to end.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "host/window/WindowHost.h"
#include "tests/support/Sessions.h"
// Last: the X11 headers it brings define names of their own (CursorShape, None).
#include <SDL_syswm.h>

using namespace numirax;

namespace {

// The RGB bytes the window must show, row by row.
std::vector<unsigned char> Expected(const Frame& frame, int width, int height) {
    pixels::Renderer renderer(pixels::PixelFormat::Argb);
    renderer.Render(frame, 0);
    const window::Layout layout = window::LayoutFor(width, height, renderer.Width(), renderer.Height());
    const SDL_Rect& view = layout.viewport;
    pixels::SharpScaler scaler;
    scaler.Configure(renderer.Width(), renderer.Height(), view.w, view.h);
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(view.w) * view.h);
    scaler.Scale(renderer.Pixels(), {0, 0, view.w, view.h}, scaled.data(), view.w);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3, 0);
    for (int y = 0; y < view.h; ++y)
        for (int x = 0; x < view.w; ++x) {
            const std::uint32_t pixel = scaled[static_cast<std::size_t>(y) * view.w + x];
            unsigned char* out = &rgb[(static_cast<std::size_t>(view.y + y) * width + view.x + x) * 3];
            out[0] = static_cast<unsigned char>(pixel >> 16);
            out[1] = static_cast<unsigned char>(pixel >> 8);
            out[2] = static_cast<unsigned char>(pixel);
        }
    return rgb;
}

// Until the window has taken every exposure its opening brought, so that what follows is drawn
// by damage: after a round trip to the X server every event it sent is in hand, and a round
// that draws nothing whole means none is left.
bool Settle(window::WindowHost& host, Display* display) {
    for (int round = 0; round < 100; ++round) {
        const int before = host.WholeDraws();
        XSync(display, False);
        host.DrawNow();
        if (host.WholeDraws() == before && before > 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: window_show WIDTH HEIGHT SESSION whole|partial EXPECTED\n";
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const std::string path = argv[4];
    std::optional<Frame> frame = snapshot::RunSession(argv[3]);
    if (!frame) {
        std::cerr << "no session " << argv[3] << "\n";
        return 2;
    }
    Frame changed = *frame;
    changed.cells[static_cast<std::size_t>(2 * changed.columns + 3)] = {0xDB, 14};
    changed.cells[changed.cells.size() - 2] = {'N', 0x1B};
    ++changed.version;

    std::string problem;
    std::unique_ptr<window::WindowHost> host = window::WindowHost::Open({width, height, true}, problem);
    if (!host) {
        std::cerr << problem << "\n";
        return 1;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(host->Window(), &info) || info.subsystem != SDL_SYSWM_X11) {
        std::cerr << "not an X11 window\n";
        return 1;
    }
    host->Present(path == "partial" ? *frame : changed);
    if (!Settle(*host, info.info.x11.display)) {
        std::cerr << "the window kept being exposed\n";
        return 1;
    }
    const int wholeBefore = host->WholeDraws();
    if (path == "partial") {
        host->Present(changed);
        host->DrawNow();
        if (host->WholeDraws() != wholeBefore) {
            std::cerr << "the change was not drawn by damage\n";
            return 1;
        }
    }
    const std::vector<unsigned char> rgb = Expected(changed, width, height);
    if (FILE* out = std::fopen(argv[5], "wb")) {
        std::fwrite(rgb.data(), 1, rgb.size(), out);
        std::fclose(out);
    } else {
        std::cerr << "cannot write " << argv[5] << "\n";
        return 1;
    }
    std::cout << "ready " << info.info.x11.window << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
