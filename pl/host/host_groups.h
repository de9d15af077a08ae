// Installs the dispatchers of the drawing program's built-in groups; call
// before InitPLInterpreter.
#pragma once

namespace pl {

void PLInstallHostIntrinsicGroups();

}  // namespace pl
