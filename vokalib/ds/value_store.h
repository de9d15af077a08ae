// Reading and writing one stored value and marking an entry changed, for
// the layer's own readers and writers that run their own transactions
// (imports and exports). Internal to vokalib.
#pragma once

#include "vokalib/store/database.h"

// The stored value of def at entry (pending changes not looked at); a
// missing value comes back clear. False with an error on an engine failure.
bool ReadStored(Session* session, const FieldDef& def, int64_t entry, PendingValue* value);
// True when a local file's structure index names the entry although its
// structure row was not found: a damaged page hides the row.
bool StructureIndexedButMissing(StoreConnection* connection, int32_t field, int64_t entry);
// True when the field's vocabulary (if any) allows the value; false with
// an error. A vocabulary that lets the user override it allows every value
// unless strict: the check the user's override answers is the strict one.
bool VocabularyAllows(Session* session, const FieldDef& def, const PendingValue& value, bool strict = false);
// Inside a transaction: stores the value of def at entry (a structure with
// its keys), or clears it.
StoreResult WriteValue(Session* session, const FieldDef& def, int64_t entry, const PendingValue& value);
// Inside a transaction: counts one change of entry of group, so other
// programs holding it for update see the conflict.
StoreResult BumpCounter(Session* session, int32_t group, int64_t entry);
// Counts one more change of the entry only while its counter is still
// `expected`; the caller reads the counter back to learn whether it did.
StoreResult BumpCounterFrom(Session* session, int32_t group, int64_t entry, int64_t expected);
