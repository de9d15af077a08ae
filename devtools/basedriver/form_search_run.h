// The main job's search through a form: the program runs in this process
// on a database, a query structure goes into the structure box of its form
// in Query mode, and the Search menu's SSS runs.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>
#include <string>

// The hits, or -1 with the reason in *error.
int32_t RunFormSSS(const std::string& database, const std::string& molfile, std::string* error);
// A molfile read into a sketch handle; 0 when it cannot be read.
QELGlobalHandle ReadQueryMolfile(const std::string& molfile);
