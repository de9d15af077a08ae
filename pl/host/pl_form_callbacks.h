// How the database program's PL built-ins borrow the record of a form
// window: the program hands in its get and release pair at start-up. A
// window that the running host operation already holds is lent again
// without a second lock; every get is matched by one release.
#pragma once

#include "core/framework/window_table.h"

namespace pl {

typedef void* (*PLGetFormProc)(QELWindowRecord* window);
typedef void (*PLReleaseFormProc)(void* record);

void SetPLGetFormCallback(PLGetFormProc callback);
void SetPLReleaseFormCallback(PLReleaseFormProc callback);
// The window's record, null without one (or without the program's pair).
void* PLGetHostForm(QELWindowRecord* window);
void PLReleaseHostForm(void* record);

}  // namespace pl
