// Installs the dispatchers of the drawing program's built-in groups and its
// packed-sketch host services; call before InitPLInterpreter.
#pragma once

namespace pl {

void PLInstallHostIntrinsicGroups();

}  // namespace pl
