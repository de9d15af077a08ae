// Stand-ins for the form user interface's object handling (the current
// object, its mark, repainting an object, the mode change); see the headers.
#include "base/seams/form_ui_objects_seam.h"
#include "base/seams/form_ui_seam.h"

#include "base/forms/form_record.h"
#include "base/shell/form_window_record.h"
#include "core/drawing/drawing_targets.h"

