// Points VOKA_HOME into the test's own folder, so that tests running at the
// same time do not share a clipboard or a temporary directory.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/voka_home.h"

inline void UsePrivateHome(const std::string& dir) {
  setenv("VOKA_HOME", (dir + "/home").c_str(), 1);
  VokaHomeReset();
}
