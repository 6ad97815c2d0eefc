// The native programs' end of a run: thrown, to whoever started the run.
#include "host/EndRun.h"

namespace numirax {

void EndRun(RunEnding why) {
    switch (why) {
        case RunEnding::ReplayOver: throw record::ReplayOver{};
        case RunEnding::ReplayStopped: throw record::ReplayStopped{};
        case RunEnding::Program: break;
    }
    throw ProgramEnd{};
}

}  // namespace numirax
