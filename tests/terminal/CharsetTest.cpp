#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/terminal/Glyphs.h"
#include "host/terminal/ScreenWriter.h"

namespace numirax {
namespace {

// Each cell byte is one printable byte of the terminal's set: itself where the set has its
// picture, a plain stand-in where it has none, and never a control or an unknown '?'.
TEST(Charset, EveryPictureHasOnePrintableFormInLatin1AndAscii) {
    for (Charset charset : {Charset::Latin1, Charset::Ascii}) {
        const GlyphTable& glyphs = Glyphs(charset);
        for (int byte = 0; byte < 256; ++byte) {
            std::string_view form = glyphs.picture[byte].View();
            ASSERT_EQ(form.size(), 1u) << byte;
            auto c = static_cast<unsigned char>(form[0]);
            EXPECT_TRUE((c >= 0x20 && c < 0x7F) || (charset == Charset::Latin1 && c >= 0xA0)) << byte;
            EXPECT_TRUE(c != '?' || byte == '?' || byte == 0xA8) << "no stand-in for byte " << byte;  // 0xA8: ¿
        }
    }
}

TEST(Charset, FormsOfPicturesTheGameShows) {
    struct Case {
        std::uint8_t byte;
        const char* utf8;
        const char* latin1;
        const char* ascii;
    };
    const Case cases[] = {
        {0x82, "\u00E9", "\xE9", "e"},  // é
        {0x85, "\u00E0", "\xE0", "a"},  // à
        {0x8B, "\u00EF", "\xEF", "i"},  // ï
        {0xAE, "\u00AB", "\xAB", "<"},  // «
        {0xDA, "\u250C", "+", "+"},     // box corner
        {0xC4, "\u2500", "-", "-"},     // horizontal stroke
        {0xBA, "\u2551", "|", "|"},     // double vertical stroke
        {0xDB, "\u2588", "#", "#"},     // full block
        {0x1B, "\u2190", "<", "<"},     // left arrow, never Esc
        {0x01, "\u263A", "o", "o"},     // smiling face
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Glyphs(Charset::Utf8).picture[c.byte].View(), c.utf8) << int(c.byte);
        EXPECT_EQ(Glyphs(Charset::Latin1).picture[c.byte].View(), c.latin1) << int(c.byte);
        EXPECT_EQ(Glyphs(Charset::Ascii).picture[c.byte].View(), c.ascii) << int(c.byte);
    }
}

TEST(Charset, TheWritersOwnMessageIsInTheTerminalsSet) {
    Frame frame;
    frame.cells.assign(80 * 25, Cell{});
    ScreenWriter writer(ColourDepth::Ansi16, Charset::Ascii);
    writer.SetWindowSize(20, 80);
    std::string out;
    writer.Render(frame, true, out);
    EXPECT_NE(out.find("Agrandissez la fenetre : 80 x 25 caracteres au moins"), std::string::npos) << out;
    for (unsigned char c : out) EXPECT_LT(c, 0x80);
}

// The locale decides, where it names a set; where it names none, nothing is assumed.
TEST(Charset, ALocaleThatNamesNoSetSaysNothing) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        unsetenv(name);
    }
    EXPECT_EQ(CharsetOfLocale(), std::nullopt) << "unset";
    const std::pair<const char*, std::optional<Charset>> cases[] = {
        {"C", std::nullopt},
        {"POSIX", std::nullopt},
        {"xx_XX.UTF-8", std::nullopt},  // not installed
        {"C.UTF-8", Charset::Utf8},
    };
    for (const auto& [locale, expected] : cases) {
        setenv("LC_ALL", locale, 1);
        EXPECT_EQ(CharsetOfLocale(), expected) << locale;
    }
    for (const Saved& variable : saved) {
        if (variable.value)
            setenv(variable.name, variable.value->c_str(), 1);
        else
            unsetenv(variable.name);
    }
}

}  // namespace
}  // namespace numirax
