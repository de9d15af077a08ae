// Form editing by mouse in Forms mode (tools select, box, table, line and
// text; moving and resizing) and the Object menu commands: Align,
// Partition, Multiply, Bring to Front, Send to Back, Group and Ungroup.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;
struct FormRecord;

// Tools of the form window.
enum : int32_t { kToolSelect = 1, kToolBox = 2, kToolTable = 3, kToolLine = 4, kToolText = 5, kToolData = 6 };

QELGlobalHandle MouseDownInForm(QELWindowRecord* window, POINT point, QELGlobalHandle form, int32_t tool,
                                int32_t doubleClick, int32_t extend, int32_t modifier);
QELGlobalHandle AddToolObject(QELGlobalHandle form, int32_t kind, const RECT* rect, QELGlobalHandle data);
QELGlobalHandle AddMetafileObject(QELGlobalHandle form, const RECT* deviceRect, QELGlobalHandle metafile);
// 1 when the selection moved (a drag beyond 3 pixels).
int32_t MoveSelectionByMouse(POINT point, FormRecord* form);
void ResizeObjectByMouse(POINT point, FormRecord* form, int32_t object, int32_t set, int32_t mode, int32_t edges);
// The working rectangle of a resize: the edges named by the bits (1 top,
// 2 bottom, 4 right, 8 left) go to the point; a text dragged by a corner
// keeps the start rectangle's aspect with the opposite corner fixed.
void ResizeRectToPoint(RECT* rect, const RECT& start, POINT point, int32_t edges, int keepAspect);
void TextToolClick(QELWindowRecord* window, POINT point, QELGlobalHandle form);
void FinishTextObject(QELGlobalHandle form, QELGlobalHandle text, int32_t set, int32_t mode, int32_t width,
                      int32_t height);
void DeleteEditedTextObject(QELGlobalHandle form);
// The index of the text object the text tool is editing, -1 none.
int32_t EditedTextObject();
void DoubleClickInForm(QELWindowRecord* window, POINT point, QELGlobalHandle form, int32_t tool);

void AlignCommand(QELWindowRecord* window, QELGlobalHandle form);
void AlignFormObj(FormObject* object, const RECT* rect);
// The kept alignment choices: horizontal 7..10, vertical 11..14.
void SetAlignChoicesForTest(int32_t horizontal, int32_t vertical);
QELGlobalHandle PartitionCommand(QELWindowRecord* window, QELGlobalHandle form);
// Pieces across x down of the box at index; 1 when every piece was added.
int32_t PartitionBox(FormRecord* form, int32_t box, int32_t across, int32_t down);
QELGlobalHandle MultiplyCommand(QELWindowRecord* window, QELGlobalHandle form);
int32_t MultiplyBox(FormRecord* form, int32_t box, int32_t across, int32_t down, int32_t hspace, int32_t vspace);
void GroupCommand(QELGlobalHandle form, int32_t mode);
QELGlobalHandle UngroupCommand(QELGlobalHandle form, int32_t mode);
void BringToFront(QELGlobalHandle form);
void SendToBack(QELGlobalHandle form);
// The Box or Table Properties dialog of the one selected object; for
// several selected boxes the dialog that edits them together.
void OpenObjProperties(QELWindowRecord* window, QELGlobalHandle form);
void TableObjectProperties(QELWindowRecord* window, QELGlobalHandle form);

// Operation 37 of the form dispatcher: the object aligned to the target
// rectangle by the kept Align choices. (Partition and Multiply walk the
// selected boxes themselves: the pieces they add are selected boxes too,
// which a walk over the growing form would cut again.)
void AlignFormObjToRect(FormObject* object, const RECT* rect);
