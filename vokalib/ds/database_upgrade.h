// Opening a file written by an earlier version of the layer. Internal to
// vokalib.
#pragma once

#include "vokalib/store/database.h"

// Brings an open local file of an earlier version to the current one, as
// the user allows: status 48 (the program may refuse), then 29 with the
// file's name in DSStatusText (1 upgrade, 0 cancel the open); without a
// callback the file is upgraded. The work runs in one transaction,
// reported as a percentage (31, then 33 per item, then 32). False with an
// error when the file is not to be opened; the file is then as it was.
bool UpgradeDatabase(DatabaseFile* file);
