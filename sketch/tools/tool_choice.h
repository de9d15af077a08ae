// Making a tool current in a sketch window, with what a change of tool
// implies (ending in-place edits, starting and ending the map and sequence
// tools, loading a template tool's file), and the program-wide modal tool
// that lets a dialog borrow the next press on the canvas.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/view/sketch_window_data.h"

#include <cstdint>

// Makes the tool current in the current sketch window.
void SelectToolById(int32_t tool);
// The palette's mapping of a choice onto a tool and the window's lasso and
// 3D-rotate flags; the chemistry inspector runs for its button.
void NormaliseToolChoice(SketchWindowData* data, int32_t* tool);
// After a tool action: with the reset setting on and no modal tool, the
// tools that are not kept give way to palette button 15's tool.
void ResetToolAfterAction();
// Active (a window being activated): handle sizes only. Otherwise ends the
// text edit (endText), the label editor, the selection (deselect) and the
// modal tool.
void ToolChangeCleanup(Sketch* sketch, int active, int deselect, int endText);
// Before an undo: what the current sketch window's tool left pending (a
// text or label being typed, the rotation-centre marker, the modal tool,
// with deselect the selection) is ended as a change of tool ends it. 0
// when there is no sketch window.
int EndPendingToolAction(int deselect);

// The modal tool (0 none; 1130 the Align dialog's pick, 1134 a 3D feature
// pick); leaving 1134 selects the edited feature again.
void SetModalTool(int32_t tool);
int32_t GetModalTool();
// The modal tool when one is set, else the current window's tool.
int32_t GetActiveTool();

// The template picked in a template window and the source the template
// tool copies (both owned here from now on; null forgets them).
void SetPickedTemplate(Sketch* picked, Sketch* source);
Sketch* GetPickedTemplate();
int IsPickedTemplateUsed();
void SetPickedTemplateUsed(int flag);
// Makes template n's file the window's tool template; 0 when it cannot be
// read and the user declined to choose another template directory.
int LoadTemplateTool(int32_t n);
// The sketch in template n's file ("tpl<n>", else "tpl<n>.skc", in the
// template directory); null when neither reads.
Sketch* LoadTemplateToolSketch(int32_t n);
// What a procedure asks of the current window's tool: always 0.
int32_t GetWindowToolKind();
