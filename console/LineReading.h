#pragma once
// Reading a typed line as a text or as a number.
#include <optional>

#include "console/Text.h"

namespace numirax {

enum class ReadFailure {
    None,
    Refused,       // not a value: asked again with no message of its own
    Overflow,      // "Dépassement de capacité"
    TypeMismatch,  // "Types incompatibles"
};

struct SingleReading {
    ReadFailure failure = ReadFailure::None;
    float value = 0;
};

// The text of a line, or nothing when the line does not read as one text.
std::optional<Text> ReadText(const Text& line);
SingleReading ReadSingle(const Text& line);

}  // namespace numirax
