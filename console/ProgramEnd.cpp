// The three ends of the program: the normal end, a run-time error, and the break.
#include <algorithm>
#include <array>

#include "console/Console.h"

namespace numirax {

namespace {

// The report line is composed on the stack, so that the end taken when memory has run out
// needs none.
class ReportLine {
public:
    void Append(std::string_view part) {
        std::size_t room = std::min(part.size(), bytes.size() - length);
        std::copy_n(part.begin(), room, bytes.begin() + length);
        length += room;
    }
    void AppendHex4(std::uint32_t value) {
        constexpr std::string_view digits = "0123456789ABCDEF";
        for (int shift = 12; shift >= 0; shift -= 4) Append(digits.substr((value >> shift) & 0xF, 1));
    }
    std::string_view View() const { return {bytes.data(), length}; }

private:
    std::array<char, 128> bytes{};  // the longest message leaves half of it free
    std::size_t length = 0;
};

}  // namespace

void Console::EndProgram() {
    StopNotes();
    if (displayUsed) RestoreStartDisplay();
    FinishEnd();
}

void Console::FinishEnd() {
    Present();
    EndRun(RunEnding::Program);
}

// Plain characters on standard output: on the screen, at the cursor, when it is the console,
// moving as a teletype does; otherwise to the stream.
void Console::WriteStdout(std::string_view text) {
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

void Console::FatalError(const Text& message, FailSite site) { Report(message, site); }

// The spare memory goes first, so that the host can still draw the report and restore the
// terminal.
void Console::OutOfMemory() {
    spareMemory.reset();
    Report("Mémoire insuffisante"_cp437View, FailSite::Memory);
}

void Console::Report(std::string_view message, FailSite site) {
    auto location = static_cast<std::uint32_t>(site);
    ReportLine line;
    line.Append("\r\n");
    line.Append(message);
    line.Append(" dans module NUMIRAX ");
    line.Append(" à l'adresse "_cp437View);
    line.AppendHex4(location >> 16);
    line.Append(":");
    line.AppendHex4(location & 0xFFFF);
    line.Append("\r\n");
    WriteStdout(line.View());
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
        WriteStdout("\r\nAppuyez sur une touche pour retourner au système"_cp437View);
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
