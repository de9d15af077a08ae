// Choosing fields of the open database for an export or a PL program. The
// choice is a mark on each field inside the data-source layer (flag
// 0x2000); the Export Fields dialog and the pair of lists a PL dialog holds
// show the database's fields beside the chosen ones.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr int32_t kFieldMarkFlag = 0x2000;

// Mark kinds of MarkField, MarkChildren and SetMark.
enum : int32_t { kMarkToggle = 1, kMarkSet = 2, kMarkClear = 3 };

// Flags of InitFieldChoice.
enum : int32_t {
  kChoiceRootLevelOnly = 0x1,
  kChoiceStructuresOnly = 0x2,
  kChoiceNoStructures = 0x4,
  kChoiceNoGraphics = 0x8,
  kChoiceNoReserved = 0x10,
  kChoiceKeyRequired = 0x20,
  kChoiceExternalNames = 0x40,
  kChoiceNoIndent = 0x80,
  kChoiceHideParents = 0x100,
  kChoiceNoCaseChange = 0x200,
  kChoiceSingleField = 0x400,
  kChoiceOneBranch = 0x800,
  kChoiceNoHidden = 0x1000,
};

// The one field's mark.
void SetMark(int32_t field, int32_t kind);
// The field and every field below it that may be chosen (reserved and
// hidden names only where allowed; with only the root level choosable, the
// leaves directly under the root).
void MarkChildren(int32_t field, int32_t kind);
// What choosing a field means: a parent takes its subtree; a marked leaf
// marks its ancestors too, and an unmarked one unmarks the ancestors that
// keep nothing marked below them. Toggling looks at the field's own mark.
void MarkField(int32_t field, int32_t kind);

// Switches of the choice: the whole field tree may be chosen (0: only the
// root level); reserved fields may be chosen.
void SetwholeTreeOk(int32_t flag);
int32_t GetwholeTreeOk();
void SetbAllowReservedFields(int32_t flag);
int32_t GetbAllowReservedFields();

// The first marked field directly under the root, tree order; -1 none.
int32_t FirstMarkedTopField();

// Export Fields (dialog 4537): 1 when confirmed with a chosen top-level
// field, else 0. A required key field missing: 5221 and 0.
int32_t ShowExportFieldsDialog(QELWindowRecord* window, int32_t wholeTree, int32_t keyRequired);
// The same dialog titled "Database Fields" for a PL program, label 31 set to
// the text; the dialog's result.
int32_t ShowDatabaseFieldsDialog(QELWindowRecord* window, const char* label);
// 0 (after 5254, all marks cleared) when a marked top-level field holds
// reactions, else 1.
int32_t CheckReactionsForSDfile(QELWindowRecord* window);

// The pair of lists of a PL dialog: 0; -2 when a list or Add/Remove id is
// 0; 5221 when a required key field is missing.
int32_t InitFieldChoice(QELWindowRecord* dialog, int32_t flags, int32_t available, int32_t chosen, int32_t add,
                        int32_t remove, int32_t addAll, int32_t removeAll);
// A command of one of the six controls; the last control update's result.
int32_t FieldChoiceEvent(QELWindowRecord* dialog, int32_t control, int32_t notification);
// Kind 1 (OK): the first marked top-level field (below 0: none); kind 2
// (Cancel) clears every mark first; other kinds 0. The switches return to
// their defaults.
int32_t FinishFieldChoice(int32_t kind);

// Fills a tree (or list) control with the fields that hold flagMask (0:
// any); parentFilter -1 all, >= 0 those below it, -2 the root and the
// leaves under it. The field of each entry in display order, ended by -1
// (qelfree it); counts of entries and leaves.
int32_t* FillFieldTree(QELWindowRecord* dialog, int32_t control, int32_t flagMask, int32_t parentFilter,
                       int32_t includeReserved, int32_t* count, int32_t* leafCount);
// Refills the chosen control with the marked fields and selects field (or
// the first entry); a Remove control is enabled when entries remain.
void RefillExportTree(QELWindowRecord* dialog, int32_t chosenControl, int32_t field, int32_t removeControl);

// The one-branch rule: 1 when choosing field would add a second branch at
// a level where the chosen fields already hold a parent.
int32_t IsLevelAlreadyChosen(int32_t field);
int32_t HasTwoParentBranches(int32_t parent);
// Unmarks what may no longer be chosen below field; 1 when a marked leaf
// remains.
int32_t PruneFieldMarks(int32_t field);
// 1 when a leaf below parent passes the type switches and the level rule.
int32_t HasChoosableLeaf(int32_t parent);
