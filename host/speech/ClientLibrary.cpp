/*
 * Resolves the speech client's functions at run time into one static table, handed out whole or
 * not at all, and remembers the outcome, failure included, for later callers.
 */
#include "host/speech/ClientLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace numirax::speech {
namespace {

template <class Function>
bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const ClientLibrary* Load() {
    // RTLD_NOW makes an unresolved symbol fail here, not in the middle of a later call.
    void* library = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static ClientLibrary calls{};
    // The chain stops at the first missing name; the half-filled table is then never handed out.
    if (Find(library, "spd_get_default_address", calls.getDefaultAddress) &&
        Find(library, "SPDConnectionAddress__free", calls.freeAddress) && Find(library, "spd_open2", calls.open) &&
        Find(library, "spd_set_language", calls.setLanguage) && Find(library, "spd_say", calls.say) &&
        Find(library, "spd_cancel", calls.cancel) && Find(library, "spd_close", calls.close))
        return &calls;
    dlclose(library);
    return nullptr;
}

}  // namespace

const ClientLibrary* LoadClientLibrary() {
    static std::once_flag once;
    static const ClientLibrary* loaded = nullptr;
    std::call_once(once, [] { loaded = Load(); });
    return loaded;
}

}  // namespace numirax::speech
