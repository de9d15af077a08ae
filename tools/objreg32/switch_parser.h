// The registration program's command line: switches, each optionally
// followed by an equals sign and a value ("/qelbox=curdir",
// "/qeldb = \"/opt/my libs/qeldb.ocx\"").
#pragma once

#include <string>

namespace objreg {

struct CommandLineSwitch {
  std::string name;   // empty when the line is used up
  std::string value;  // trailing white space trimmed, quotes dropped
};

// Takes the next switch (and its value) off the front of rest, which keeps
// what follows it.
CommandLineSwitch TakeNextSwitch(std::string& rest);

// A run is silent when the line holds "/s" followed by a blank, or ends in
// "/s" (case matters: "/S" is not silent).
bool IsSilentCommandLine(const std::string& line);

}  // namespace objreg
