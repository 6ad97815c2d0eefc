// The screens of scripted sessions, pixel for pixel, against the README's pictures in
// docs/pictures. When a screen changes on purpose, `make screenshots` writes them anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "tests/support/Sessions.h"
#include "tools/picture/Rendered.h"

namespace numirax {
namespace {

// Replays each session and compares its last screen with the stored picture. A picture that
// differs is reported and the loop goes on, so one run shows all the changed screens; a stored
// picture that cannot be read ends the test at once.
TEST(Golden, EverySessionEndsOnItsPicture) {
    for (const snapshot::Session& session : snapshot::Sessions()) {
        SCOPED_TRACE(session.name);
        const std::string golden = std::string(NUMIRAX_GOLDEN_DIR) + "/" + session.name + ".png";
        const std::optional<picture::Picture> expected = picture::ReadPng(golden);
        ASSERT_TRUE(expected) << "cannot read " << golden;
        const picture::Picture actual = picture::Rendered(*snapshot::RunSession(session.name));
        if (actual == *expected) continue;
        const std::string seen = std::filesystem::temp_directory_path() / (std::string("numirax-") + session.name + ".png");
        // Left in the temporary directory for viewing beside the stored picture; the next failing
        // run of the same session overwrites it.
        picture::WritePng(seen, actual);
        // Stays 0 when the pixel counts differ, so read it together with the two sizes in the
        // message.
        int differing = 0;
        if (actual.argb.size() == expected->argb.size())
            for (std::size_t i = 0; i < actual.argb.size(); ++i) differing += actual.argb[i] != expected->argb[i];
        ADD_FAILURE() << session.name << ": " << actual.width << " x " << actual.height << " against "
                      << expected->width << " x " << expected->height << ", " << differing
                      << " pixels differ; the picture seen is " << seen;
    }
}

TEST(Png, RoundTripsAndRefusesWhatIsNotAPicture) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("numirax-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Three wide and two high, stored row by row, with six different colours, so swapped
    // dimensions or misplaced pixels would show.
    picture::Picture picture{3, 2, {0xFF000000u, 0xFFFFFFFFu, 0xFFAA5500u, 0xFF123456u, 0xFF00FF00u, 0xFF0000FFu}};
    ASSERT_TRUE(picture::WritePng(dir / "p.png", picture));
    EXPECT_EQ(picture::ReadPng(dir / "p.png"), picture);
    // 2 x 2 needs four pixels and gets three.
    EXPECT_FALSE(picture::WritePng(dir / "bad.png", {2, 2, {0, 0, 0}}));  // too few pixels
    EXPECT_FALSE(picture::ReadPng(dir / "missing.png"));
    std::FILE* text = std::fopen((dir / "text.png").c_str(), "w");
    std::fputs("not a picture at all", text);
    std::fclose(text);
    // Unlike the missing file, this one opens, so the refusal must come from its contents.
    EXPECT_FALSE(picture::ReadPng(dir / "text.png"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace numirax
