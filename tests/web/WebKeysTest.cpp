/*
 * Feeds hand-written key events to FromKeyEvent and checks the keystroke, a character with a scan
 * code, that comes back. One table holds events that must give a keystroke, along with whether the
 * browser acts on the key too. The other holds events that must give none. Both tests walk their
 * rows in a loop and name the failing row by its description.
 */
#include "host/web/WebKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace numirax::web {
namespace {

struct KeyCase {
    const char* what;
    std::string code, key;
    unsigned modifiers;
    Keystroke expected;
    bool browserKeepsIt = false;
};

// What only the page meets: layouts other than US, AltGr, and the keys the browser keeps too
// (the keys every surface shares are in tests/keys/PcKeystrokes.h).
TEST(WebKeys, KeyEventsBecomePcKeystrokes) {
    // The scan code follows the key's place and the character follows the layout: Ctrl with "a" at
    // KeyQ gives 1, the first letter, with scan code 16. Alt drops the character to 0.
    const KeyCase cases[] = {
        {"French layout: the A key sits where Q does", "KeyQ", "a", 0, {'a', 16}},
        {"é on a French keyboard", "Digit2", "é", 0, {130, 3}},
        {"è", "Digit7", "è", 0, {138, 8}},
        {"AltGr types its character", "Digit0", "@", ctrl | alt | altGraph, {'@', 11}},
        {"Ctrl+A on a French keyboard", "KeyQ", "a", ctrl, {1, 16}},
        {"Ctrl+M on a French keyboard: the layout's letter", "Semicolon", "m", ctrl, {13, 39}},
        {"Ctrl+letter on a layout without Latin letters", "KeyC", "с", ctrl, {3, 46}},
        {"Ctrl+2 on a French keyboard", "Digit2", "é", ctrl, {0, 3}},
        {"Alt+letter by its place", "KeyQ", "a", alt, {0, 16}},
        {"Alt+1 on a French keyboard", "Digit1", "&", alt, {0, 120}},
        {"F1 reaches the game, the browser keeps it too", "F1", "F1", 0, {0, 59}, true},
        {"Shift+F12", "F12", "F12", shift, {0, 136}, true},
    };
    for (const KeyCase& c : cases) {
        std::optional<PageKey> got = FromKeyEvent(c.code, c.key, c.modifiers);
        // Ends the test at the first row without a keystroke, since the lines below dereference
        // it.
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->keystroke, c.expected) << c.what << ": got " << int(got->keystroke.character) << ","
                                              << int(got->keystroke.scan);
        EXPECT_EQ(got->browserKeepsIt, c.browserKeepsIt) << c.what;
    }
}

TEST(WebKeys, KeysWithoutAPcFormStayTheBrowsers) {
    // The expected keystroke stays empty in these rows and is not read.
    const KeyCase cases[] = {
        {"a modifier alone", "ShiftLeft", "Shift", shift, {}},
        {"a dead key, before the letter it accents", "BracketLeft", "Dead", 0, {}},
        {"a character outside code page 437", "KeyE", "€", 0, {}},
        {"a picture of a control code", "KeyA", "☺", 0, {}},
        {"the system key's shortcuts", "KeyR", "r", meta, {}},
        {"Ctrl+Shift shortcuts (developer tools)", "KeyI", "I", ctrl | shift, {}},
        {"Alt with a key the PC gives nothing for", "Comma", ",", alt, {}},
        {"Ctrl+Alt without AltGr", "KeyA", "a", ctrl | alt, {}},
        {"a key that names itself", "ContextMenu", "ContextMenu", 0, {}},
        {"Ctrl+V: the browser's paste, which the game takes as a paste", "KeyV", "v", ctrl, {}},
        {"Ctrl+V by the layout's letter", "Period", "v", ctrl, {}},
    };
    for (const KeyCase& c : cases) EXPECT_FALSE(FromKeyEvent(c.code, c.key, c.modifiers)) << c.what;
}

}  // namespace
}  // namespace numirax::web
