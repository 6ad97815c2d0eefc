#pragma once
// Scripts the player going from the main menu to the options screen and back, over and over:
// Down, Down, Enter on the menu, Enter on the options. `onMenu` hears each arrival at the menu
// with its count; after `trips` arrivals the script stops typing.
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "host/headless/HeadlessHost.h"
#include "tests/support/GameScreens.h"
#include "tests/support/Screen.h"

namespace numirax::testing {

inline void ScriptMenuTrips(HeadlessHost& host, int trips, std::function<void(int)> onMenu) {
    enum class On { Other, Menu, Options };
    host.onPresent = [&host, trips, onMenu = std::move(onMenu), on = On::Other,
                      menus = 0](const Frame& frame) mutable {
        On now = RowHolds(frame, 3, "M E N U  O P T I O N") ? On::Options
                 : RowHolds(frame, 4, "M E N U")            ? On::Menu
                                                            : On::Other;
        if (now == on) return;
        on = now;
        if (now == On::Menu) {
            onMenu(++menus);
            if (menus < trips) host.Type({keys::down, keys::down, keys::enter});
        } else if (now == On::Options) {
            host.Type({keys::enter});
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
