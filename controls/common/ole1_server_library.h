// The OLE 1 server library step of a control module: once per module, on
// the NT platform, the library is loaded and kept for the life of the
// process. A failed load is ignored; the step counts as done either way.
#pragma once

namespace voka_controls {

void RunOle1ServerLibraryStep();

// Tests: whether this module has run the step.
bool Ole1ServerLibraryStepDoneForTest();

}  // namespace voka_controls
