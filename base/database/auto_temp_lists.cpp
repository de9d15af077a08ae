// Automatic temporary lists and the queries kept beside them.
#include "base/database/auto_temp_lists.h"

#include "base/forms/form_services.h"
#include "base/query/query_save.h"
#include "base/shell/form_window_events.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_stack.h"
#include "core/dialogs/message_boxes.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

struct OriginName {
  int32_t group;
  int32_t item;
  const char* name;
};

// Command group and item of each origin that is known. An entry with an empty name is still known,
// but adds no prefix to the list's description.
const OriginName kOrigins[] = {
    {7, 5, "DATA"},    {7, 3, "SBF"},    {7, 10, "FMLA"}, {7, 7, "SSS"},   {7, 8, "CUR"},
    {7, 9, "SIM"},     {7, 11, "SRXN"},  {7, 13, "AUMAP"}, {7, 15, ""},     {7, 16, ""},
    {7, 17, ""},       {7, 4, "ALL"},    {8, 2, "RESTORE"}, {8, 9, "LOGIC"}, {8, 10, "SORT"},
    {20, 8, "IMPORT"}, {20, 9, "IMPORT"},
};

// The defaults stand for a window that has not searched: type 0 is what LastQueryExists tests for.
struct LastSearch {
  int32_t type = 0;
  int32_t field = -1;
};

// Keyed by the address of the window record, so an entry outlives its window until
// ForgetLastSearch removes it.
std::map<QELWindowRecord*, LastSearch>& LastSearches() {
  static std::map<QELWindowRecord*, LastSearch> searches;
  return searches;
}

}  // namespace

void SetLastSearch(QELWindowRecord* window, int32_t type, int32_t field) { LastSearches()[window] = {type, field}; }

// Looks up with find, so that asking about a window adds no entry for it. Either output may be
// null.
void GetLastSearch(QELWindowRecord* window, int32_t* type, int32_t* field) {
  auto it = LastSearches().find(window);
  LastSearch last = it == LastSearches().end() ? LastSearch{} : it->second;
  if (type) *type = last.type;
  if (field) *field = last.field;
}

void ForgetLastSearch(QELWindowRecord* window) { LastSearches().erase(window); }

int32_t LastQueryExists(QELWindowRecord* window) {
  int32_t type = 0;
  GetLastSearch(window, &type, nullptr);
  return type != 0 ? 1 : 0;
}

// The high byte is the group and the low byte the item: 0x080A is group 8, item 10, "SORT". A
// group other than 8 and 20 is looked up as group 7, so 0x0003 finds "SBF" just as 0x0703 does.
// The name is emptied first and stays empty when 0 is returned.
int32_t GetSearchOriginName(int32_t origin, char* name) {
  int32_t group = (origin >> 8) & 0xFF;
  int32_t item = origin & 0xFF;
  if (group != 8 && group != 20) group = 7;
  if (name) name[0] = 0;
  for (const OriginName& o : kOrigins) {
    if (o.group == group && o.item == item) {
      if (name) std::snprintf(name, 41, "%s", o.name);
      return 1;
    }
  }
  return 0;
}

int32_t IsKnownSearchOrigin(int32_t origin) { return GetSearchOriginName(origin, nullptr); }

void TempListToQueryName(char* name) {
  if (name && name[0] == '_' && name[1] == 't') name[1] = 'q';
}

// Takes the lowest free number, so the gap left by a deleted list is used again. The description
// joins origin and hit count: a sort with one hit gives "SORT;1 hit", and an origin without a name
// gives just "1 hit".
void NextAutoTempListName(int32_t origin, char* name, char* description) {
  name[0] = 0;
  description[0] = 0;
  for (int32_t n = 1; n <= 99; ++n) {
    char candidate[12];
    std::snprintf(candidate, sizeof candidate, "_t%02d", n);
    // Object 0 is a real object: only -1 means the name is free.
    if (DSGetObjNumberFromName(kAutoListType, candidate) < 0) {
      std::strcpy(name, candidate);
      break;
    }
  }
  if (!name[0]) {
    QELErrorWindow(CurrentFormWindow(), 5299, nullptr, nullptr);
    return;
  }
  char shortName[41] = "";
  GetSearchOriginName(origin, shortName);
  int32_t total = DSGetRootTot(0);
  std::string text = shortName[0] ? std::string(shortName) + ";" : std::string();
  // A total of -1 means that the number of hits is not known.
  if (total == -1) {
    text += "Unknown hits";
  } else {
    text += std::to_string(total) + (total == 1 ? " hit" : " hits");
  }
  // Keeps at most 47 characters and the terminator, the size the header asks of the caller's
  // buffer.
  std::snprintf(description, 48, "%s", text.c_str());
}

void SetPendingAutoListFlags(FormWindowRecord* record, int32_t flags) {
  if (record != nullptr) record->pendingAutoListFlags = flags;
}

int32_t GetPendingAutoListFlags(const FormWindowRecord* record) {
  return record != nullptr ? record->pendingAutoListFlags : 0;
}

// Goes through its conditions from cheap to costly: a current list, the session setting, a key
// field at the root level, then the form window. From the push on, each way out pops the window
// again.
void SaveAutoTempList(QELWindowRecord* window, int32_t origin, int32_t flags) {
  if (!DSHaveList()) return;
  const int32_t* on = static_cast<const int32_t*>(GetSettingPtr(kSetAutoGenTempList));
  if (!on || !*on) {
    // With the setting off, the name of an earlier automatic list is cleared so that it does not
    // pass for the list of this search.
    DSSetLastAutoListName(nullptr);
    return;
  }
  int32_t key = -1;
  if (!DSKeyField(&key) || DSGetFieldParent(key) > 0) return;
  FormWindowRecord* record = PushFormWindow(window);
  if (!record) {
    PopFormWindow(nullptr);
    return;
  }
  // With an unknown total the user decides, and a No leaves without saving.
  if (DSGetRootTot(0) == -1 && !QELYesNo(window, 5600, nullptr, nullptr)) {
    PopFormWindow(record);
    return;
  }
  char name[16] = "";
  char description[48] = "";
  if (flags & kAutoListFlagList) {
    NextAutoTempListName(origin, name, description);
    if (!name[0]) {
      PopFormWindow(record);
      return;
    }
    DSSaveCurrentAutoList(name, description);
    record->pendingAutoListFlags = 0;
    DSSetLastAutoListName(name);
  }
  // The query shares the number of the list just saved: "_t07" goes with "_q07". The name is
  // filled in by the list branch, so flag 2 without flag 1 saves nothing.
  if ((flags & kAutoListFlagQuery) && name[0]) {
    TempListToQueryName(name);
    int32_t type = 0, field = -1;
    GetLastSearch(window, &type, &field);
    SaveQuery(window, record->form, GetCurObjField(record->form, 1), type, field, name, description, 0, nullptr, 1);
  }
  PopFormWindow(record);
}
