// The parts of the core's built-ins beside the field and cursor calls of
// ServeCoreBuiltin; each answers false for a number it does not serve.
#pragma once

#include "pl/core/pl_types.h"

namespace vokalib_builtins {

// Creating a database and a remote database's stored connection and Hview
// (8083, 8087, 8088, 8090, 8156, 8157).
bool ServeCoreRemoteBuiltin(int number, XILArgs* args);
// The search filter and hit-list files (9025, 9034, 9035, 9068, 9069).
bool ServeCoreListBuiltin(int number, XILArgs* args);
// Packed structures and the highlight-and-orient match (9096, 9101, 9102).
bool ServeCoreStructureBuiltin(int number, XILArgs* args);

}  // namespace vokalib_builtins
