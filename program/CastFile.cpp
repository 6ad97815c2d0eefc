#include "program/CastFile.h"

#include <algorithm>
#include <cstdio>

#include "host/realtime/Blink.h"

namespace numirax {
namespace {

// A JSON string's contents: the terminal's bytes are UTF-8 already; only quotes, backslashes
// and control bytes need escapes.
void AppendJsonString(std::string& out, const std::string& bytes) {
    out += '"';
    for (const unsigned char byte : bytes) {
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += '"';
}

}  // namespace

CastFile::CastFile() : writer(ColourDepth::TrueColour, Charset::Utf8) {
    writer.SetWindowSize(height, width);
    cast = "{\"version\": 2, \"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
           ", \"env\": {\"TERM\": \"xterm-256color\"}, \"title\": \"NUMIRAX\"}\n";
    // The terminal as the game takes it: no autowrap, cursor hidden.
    Event(0, "\x1b[?7l\x1b[?25l");
}

void CastFile::Event(std::int64_t atNs, const std::string& bytes) {
    if (bytes.empty()) return;
    char time[32];
    std::snprintf(time, sizeof time, "[%.6f, \"o\", ", static_cast<double>(atNs) / 1e9);
    cast += time;
    AppendJsonString(cast, bytes);
    cast += "]\n";
}

void CastFile::Show(std::int64_t atNs, bool blinkShown) {
    output.clear();
    writer.Render(held, blinkShown, output);
    Event(atNs, output);
    shownNs = atNs;
}

void CastFile::Reach(std::int64_t nowNs) {
    if (nowNs < lastNs) return;
    // A blinking screen changes by itself at every phase.
    if (!holding && haveFrame && ScreenWriter::HasBlinking(held)) {
        for (std::int64_t blinkNs = realtime::NextBlinkNs(shownNs, realtime::textBlinkPhaseNs); blinkNs <= nowNs;
             blinkNs = realtime::NextBlinkNs(blinkNs, realtime::textBlinkPhaseNs))
            Show(blinkNs, realtime::BlinkShown(blinkNs, realtime::textBlinkPhaseNs));
    }
    // The console tells the time of a frame right after presenting it.
    if (holding) {
        Show(nowNs, realtime::BlinkShown(nowNs, realtime::textBlinkPhaseNs));
        holding = false;
    }
    lastNs = nowNs;
}

void CastFile::Present(const Frame& frame) {
    HoldFrame(frame, held, palette);
    holding = true;
    haveFrame = true;
}

std::int64_t CastFile::WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool) {
    Reach(nowNs);
    const std::int64_t endNs = std::max(nowNs, deadlineNs);
    Reach(endNs);
    return endNs;
}

std::string CastFile::Text() {
    if (holding) {
        Show(lastNs, realtime::BlinkShown(lastNs, realtime::textBlinkPhaseNs));
        holding = false;
    }
    return cast;
}

}  // namespace numirax
