// The three ends of the program: the normal end, a run-time error, and the break.
#include <cstdio>

#include "console/Console.h"

namespace numirax {

namespace {

Text Hex4(std::uint32_t value) {
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(value & 0xFFFF));
    return digits;
}

}  // namespace

void Console::EndProgram() {
    StopNotes();
    if (displayUsed) RestoreStartDisplay();
    FinishEnd();
}

void Console::FinishEnd() {
    Present();
    throw ProgramEnd{};
}

// Plain characters on standard output: on the screen, at the cursor, when it is the console,
// moving as a teletype does; otherwise to the stream.
void Console::WriteStdout(const Text& text) {
    if (!start.outputIsConsole) {
        host.WriteReport(text);
        return;
    }
    for (unsigned char c : text) {
        if (c == '\r') {
            cursorColumn = 1;
        } else if (c == '\n') {
            int column = cursorColumn;
            NextLine();
            cursorColumn = column;
        } else {
            WriteGlyph(c);
        }
    }
}

void Console::FatalError(const Text& message, FailSite site) {
    auto location = static_cast<std::uint32_t>(site);
    WriteStdout("\r\n" + message + " dans " + "module " + "NUMIRAX " + " à l'adresse "_cp437 + Hex4(location >> 16) +
                ":" + Hex4(location) + "\r\n");
    StopNotes();
    PauseForKeyAndRestore();
}

void Console::BreakEnd() {
    keys.Clear();
    WriteText("*Rupture*");
    StopNotes();
    PauseForKeyAndRestore();
}

// When both standard streams are the console, the player reads the screen before it goes:
// keys typed earlier do not count, one new key does.
void Console::PauseForKeyAndRestore() {
    if (start.inputIsConsole && start.outputIsConsole) {
        WriteStdout("\r\nAppuyez sur une touche pour retourner au système"_cp437);
        BusyCount(1, 200 * 1000);
        ReceiveKeys();
        keys.Clear();
        TakeKeystroke(true);
        WriteStdout("\r\n");
    }
    if (displayUsed) RestoreStartDisplay();
    FinishEnd();
}

}  // namespace numirax
