// The small accessors of the current sketch window's record, the drawing
// area, and the step that ends every edit. Each accessor locks the record
// without its sketch and unlocks it; without a current window or record
// setters do nothing and getters answer their defaults.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/grid_settings.h"

#include <cstdint>

// Tools the accessors tell apart.
constexpr int32_t kToolRotate2D = 1001;
constexpr int32_t kToolRotate3D = 1004;
constexpr int32_t kToolSelect = 1003;
constexpr int32_t kToolNone = 1012;

int32_t GetZoomIndex();
int32_t GetCurrentTool();
// The tool a press acts as: 1012 acts as select, 1001 as the 3D rotate
// tool while the window's 3D switch is on.
int32_t GetEffectiveTool();
void GetGridSettings(GridSettings* out);
void SetGridSettings(const GridSettings* grid);
void SetSketchWindowFileName(const char* name);
int32_t GetToolTemplateNumber();
// The window keeps the (locked) sketch unlocked to its handle.
void SetToolTemplate(Sketch* sketch, int32_t number);
void FreeToolTemplate();
Sketch* LockToolTemplateSketch();
void UnlockToolTemplateSketch();
void SetResidueEditOwner(QELWindowRecord* owner);
QELWindowRecord* GetResidueEditOwner();
int IsResidueEditWindow();
void SetSketchWindowInUse(int32_t flag);
void SetWindowShowAtomMaps(int32_t flag);
int32_t GetWindowShowAtomMaps();
void SetWindowShowInvRetMarks(int32_t flag);
int32_t GetWindowShowInvRetMarks();
void SetWindowRxnCenterDisplay(int32_t mode);
int32_t GetWindowRxnCenterDisplay();
void SetBracketUpdateFlag(int32_t flag);
int GetBracketUpdateFlag();
void ReleaseSketchWindowButtons();

// Invalidates (with erase) the client area right of the tool palette and
// below the button bar.
void InvalidateSketchArea();
// That area in virtual units, no larger than the page.
void GetVisibleSketchRect(SkRect* out);

// After an edit of the current window's sketch: bounds, valence check,
// repaint.
void FinishSketchEdit();
// Offers the valence warning when the edit left atoms over their valence,
// and always clears the marks.
void CheckValenceAfterEdit(Sketch* sketch);
int32_t ValenceWarningCallback(QELEvent* event);
// The implicit hydrogen count of an atom item (0 for anything else).
int32_t GetItemImplicitHCount(Sketch* sketch, int32_t item);
