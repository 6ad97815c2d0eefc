/*
 * Turns grid cells into UTF-8 text, from a span of columns up to a numbered dump, and trims blanks
 * from such text.
 */
#include "tests/support/Screen.h"

#include "host/Cp437.h"

namespace numirax::testing {

std::string CellsText(const Frame& frame, int row, int first, int last) {
    std::string bytes;
    for (int column = first; column <= last; ++column)
        bytes += static_cast<char>(frame.At(row, column).character);
    std::string out;
    // The unsigned type keeps bytes from 0x80 up as indexes 128 to 255, not negative ones.
    for (unsigned char byte : bytes) AppendUtf8(out, cp437Unicode[byte]);
    return out;
}

std::string RowText(const Frame& frame, int row) { return CellsText(frame, row, 1, frame.columns); }

std::string ScreenDump(const Frame& frame) {
    std::string out = "\n";
    for (int row = 1; row <= frame.rows; ++row) {
        std::string number = std::to_string(row);
        out += std::string(3 - number.size(), ' ') + number + "|" + RowText(frame, row) + "|\n";
    }
    return out;
}

std::string TrimmedEnd(std::string text) {
    // For a text of blanks only, npos + 1 wraps to 0 and everything is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string Trimmed(std::string text) {
    text = TrimmedEnd(std::move(text));
    return text.erase(0, text.find_first_not_of(' '));
}

}  // namespace numirax::testing
