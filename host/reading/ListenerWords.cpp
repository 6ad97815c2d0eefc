#include "host/reading/ListenerWords.h"

#include <array>

namespace numirax::reading {
namespace {

enum class Wording {
    Row,     // a whole row, said as `heard`
    Marker,  // a row ending in `shown`: its entry, then `heard`
    Choice,  // leaving the screen whose heading is `shown`: `heard`, the entry in place of "{}"
};
struct ListenerWord {
    Wording wording;
    std::string_view shown;
    std::string_view heard;
};

// Every word the listener hears that the game does not show itself.
constexpr auto listenerWords = std::to_array<ListenerWord>({
    {Wording::Row, "N U M I R A X", "NUMIRAX"},
    {Wording::Row, "N U M I R A", "NUMIRAX"},  // the menu's banner, one letter short
    {Wording::Row, "M E N U", "MENU"},
    {Wording::Row, "M E N U O P T I O N", "MENU OPTION"},
    {Wording::Row, "M E R C I D ' A V O I R J O U E", "MERCI D'AVOIR JOUE"},
    {Wording::Marker, " <", ", sélectionné"},
    {Wording::Choice, "<< difficulté >>", "Difficulté {} choisie"},
});

const ListenerWord& Only(Wording wording) {
    for (const ListenerWord& word : listenerWords)
        if (word.wording == wording) return word;
    return listenerWords.front();
}

}  // namespace

bool Marked(std::string_view spoken) {
    const std::string_view marker = Only(Wording::Marker).shown;
    return spoken.size() > marker.size() && spoken.ends_with(marker);
}

std::string Entry(std::string_view spoken) {
    if (Marked(spoken)) spoken.remove_suffix(Only(Wording::Marker).shown.size());
    return std::string(spoken);
}

std::string ForListener(const std::string& spoken) {
    for (const ListenerWord& word : listenerWords)
        if (word.wording == Wording::Row && word.shown == spoken) return std::string(word.heard);
    if (Marked(spoken)) return Entry(spoken) + std::string(Only(Wording::Marker).heard);
    return spoken;
}

std::optional<std::string> Chosen(std::string_view heading, std::string_view entry) {
    for (const ListenerWord& word : listenerWords) {
        if (word.wording != Wording::Choice || word.shown != heading) continue;
        std::string said(word.heard);
        said.replace(said.find("{}"), 2, entry);
        return said;
    }
    return std::nullopt;
}

}  // namespace numirax::reading
