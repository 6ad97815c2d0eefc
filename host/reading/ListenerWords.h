#pragma once
// The few words a listener hears in place of what the screen shows for the eye: names spaced
// out letter by letter, the marker beside a menu entry, a choice made by leaving a screen.
// Everything else is said in the game's own words.
#include <optional>
#include <string>
#include <string_view>

namespace numirax::reading {

// A row as said (runs of blanks already made one): the words for the listener where the
// table has some, the row itself otherwise.
std::string ForListener(const std::string& spoken);
// Whether a row, as said, ends in the marker that stands beside the entry it marks.
bool Marked(std::string_view spoken);
// The entry of a marked row, without the marker.
std::string Entry(std::string_view spoken);
// What leaving a screen with this heading says of the entry marked on it (leaving it chooses
// that entry); nothing for any other heading.
std::optional<std::string> Chosen(std::string_view heading, std::string_view entry);

}  // namespace numirax::reading
