#pragma once
// Scripts the player going from the main menu to the options screen and back, over and over:
// Down, Down, Enter on the menu, Enter on the options. `onMenu` hears each arrival at the menu
// with its count; after `trips` arrivals the script stops typing.
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "host/headless/HeadlessHost.h"

namespace numirax::testing {

inline void ScriptMenuTrips(HeadlessHost& host, int trips, std::function<void(int)> onMenu) {
    auto shows = [](const Frame& frame, int row, const std::string& text) {
        std::string line;
        for (int column = 1; column <= frame.columns; ++column) line += static_cast<char>(frame.At(row, column).character);
        return line.find(text) != std::string::npos;
    };
    enum class On { Other, Menu, Options };
    host.onPresent = [&host, trips, onMenu = std::move(onMenu), shows, on = On::Other,
                      menus = 0](const Frame& frame) mutable {
        On now = shows(frame, 3, "M E N U  O P T I O N") ? On::Options
                 : shows(frame, 4, "M E N U")            ? On::Menu
                                                         : On::Other;
        if (now == on) return;
        on = now;
        if (now == On::Menu) {
            onMenu(++menus);
            if (menus < trips) host.Type({{0, 80}, {0, 80}, {13, 28}});
        } else if (now == On::Options) {
            host.Type({{13, 28}});
        }
    };
}

// The memory of this process that is resident now, to show that trips keep it flat.
inline std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace numirax::testing
