// Matching sort instructions to the current database: the level path must
// name the root ("") or a group, and the field path a sortable field whose
// values live in that level.
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/sort/sort_object.h"
#include "vokalib/sort/srt_layer.h"

bool SortKeyFits(const Definition& definition, const SortKey& key, int32_t* level, int32_t* field) {
  *level = key.each.empty() ? 0 : DSFieldFromPathName(key.each.c_str());
  *field = DSFieldFromPathName(key.by.c_str());
  const FieldDef* def = definition.Find(*field);
  return *level >= 0 && DSIsParentType(*level) && def && DSFieldIsSortable(*field) &&
         definition.GroupOf(*field) == *level;
}

int32_t SrtReconcile(QELGlobalHandle sort) {
  if (DSGetCurDBID() < 0) return 0;
  Session* session = CurrentSession();
  SortContents contents;
  if (!session || !ReadSortObject(sort, &contents)) return 0;
  int32_t dropped = 0;
  for (int32_t i = static_cast<int32_t>(contents.keys.size()) - 1; i >= 0; --i) {
    int32_t level = 0, field = 0;
    if (SortKeyFits(session->file->definition, contents.keys[i], &level, &field)) continue;
    SrtRemoveInstruction(sort, i);
    ++dropped;
  }
  return dropped ? -dropped : static_cast<int32_t>(contents.keys.size());
}
