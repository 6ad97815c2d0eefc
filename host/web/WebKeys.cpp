#include "host/web/WebKeys.h"

#include "host/keys/PcKeyboard.h"
#include "host/keys/Utf8.h"

namespace numirax::web {
namespace {

using keys::NamedKey;

static_assert(unsigned{shift} == keys::shift && unsigned{alt} == keys::alt && unsigned{ctrl} == keys::ctrl,
              "the page passes the model's bits");

bool IsFunctionRow(NamedKey key) { return key >= NamedKey::F1 && key <= NamedKey::F12; }

std::optional<PageKey> Given(std::optional<Keystroke> keystroke, bool browserKeepsIt = false) {
    if (!keystroke) return std::nullopt;
    return PageKey{*keystroke, browserKeepsIt};
}

}  // namespace

std::optional<PageKey> FromKeyEvent(std::string_view code, std::string_view key, unsigned modifiers) {
    if (modifiers & meta) return std::nullopt;  // the system's and the browser's own shortcuts
    if (modifiers & altGraph) modifiers &= ~(ctrl | alt);  // AltGr types characters
    modifiers &= shift | alt | ctrl;
    // By `key`, so the keypad's cursor keys with Num Lock off count as the cursor keys.
    if (std::optional<NamedKey> named = keys::NamedKeyOfName(key))
        return Given(keys::FromNamedKey(*named, modifiers), IsFunctionRow(*named));
    if (code == "Pause") return Given(keys::FromNamedKey(NamedKey::Pause, modifiers));
    const keys::Place* place = keys::PlaceOfCode(code);
    const char32_t typed = keys::SingleCharacter(key).value_or(0);
    if (modifiers & (alt | ctrl)) {
        // Ctrl+Alt without AltGr and Ctrl+Shift are the browser's (developer tools and the like).
        if ((modifiers & ctrl) && (modifiers & (alt | shift))) return std::nullopt;
        // Ctrl+V is the browser's paste: its text comes to the game as a paste.
        if (modifiers == ctrl && (typed == 'v' || typed == 'V')) return std::nullopt;
        return place ? Given(keys::WithModifiers(*place, typed, modifiers)) : std::nullopt;
    }
    return Given(keys::Typed(typed, place ? place->scan : 0));
}

}  // namespace numirax::web
