// Writing one stored value and marking an entry changed, for the layer's
// own writers that run their own transactions (imports). Internal to
// vokalib.
#pragma once

#include "vokalib/store/database.h"

// Inside a transaction: stores the value of def at entry (a structure with
// its keys), or clears it.
StoreResult WriteValue(Session* session, const FieldDef& def, int64_t entry, const PendingValue& value);
// Inside a transaction: counts one change of entry of group, so other
// programs holding it for update see the conflict.
StoreResult BumpCounter(Session* session, int32_t group, int64_t entry);
