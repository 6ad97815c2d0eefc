#pragma once
// Scripted sessions of the whole program on the headless host, each ending on one screen worth
// a picture: the picture tests compare them with the pictures under tests/pixels/golden, and
// the README shows the same pictures.
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"

namespace numirax::snapshot {

struct Session {
    const char* name;
    const char* what;
};

const std::vector<Session>& Sessions();
// The screen the session ends on; nothing for an unknown name.
std::optional<Frame> RunSession(const std::string& name);

}  // namespace numirax::snapshot
