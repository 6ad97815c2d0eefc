#pragma once
// Scripted sessions of the whole program on the headless host, each ending on one screen worth
// a picture: the README shows them (docs/pictures), and the golden tests compare the screens
// with those same pictures.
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
