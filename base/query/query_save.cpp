// Saving a form's query as a named query object: the current query (what
// is typed in Query mode) or the last executed one, with the form's query
// text. Every failure to pack or store is reported.
#include "base/query/query_save.h"

#include "base/forms/form_record.h"
#include "base/query/query_dialogs.h"
#include "base/query/query_text.h"
#include "core/dialogs/message_boxes.h"
#include "core/memory/small_alloc.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <cstring>
#include <string>

// Chooses what to save, gathers it from the form and stores it under a name. SaveQuery settles
// name and kind by dialog or from its arguments, may have the form's query text rebuilt, and
// collects a record with the type StoredSearchType gives; StoreQueryRecord packs it and passes the
// bytes to DSPutObj. For the current query the form's text is copied before the rebuild and put
// back at the end, so nothing between those steps may return early. A failed store is reported by
// the database's error text, else its error numbers, else a fallback message.
int32_t MapQueryType(int32_t value, int32_t toCode) {
  // Without toCode the map is coarse: 1 to 9 give 3, the rest 0. So 10 gives 0 here but 7 in the
  // switch below.
  if (!toCode) return value >= 1 && value <= 9 ? 3 : 0;
  switch (value) {
    case 5: return 3;
    case 3: return 1;
    case 10: return 7;
    case 7: return 4;
    case 8: return 5;
    case 9: return 6;
    case 11: return 8;
    case 13: return 9;
    case 4: return 2;
    default: return 0;
  }
}

int32_t StoredSearchType(int32_t searchType) {
  // A formula search's text restores to the Query Builder; reaction
  // searches keep their box data like the other searches of box data.
  if (searchType == 10) return 10;
  // Both must be caught before MapQueryType, which would turn them into 0.
  if (searchType == 11 || searchType == 13) return 3;
  return MapQueryType(searchType, 0);
}

static QELGlobalHandle CopyText(QELGlobalHandle text) {
  if (!text) return 0;
  const char* p = static_cast<const char*>(QELGlobalLock(text));
  QELGlobalHandle copy = 0;
  // An empty text gives 0 just as a missing one does; SaveQuery relies on this to fall back on the
  // kept text.
  if (p && p[0]) {
    int32_t n = static_cast<int32_t>(std::strlen(p));
    copy = qelGlobalAlloc(n);
    if (copy) {
      std::memcpy(QELGlobalLock(copy), p, static_cast<size_t>(n) + 1);
      QELGlobalUnlock(copy);
    }
  }
  QELGlobalUnlock(text);
  return copy;
}

// Hands out the form's own handle, not a copy; callers copy the text and must not free the handle.
static QELGlobalHandle FormQueryText(QELGlobalHandle formHandle) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  QELGlobalHandle text = form ? form->queryText : 0;
  QELGlobalUnlock(formHandle);
  return text;
}

DSErrorSnapshot TakeDSErrorSnapshot(bool callFailed) {
  DSErrorSnapshot said;
  said.failed = callFailed;
  // A pending error marks the snapshot as failed even when the call itself reported success.
  if (DSPeekError()) {
    said.failed = true;
    DSGetErrorText(said.text, sizeof said.text, &said.major, &said.minor);
  }
  return said;
}

void ReportDSErrorSnapshot(QELWindowRecord* window, const DSErrorSnapshot& said, int32_t fallback) {
  if (said.text[0]) {
    QELErrorWindow(window, 5239, said.text, nullptr);
  } else if (said.major != 0) {
    char first[13], second[13];
    std::snprintf(first, sizeof first, "%d", said.major);
    std::snprintf(second, sizeof second, "%d", said.minor);
    QELErrorWindow(window, 5240, first, second);
  } else {
    QELErrorWindow(window, fallback, nullptr, nullptr);
  }
}

void ReportDSFailure(QELWindowRecord* window, int32_t fallback) {
  ReportDSErrorSnapshot(window, TakeDSErrorSnapshot(true), fallback);
}

// 1 when stored; a failed pack or store is reported.
static int32_t StoreQueryRecord(QELWindowRecord* window, const QueryRecord* record, const char* name,
                                int32_t permanent, const char* description) {
  int32_t length = 0, error = 0;
  uint8_t* bytes = PackQueryRecord(record, &length, &error);
  if (!bytes) {
    QELErrorWindow(window, error ? error : 5871, nullptr, nullptr);
    return 0;
  }
  // The third argument is the reverse of permanent: 0 for a permanent object, 1 for one that is
  // not.
  int32_t ok = DSPutObj(kQueryObjectType, name, permanent ? 0 : 1, bytes, length, description);
  qelfree(bytes);
  if (!ok) ReportDSFailure(window, 5872);
  return ok ? 1 : 0;
}

int32_t SaveQuery(QELWindowRecord* window, QELGlobalHandle form, int32_t currentField, int32_t lastSearchType,
                  int32_t lastSearchField, const char* givenName, const char* givenDescription, int32_t permanent,
                  const int32_t* fromContents, int32_t report) {
  SaveQueryChoice choice;
  // A name or a description alone is enough to skip the dialog; with only a description the name
  // stays empty and nothing is saved.
  bool dialog = givenName == nullptr && givenDescription == nullptr;
  if (dialog) {
    if (!SaveQueryDialog(window, &choice)) return 0;
    permanent = choice.permanent;
  } else {
    std::snprintf(choice.name, sizeof choice.name, "%s", givenName ? givenName : "");
    std::snprintf(choice.description, sizeof choice.description, "%s", givenDescription ? givenDescription : "");
    if (fromContents) {
      choice.kind = *fromContents ? kSaveCurrentQuery : kSaveLastQuery;
    } else {
      bool last = lastSearchType == 4 || lastSearchType == 5 || lastSearchType == 10;
      choice.kind = last ? kSaveLastQuery : kSaveCurrentQuery;
    }
  }
  if (!choice.name[0]) return 0;
  bool current = choice.kind == kSaveCurrentQuery;
  int32_t searchType = current ? 3 : lastSearchType;
  int32_t field = current ? currentField : lastSearchField;
  QELGlobalHandle kept = 0;
  if (current) {
    kept = CopyText(FormQueryText(form));
    // After a search of type 5 the form's text is kept as it stands; otherwise it is rebuilt from
    // the form, which is why kept was copied first.
    if (lastSearchType != 5) {
      if (IsQueryLogicLevelOn()) {
        BuildLevelQueryText(form);
      } else {
        BuildFormQueryText(form);
      }
    }
  }
  int hasData = 0;
  QueryRecord* record = CollectFormQuery(form, current ? 1 : 2, StoredSearchType(searchType), field, &hasData);
  int32_t saved = 0;
  // After a last search of type 4, 5 or 10, a record without box data is stored all the same;
  // otherwise, when report is set, it ends in a message.
  bool textOnly = lastSearchType == 4 || lastSearchType == 5 || lastSearchType == 10;
  if (!record) {
    QELErrorWindow(window, 5141, nullptr, nullptr);
  } else if (!hasData && report && !textOnly) {
    QELErrorWindow(window, current ? 5231 : 5230, nullptr, nullptr);
  } else {
    record->text = CopyText(FormQueryText(form));
    // If the form's text is empty after the rebuild, the text it had before is saved instead.
    if (!record->text) record->text = CopyText(kept);
    saved = StoreQueryRecord(window, record, choice.name, permanent, choice.description[0] ? choice.description : nullptr);
    // readOnly comes from the dialog alone, so a save by arguments leaves the object's lock
    // untouched.
    if (saved && dialog) DSSetObjLock(DSGetObjNumberFromName(kQueryObjectType, choice.name), choice.readOnly);
  }
  if (current) {
    SetFormQueryText(form, kept);
  } else if (kept) {
    qelGlobalFree(kept);
  }
  FreeQueryRecord(record);
  return saved;
}
