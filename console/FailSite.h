#pragma once
// Where a fatal error happened, as the report's location "UUUU:OOOO": the unit of the console
// and the operation within it. Stable codes, so a report can be traced to its cause.
#include <cstdint>

namespace numirax {

enum class FailSite : std::uint32_t {
    Memory = 0x0000'0001,  // the program as a whole ran out of memory
    SetScreenMode = 0x0001'0001,
    SetForeground = 0x0001'0002,
    MoveCursor = 0x0001'0003,
    CharFromCode = 0x0003'0001,
    Concat = 0x0003'0002,
    RoundToInt16 = 0x0004'0001,
    PlayNotes = 0x0004'0002,
    InputText = 0x0006'0001,
    InputSingle = 0x0006'0002,
};

}  // namespace numirax
