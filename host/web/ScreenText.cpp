/*
 * Walks the cells row by row, appending each character as UTF-8.
 */
#include "host/web/ScreenText.h"

#include "host/Cp437.h"

namespace numirax::web {

std::string ScreenText(const Frame& frame) {
    std::string text;
    // A grid whose cells do not match its size gives empty text: 25 rows of 80 need 2000.
    if (frame.cells.size() != static_cast<std::size_t>(frame.rows) * frame.columns) return text;
    for (int row = 1; row <= frame.rows; ++row) {
        if (row > 1) text += '\n';
        for (int column = 1; column <= frame.columns; ++column)
            AppendUtf8(text, cp437Unicode[frame.At(row, column).character]);
    }
    return text;
}

}  // namespace numirax::web
