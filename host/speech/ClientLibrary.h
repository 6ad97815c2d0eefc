#pragma once
// speech-dispatcher's client library, loaded the first time speech is wanted rather than with
// the program: it brings GLib, whose start-up would otherwise run in every run (and end the
// program where memory is short), spoken or not. Not there: no speech.
#include <libspeechd.h>

namespace numirax::speech {

struct ClientLibrary {
    decltype(&spd_get_default_address) getDefaultAddress;
    decltype(&SPDConnectionAddress__free) freeAddress;
    decltype(&spd_open2) open;
    decltype(&spd_set_language) setLanguage;
    decltype(&spd_say) say;
    decltype(&spd_cancel) cancel;
    decltype(&spd_close) close;
};

// The library's calls, or null when it cannot be loaded. Loaded once, kept for the run.
const ClientLibrary* LoadClientLibrary();

}  // namespace numirax::speech
