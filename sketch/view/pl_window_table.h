// The PL window table: the drawing program's sketch windows under the ids
// PL programs name them by (31010 plus a slot of ten). The shell enters a
// window when it creates it and removes it when its document closes; the
// model, the view and the PL host walk the open sketch windows through it.
#pragma once

#include <cstdint>

struct QELWindowRecord;

constexpr int32_t kPLFirstWindowID = 31010;
constexpr int32_t kPLWindowSlots = 10;

// Enters the window in the first free slot (nothing when it is there
// already or the table is full); its id, 0 when none.
int32_t RegisterPLWindow(QELWindowRecord* window);
// Empties the window's slot.
void UnregisterPLWindow(QELWindowRecord* window);
// The window of an id 31010..31019 whose slot is in use, else null.
QELWindowRecord* PLIDToWindow(int32_t id);
// 31010 plus the window's slot, 0 when it is not in the table.
int32_t PLWindowToID(const QELWindowRecord* window);
// Places a window under a given id, or empties the slot with null (tests
// that need a window at a fixed id).
void SetPLWindowSlotForTest(int32_t id, QELWindowRecord* window);

// The two rotation draw options that PL programs set together, kept beside
// the windows they apply to: colour bonds by their atoms, and draw only the
// structure while rotating.
void SetRotationDrawOptions(int colorByAtoms, int structureOnly);
int GetRotationColorByAtoms();
int GetRotationStructureOnly();
