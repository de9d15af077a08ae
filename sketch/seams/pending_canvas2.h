// Stand-ins for what the canvas tools call of work being built now
// elsewhere. Each is the least form that lets the tools run.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// stand-in until the shell's canvas state lands: the point of the last
// press on empty space that did not drag, kept here.
void SetLastEmptyClickPoint(SkPoint point);
int GetLastEmptyClickPoint(SkPoint* point);
// stand-in until the shell's Edit > Clear lands: the selected items of the
// top level are deleted.
void EditClearCommand(Sketch* sketch);

// The template windows and the template directory chooser.
#include "sketch/tools/template_windows.h"
// stand-in until the shell's template test lands: whether "tpl<n>" or
// "tpl<n>.skc" exists in the template directory.
int TemplateFileExists(int32_t n);
#include "sketch/chem/dialogs/attach_data_dialog.h"
