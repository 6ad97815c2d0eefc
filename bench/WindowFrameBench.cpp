// The time from a changed frame to the window showing it: one cell changes, the frame is
// presented and drawn (renderer, texture, scaling, sending to the X server), many times over.
//
//   window_frame_bench WIDTH HEIGHT SESSION [REPEATS]     (needs a display: DISPLAY)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/window/WindowHost.h"
#include "tests/support/Sessions.h"

using namespace numirax;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT SESSION [REPEATS]\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const int repeats = argc > 4 ? std::atoi(argv[4]) : 300;
    std::optional<Frame> frame = snapshot::RunSession(argv[3]);
    if (!frame) {
        std::fprintf(stderr, "%s: no session %s\n", argv[0], argv[3]);
        return 2;
    }
    std::string problem;
    std::unique_ptr<window::WindowHost> host = window::WindowHost::Open({width, height, true}, problem);
    if (!host) {
        std::fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
        return 1;
    }
    host->Present(*frame);
    host->DrawNow();
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        Cell& cell = frame->cells[static_cast<std::size_t>(5 * frame->columns + 10)];
        cell = {static_cast<std::uint8_t>(i % 2 ? 'A' : 'B'), 14};
        ++frame->version;
        const auto start = std::chrono::steady_clock::now();
        host->Present(*frame);
        host->DrawNow();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s at %d x %d: one changed cell shown in %.3f ms (median), %.3f ms (95th percentile)\n", argv[3], width,
                height, ms[ms.size() / 2], ms[ms.size() * 95 / 100]);
    // Every cell changed, as after a clearing of the screen.
    ms.clear();
    for (int i = 0; i < repeats / 10 + 1; ++i) {
        for (Cell& cell : frame->cells) cell = {static_cast<std::uint8_t>(i % 2 ? 0xDB : ' '), 7};
        ++frame->version;
        const auto start = std::chrono::steady_clock::now();
        host->Present(*frame);
        host->DrawNow();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s at %d x %d: every cell changed, shown in %.3f ms (median)\n", argv[3], width, height,
                ms[ms.size() / 2]);
    return 0;
}
