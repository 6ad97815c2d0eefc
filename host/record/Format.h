#pragma once
// The pieces of the line, for the recording host, which keeps the body of the run ready and
// adds its end only when the line is written (possibly from a signal handler).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/record/Record.h"

namespace numirax::record::format {

// Everything but the end, in the binary form.
std::string EncodeBody(const Record& record);

// The end in the binary form, written into `out`; returns its length. Allocates nothing.
inline constexpr std::size_t endBytesMax = 24;
std::size_t EncodeEnd(const RunEnd& end, std::uint8_t (&out)[endBytesMax]);

// Receives the line in pieces.
using Sink = void (*)(void* context, const char* text, std::size_t length);

// Writes the line of `body` followed by `end` (the version, the dot, then the base64url of the
// length, its check, the body, the end and the checksum). Allocates nothing.
void WriteLine(std::string_view body, std::string_view end, Sink sink, void* context);

}  // namespace numirax::record::format
