// Forms stored by an older version, stored again in the current pack
// format after the data-source layer upgraded the database during its
// open; the old form preference object "PREF" goes.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

// Runs at the end of OpenDatabase on the new window.
void RevupForms(QELWindowRecord* window);
// The loop itself over the current database's stored forms (type -3):
// each is unpacked, shown and stored again; 1 when every form was stored.
int32_t RestoreFormsInCurrentFormat(QELWindowRecord* window);
// Set while RevupForms runs: the status line writers draw nothing.
int32_t IsFormRevupInProgress();
// Dialog 4557 and the scaling of one form of pack version 1; 1 when it
// was scaled. Other forms are left for storing as they are.
int32_t OfferFormUpgrade(QELWindowRecord* window, QELGlobalHandle form);
int32_t FormUpgradeDlgProc(QELEvent* event);
