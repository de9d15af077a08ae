// A PL sketch for the tests, made apart from the form records (the two
// models share names).
#include "base/plbuiltins/tests/builtin_program.h"

#include "pl/host/object_handles.h"

namespace builtin_test {

int32_t NewPLSketch() { return pl::PLNewSketchID(8); }

}  // namespace builtin_test
