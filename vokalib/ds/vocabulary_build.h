// Vocabulary records from the arguments of the creation and update calls.
// Internal to vokalib.
#pragma once

#include "core/stables/string_table.h"
#include "vokalib/store/vocabulary.h"

// A word list from a string table (empty slots skipped).
Vocabulary TextVocabulary(QELSTable words, int32_t attribute, int32_t allowOverride);
// An integer, real or date range.
Vocabulary RangeVocabulary(int32_t kind, double low, double high, int32_t allowOverride);
