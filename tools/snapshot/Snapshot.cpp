// Renders the screen a scripted session ends on as a PNG picture at the mode's resolution.
//
//   numirax-snapshot SESSION PICTURE.png     numirax-snapshot --list
#include <cstdio>
#include <cstring>

#include "tests/support/Sessions.h"
#include "tools/picture/Rendered.h"

using namespace numirax;

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const snapshot::Session& session : snapshot::Sessions()) std::printf("%-8s %s\n", session.name, session.what);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SESSION PICTURE.png (--list names the sessions)\n", argv[0]);
        return 2;
    }
    const std::optional<Frame> frame = snapshot::RunSession(argv[1]);
    if (!frame) {
        std::fprintf(stderr, "%s: no session named %s (--list names them)\n", argv[0], argv[1]);
        return 2;
    }
    if (!picture::WritePng(argv[2], picture::Rendered(*frame))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
