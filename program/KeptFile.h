#pragma once
// The files a run is kept in: written whole or not at all (into a temporary file beside the
// target, then renamed over it), including from a signal handler that ends the program.
#include <string>
#include <string_view>

namespace numirax::record {
class RecordingHost;
}

namespace numirax {

class KeptFile {
public:
    // Checks that `path` can be written, so that a player learns it before playing; false with
    // `problem` saying why.
    bool Prepare(const std::string& path, std::string& problem);
    // Writes `text` as it is; false with `problem` saying why.
    bool Write(std::string_view text, std::string& problem) const;
    // Writes the record's line as it stands; safe in a signal handler. False where it failed.
    bool WriteNow(const record::RecordingHost& recorder) const;
    const std::string& Path() const { return target; }

private:
    std::string target;
    std::string temporary;  // in the same folder, so that the rename is atomic
};

// Keeps the line of the recorder named later in `file` when an end signal (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT) stops the program, then lets the signal end it as it would have. Installed
// before the surface takes the terminal, whose own handlers give it back first and then call
// these. Signals ignored at start stay ignored.
void KeepOnEndSignals(const KeptFile& file);
// The recorder whose line the signals keep; null for none (the line is written already).
void KeepOnEndSignals(const record::RecordingHost* recorder);

// The text of a record: `argument` itself when it is a link (holds "#partie="), otherwise the
// file it names. False with `problem` saying why.
bool ReadRecordText(const std::string& argument, std::string& text, std::string& problem);

}  // namespace numirax
