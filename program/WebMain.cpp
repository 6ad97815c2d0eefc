// The page's program: one run of the game on the canvas, in an instance of the module of its
// own, as each run of the PC's program had its own memory. At the run's end the last screen
// stays, with the page offering to start again: in a fresh instance, which starts on that
// screen. Every run is kept in memory as it is played (nothing is stored or sent), so that a
// game won or lost can be shared as a link; a page opened on such a link ("#partie=" and the
// line) plays that run again instead.
#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "console/Console.h"
#include "host/PassingHost.h"
#include "game/Game.h"
#include "host/record/RecordingHost.h"
#include "host/record/ReplayingHost.h"
#include "host/web/WebHost.h"
#include "program/GameTally.h"
#include "program/ShareLine.h"

// The page's side of keeping and replaying, in page-share.js as `Module.share`.
// clang-format off
// The record after "#partie=" in the page's address, or nothing; freed by the caller.
EM_JS(char*, ShareLink, (), {
    const text = Module.share.link();
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
});
EM_JS(void, ShareGameOver, (const char* utf8), { Module.share.gameOver(UTF8ToString(utf8)); });
EM_JS(void, ShareReplaying, (), { Module.share.replaying(); });
EM_JS(void, ShareReplayOver, (), { Module.share.replayOver(); });
EM_JS(void, ShareRefused, (const char* utf8), { Module.share.refused(UTF8ToString(utf8)); });
// A frame shown (0) or a key taken (1) at virtual `ns`: what tests compare across surfaces.
EM_JS(void, ShareTold, (int what, double ns), { Module.share.told(what, ns); });
// clang-format on

namespace {

using namespace numirax;

web::WebHost* page = nullptr;
const record::RecordingHost* recorder = nullptr;  // the run being played, while there is one
int viewWidth = 0, viewHeight = 0;                // the canvas's size, told before the program starts
std::string scratch;

// Between the console and the host that keeps or replays the run: tells the page of every
// game won or lost (as --verify tallies them), and of each frame and key at its virtual time.
class Watch : public PassingHost {
public:
    Watch(Host& kept, bool tallied) : PassingHost(kept), tallying(tallied) {}

    void Present(const Frame& frame) override {
        inner.Present(frame);
        if (tallying) Tally(frame);
        ShareTold(0, static_cast<double>(toldNs));
    }
    void PumpKeys(std::vector<Keystroke>& arrived) override {
        const std::size_t before = arrived.size();
        inner.PumpKeys(arrived);
        for (std::size_t i = before; i < arrived.size(); ++i) ShareTold(1, static_cast<double>(toldNs));
    }

private:
    void Tally(const Frame& frame) {
        tally.Present(frame);
        const auto& games = tally.Games();
        if (games.size() == told || games.back().outcome == GameTally::Outcome::None) return;
        told = games.size();
        ShareGameOver(ShareLine(games.back()).c_str());
    }

    bool tallying;
    GameTally tally;
    std::size_t told = 0;  // the games whose outcome the page was told
};

// The run in progress: the host the console talks to, and the replay it plays, if it does.
PassingHost* watching = nullptr;
const record::ReplayingHost* replaying = nullptr;

void Play(Host& host) {
    Console console(host);
    RunToEnd(console);
}

// A run kept in memory, while the page holds this instance.
void PlayKept(web::WebHost& host) {
    record::RecordingHost kept(host);
    recorder = &kept;
    Watch watch(kept, true);
    watching = &watch;
    Play(watch);
}

// The linked run at its own pace; the viewer's keys do nothing but stop it.
void Replay(web::WebHost& host, const record::Record& kept) {
    ShareReplaying();
    record::ReplayingHost replay(kept, host, record::ReplayPace::Recorded);
    replaying = &replay;
    Watch watch(replay, false);
    watching = &watch;
    Play(watch);
}

}  // namespace

namespace numirax {

// Wherever the run ends, here it ends, with nothing unwound: the page is told how, and the
// instance waits to be dropped.
void EndRun(RunEnding why) {
    watching->GiveBack();
    if (replaying) {
        if (why != RunEnding::ReplayStopped && !replaying->PlayedAsRecorded()) {  // cut short, or off its road
            ShareRefused(std::string(record::RefusalText(record::Refusal::PlaysDifferently)).c_str());
        } else {
            ShareReplayOver();
        }
    }
    page->EndInstance();
}

}  // namespace numirax

extern "C" {

// The page's calls. A key event returns 1 when the game takes the key.
EMSCRIPTEN_KEEPALIVE int numirax_key(const char* code, const char* key, int modifiers) {
    return page && page->KeyEvent(code, key, static_cast<unsigned>(modifiers)) ? 1 : 0;
}
// Text pasted or inserted at once, in UTF-8.
EMSCRIPTEN_KEEPALIVE void numirax_paste(const char* utf8) {
    if (page) page->PasteEvent(utf8);
}
EMSCRIPTEN_KEEPALIVE void numirax_view(int width, int height) {
    viewWidth = width;
    viewHeight = height;
    if (page) page->View(width, height);
}
EMSCRIPTEN_KEEPALIVE const char* numirax_screen_text() { return page ? page->ScreenText().c_str() : ""; }
// The frame on the canvas, as bytes; its length is written to `length`.
EMSCRIPTEN_KEEPALIVE const char* numirax_frame_dump(int* length) {
    if (!page) return *length = 0, "";
    const std::string& dump = page->FrameDump();
    *length = static_cast<int>(dump.size());
    return dump.data();
}
// The record of the run so far, the line a link carries; empty while no run is kept.
EMSCRIPTEN_KEEPALIVE const char* numirax_record_line() {
    scratch = recorder ? recorder->Line() : std::string();
    return scratch.c_str();
}
// Why the page would refuse `text` as a link's record, or nothing when it takes it.
EMSCRIPTEN_KEEPALIVE const char* numirax_refusal(const char* text) {
    const record::Refusal refusal = record::Decode(text).refusal;
    return refusal == record::Refusal::None ? "" : record::RefusalText(refusal).data();
}
}

int main() {
    static web::WebHost host;
    page = &host;
    host.View(viewWidth, viewHeight);
    char* link = ShareLink();
    const std::string linked = link;
    std::free(link);
    if (linked.empty()) {
        PlayKept(host);
        return 0;
    }
    const record::Decoded decoded = record::Decode(linked);
    if (decoded.refusal != record::Refusal::None) {
        ShareRefused(std::string(record::RefusalText(decoded.refusal)).c_str());
        return 0;
    }
    Replay(host, decoded.record);
}
