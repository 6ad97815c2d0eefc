#pragma once
// Whether the desktop says a screen reader runs: the accessibility bus's `ScreenReaderEnabled`
// (interface org.a11y.Status) on the session bus. No session bus, no accessibility bus or no
// answer within `timeoutMs`: no. It may wait that long, so it is asked off the program's
// thread; nothing is started to answer it (no bus launched, no service activated).
namespace numirax::speech {

bool ScreenReaderRunning(int timeoutMs);

}  // namespace numirax::speech
