// Topics, items and the commands of the drawing program. The engine lets
// only the same user's processes connect; here every command's fields are
// checked against the open windows and their forms, and a command that
// names nothing known answers 0 and changes nothing.
#include "base/link/form_topics.h"

#include "base/browse/cell_entry.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_rows.h"
#include "base/link/box_items.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/shell/form_window_events.h"
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/triggers/named_triggers.h"
#include "core/controls/button_lists.h"
#include "vokalib/ds/ds_records.h"
#include "core/dde/dde_engine.h"
#include "core/framework/window_ops.h"
#include "core/strings/string_copy.h"
#include "core/styledtext/edit_text.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Carries out the commands a DDE partner sends and keeps the topics and items that the form
// windows offer it. A command is matched against kCommands, its fields are split and checked, and
// its handler acts on a window or on the link table. WindowOfTopic can find a window because
// CreateFormDDETopic stores the window record's handle as the topic's value, while AddBoxDDEItem
// stores object index and column as the item's value. Topic names in use sit in one process-wide
// list, filled by MakeUniqueTopicName and emptied by ReleaseTopicName. The notify functions work
// the other way and announce changed data.
constexpr int32_t kArgMax = 64;
// A mode's button has the id 100 plus the mode; the redraw loop in ChangeModeCommand depends on
// that numbering.
constexpr int32_t kModeButtonBase = 100;
// Counted without the terminator, so an alias buffer needs at least 11 bytes.
constexpr int32_t kAliasMax = 10;

std::vector<std::string>& TopicNames() {
  static std::vector<std::string> names;
  return names;
}

// Splits at commas; blanks at the start and after a comma are skipped;
// each field at most 64 characters.
std::vector<std::string> SplitArgs(const char* text, size_t count) {
  std::vector<std::string> fields;
  const char* p = text != nullptr ? text : "";
  while (fields.size() < count) {
    while (*p == ' ') ++p;
    const char* end = std::strchr(p, ',');
    size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    fields.emplace_back(p, length < kArgMax ? length : kArgMax);
    if (end == nullptr) break;
    p = end + 1;
  }
  while (fields.size() < count) fields.emplace_back();
  return fields;
}

// A decimal number and nothing else; false otherwise.
bool ParseNumber(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  while (end != nullptr && *end == ' ') ++end;
  if (end == nullptr || *end != '\0' || v < -1000000 || v > 1000000) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// The form window whose topic this is, null when no window has it.
QELWindowRecord* WindowOfTopic(const std::string& topic, int32_t* itemValue = nullptr,
                               const char* item = nullptr) {
  int32_t topicValue = 0;
  int32_t value = 0;
  // Commands themselves arrive on "System", which belongs to no window.
  if (topic.empty() || topic == "System") return nullptr;
  if (!QELDDEGetTopicItemAppData(topic.c_str(), item, &topicValue, &value)) return nullptr;
  if (itemValue != nullptr) *itemValue = value;
  // The topic's value is the handle of the window record, as CreateFormDDETopic stored it.
  FormWindowRecord* record = static_cast<FormWindowRecord*>(QELGlobalLock(static_cast<QELGlobalHandle>(topicValue)));
  if (record == nullptr) return nullptr;
  QELWindowRecord* window = record->window;
  // The record must still carry this topic, otherwise the stored handle no longer speaks for the
  // window asked for. The comparison has to come before the unlock because ddeTopic lies inside
  // the locked record.
  bool same = topic == record->ddeTopic;
  QELGlobalUnlock(static_cast<QELGlobalHandle>(topicValue));
  return same ? window : nullptr;
}

// An unknown or empty topic is no error here: the master window comes to the front instead, and
// the answer is 1 either way.
int ActivateWindowCommand(const char* args) {
  std::vector<std::string> f = SplitArgs(args, 2);
  QELWindowRecord* window = WindowOfTopic(f[0]);
  QELMakeWindowActive(window != nullptr ? window : QELMasterWindow());
  return 1;
}

// The argument is taken whole, not split at commas, and one longer than a topic can be is refused
// rather than cut, since a cut name could match another topic. The "*" stands for every alias of
// the topic. The answer is 1 even when no link was there.
int KillLinkCommand(const char* args) {
  std::string topic = args != nullptr ? args : "";
  if (topic.size() > kTopicNameMax) return 0;
  RemoveLink(topic.c_str(), "*");
  return 1;
}

int ChangeModeCommand(const char* args) {
  std::vector<std::string> f = SplitArgs(args, 2);
  int32_t mode = 0;
  // The mode is checked before the window is looked up or pushed, so a bad number has no side
  // effects.
  if (!ParseNumber(f[1], &mode) || mode < kModeForms || mode > kModeUpdate) return 0;
  QELWindowRecord* window = WindowOfTopic(f[0]);
  if (window == nullptr) return 0;
  // From here on each path must reach PopFormWindow, which is why refusals set result instead of
  // returning. A window already in the wanted mode skips the block and answers 1 without asking
  // the trigger.
  FormWindowRecord* record = PushFormWindow(window);
  int result = record != nullptr ? 1 : 0;
  if (record != nullptr && record->mode != mode) {
    // The same checks as the mode buttons: a disabled button, a database
    // that cannot be written for Update mode, the program's trigger.
    bool allowed = IsModeAllowed(record, mode) && !(mode == kModeUpdate && !record->writable) &&
                   ChangeModeTriggerCall(mode, 1) != 0;
    if (!allowed) {
      result = 0;
    } else {
      // Order matters: text still being typed is finished first so that the flush can take it
      // along, and both happen while the window is still in its old mode.
      FinishTextEdit();
      if (record->mode == kModeUpdate && DSInUpdate()) FlushFormUpdates(window, record->form, 1);
      // The partner asked for the change: no link commands go back to it
      // while its own command runs.
      SetFormWindowMode(window, record, mode, 0);
      for (int32_t id = kModeButtonBase; id <= kModeButtonBase + kModeUpdate; ++id) QELDrawButton(window, id);
      InvalidateFormArea(record->form);
      // The mode is read back, so the partner hears 0 if the window did not take the change.
      if (record->mode != mode) result = 0;
    }
  }
  PopFormWindow(record);
  return result;
}

// Type 0 removes the link and kLinkHot or kLinkCold sets its kind. Anything outside 0 to kLinkCold
// answers 0 before the link table is touched.
int ChangeLinkTypeCommand(const char* args) {
  std::vector<std::string> f = SplitArgs(args, 3);
  int32_t type = 0;
  if (!ParseNumber(f[2], &type) || type < 0 || type > kLinkCold) return 0;
  SetLinkType(f[0].c_str(), f[1].c_str(), type);
  return 1;
}

int DoAnimationCommand(const char* args) {
  std::vector<std::string> f = SplitArgs(args, 3);
  int32_t direction = 0;
  if (!ParseNumber(f[2], &direction)) return 0;
  int32_t value = 0;
  // The lookup also fills value with the item's object index and column, which say what to
  // animate.
  QELWindowRecord* window = WindowOfTopic(f[0], &value, f[1].c_str());
  if (window == nullptr) return 0;
  FormWindowRecord* record = PushFormWindow(window);
  int result = 0;
  if (record != nullptr && record->form != 0) {
    FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    // The index comes from a stored item value, so it is checked against the form's present object
    // count before FormObjAt uses it.
    if (form != nullptr && ItemObjectIndex(value) < form->count) {
      // Two cases are skipped: direction 0 over a hot link, and direction 1 while the window is in
      // Forms or Browse mode. The command still answers 1 for them, because its item was found.
      bool hotArrival = GetLinkType(f[0].c_str(), f[1].c_str()) == kLinkHot && direction == 0;
      bool notInEntry = (record->mode == kModeForms || record->mode == kModeBrowse) && direction == 1;
      if (!hotArrival && !notInEntry)
        AnimateObjTransfer(record, FormObjAt(form, ItemObjectIndex(value)), ItemColumn(value), direction);
      result = 1;
    }
    QELGlobalUnlock(record->form);
  }
  PopFormWindow(record);
  return result;
}

struct ExecuteEntry {
  const char* name;
  int (*handler)(const char* args);
};

// Matching is by beginning, and the first fitting entry wins. A new name that starts with an
// existing one must therefore stand before it, or the shorter entry would take its commands.
const ExecuteEntry kCommands[] = {
    {"ActivateWindow", ActivateWindowCommand}, {"KillLink", KillLinkCommand},
    {"ChangeMode", ChangeModeCommand},         {"ChangeLinkType", ChangeLinkTypeCommand},
    {"DoAnimation", DoAnimationCommand},
};

// Compares n characters without looking for a terminator, so both texts must be at least that
// long. The cast to unsigned char is needed because tolower is undefined for negative values.
bool NamesEqual(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// For example, index 300 and column 260 give 260 * 65536 + 300 = 17039660. Either part is cut to
// 16 bits, so a column of -1 would come back as 65535.
int32_t MakeItemValue(int32_t index, int32_t column) {
  return static_cast<int32_t>((static_cast<uint32_t>(column & 0xFFFF) << 16) |
                              static_cast<uint32_t>(index & 0xFFFF));
}
int32_t ItemObjectIndex(int32_t value) { return value & 0xFFFF; }
// The mask after the shift removes the sign bits that a column of 32768 or more would otherwise
// bring in.
int32_t ItemColumn(int32_t value) { return (value >> 16) & 0xFFFF; }

// The comparison is exact, including case. The index holds until the next release, which moves
// later names down.
int32_t FindTopicName(const char* name) {
  if (name == nullptr) return -1;
  std::vector<std::string>& names = TopicNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int32_t>(i);
  return -1;
}

int32_t GetTopicNameCount() { return static_cast<int32_t>(TopicNames().size()); }

void MakeUniqueTopicName(char* out, const char* base) {
  std::string name = LinkCommandField(base, kTopicNameMax);
  std::string candidate = name;
  // Numbering starts at 2: with "link.db" taken the next name is "link.db-2". The suffix replaces
  // the end of a long name, so 64 characters become the first 62 plus "-2" and the length limit
  // still holds.
  for (int32_t n = 2; FindTopicName(candidate.c_str()) >= 0; ++n) {
    std::string suffix = "-" + std::to_string(n);
    candidate = name.substr(0, kTopicNameMax - suffix.size()) + suffix;
  }
  // The out buffer needs kTopicNameMax + 1 bytes.
  QELstrncpy(out, candidate.c_str(), kTopicNameMax);
  if (GetTopicNameCount() < kTopicNamesMax) TopicNames().push_back(candidate);
}

void ReleaseTopicName(const char* name) {
  int32_t i = FindTopicName(name);
  if (i >= 0) TopicNames().erase(TopicNames().begin() + i);
}

void DeriveFormDDETopicName(char* topic, int32_t size, const char* databaseName) {
  // The name is made in a buffer of full length, because the caller's may be shorter, and is then
  // cut to size - 1 characters.
  char name[kTopicNameMax + 1] = {};
  MakeUniqueTopicName(name, databaseName);
  if (topic != nullptr && size > 0) QELstrncpy(topic, name, size - 1);
}

// Does nothing unless the window record has a form and the topic has a name. The handle passed on
// here is what WindowOfTopic later locks, so it has to be the window record's and not the form's.
void CreateFormDDETopic(const char* topic, const char*, QELGlobalHandle handle) {
  FormWindowRecord* record = static_cast<FormWindowRecord*>(QELGlobalLock(handle));
  if (record == nullptr) return;
  QELGlobalHandle formHandle = record->form;
  QELGlobalUnlock(handle);
  if (formHandle == 0 || topic == nullptr || topic[0] == '\0') return;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (form == nullptr) return;
  int32_t number = QELDDECreateTopic(topic, form->count + 1, static_cast<int32_t>(handle));
  if (number >= 0) {
    // The S-group item belongs to remote databases; with a local one a request for it finds no
    // item.
    if (DSRemote()) QELDDEAddTopicItem(number, "SGROUPDATAFIELDS", BoxDDEItemCallback, kSgroupItemValue);
    for (int32_t i = 0; i < form->count; ++i) {
      FormObject* object = FormObjAt(form, i);
      // Column -1 asks for an item for every named column of a table; a box ignores it.
      if (object->kind == kObjBox || object->kind == kObjTable) AddBoxDDEItem(topic, object, i, -1);
    }
  }
  QELGlobalUnlock(formHandle);
}

// Unnamed boxes and columns get no item, so an alias must be set on the object before this call.
// For a table, a column of 0 or more limits the work to that one. Nothing happens if the topic
// does not exist.
void AddBoxDDEItem(const char* topic, FormObject* object, int32_t index, int32_t column) {
  int32_t number = QELDDEGetTopicNumber(topic);
  if (number < 0 || object == nullptr) return;
  char alias[16] = {};
  if (object->kind == kObjBox) {
    GetBoxName(object, alias);
    if (alias[0] != '\0') QELDDEAddTopicItem(number, alias, BoxDDEItemCallback, MakeItemValue(index, 0));
    return;
  }
  if (object->kind != kObjTable) return;
  int32_t columns = GetTableColumnCount(object);
  for (int32_t c = 0; c < columns; ++c) {
    if (column >= 0 && c != column) continue;
    GetColumnName(object, c, alias);
    if (alias[0] != '\0') QELDDEAddTopicItem(number, alias, BoxDDEItemCallback, MakeItemValue(index, c));
  }
}

void KillFormDDETopic(const char* topic, const char*) {
  if (topic != nullptr && topic[0] != '\0') QELDDEKillTopicAndItems(topic);
}

// For index 3, column 0, field 12 and the name "STRUCTURE" the text "3012STRUCTURE" becomes
// "3012STRUCT". The numbers run together without separators, so the place of an object is taken
// from the item value and not read back from its alias.
void MakeLinkAliasText(char* alias, int32_t index, int32_t column, int32_t field) {
  char name[64] = {};
  DSGetFieldName(name, field);
  char text[128];
  std::snprintf(text, sizeof text, "%d%d%d%s", index, column, field, name);
  std::string safe = LinkCommandField(text, kAliasMax);
  QELstrncpy(alias, safe.c_str(), kAliasMax);
}

void MakeLinkAlias(FormWindowRecord* record, FormObject* object, int32_t index, int32_t column,
                   int32_t field, char* alias) {
  MakeLinkAliasText(alias, index, column, field);
  if (object->kind == kObjBox) {
    SetBoxName(object, alias);
  } else {
    SetColumnName(object, column, alias);
  }
  // The item is added after the alias is set, because AddBoxDDEItem reads the name from the
  // object. Without a record the object still gets its alias, but no item.
  if (record != nullptr) AddBoxDDEItem(record->ddeTopic, object, index, object->kind == kObjBox ? 0 : column);
}

// Gives the alias to the first unnamed box or column that shows the field, and adds its item. The
// search also ends where the alias is already in place. One that carries another name keeps it,
// and the search goes on.
void RestoreLinkedBoxAlias(const char* topic, const char* alias, int32_t field, QELGlobalHandle formHandle) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (form == nullptr) return;
  char name[16] = {};
  bool done = false;
  for (int32_t i = 0; i < form->count && !done; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->kind == kObjBox && GetBoxField(object) == field) {
      GetBoxName(object, name);
      if (name[0] == '\0') {
        SetBoxName(object, alias);
        AddBoxDDEItem(topic, object, i, 0);
        done = true;
      } else {
        done = std::strcmp(name, alias) == 0;
      }
    } else if (object->kind == kObjTable) {
      int32_t columns = GetTableColumnCount(object);
      for (int32_t c = 0; c < columns && !done; ++c) {
        if (GetColumnField(object, c) != field) continue;
        GetColumnName(object, c, name);
        if (name[0] == '\0') {
          SetColumnName(object, c, alias);
          AddBoxDDEItem(topic, object, i, c);
          done = true;
        } else {
          // Ends both loops when the alias is already here, since each of them tests done.
          done = std::strcmp(name, alias) == 0;
        }
      }
    }
  }
  QELGlobalUnlock(formHandle);
}

void GetObjLabelText(FormObject* object, int32_t column, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  // Emptied first, so a box or column without a label yields an empty string.
  out[0] = '\0';
  EditTextHandle label = object->kind == kObjBox ? GetBoxLabel(object) : GetColumnLabel(object, column);
  if (label != 0) QELEditTextToStr(label, out, size);
}

// The handler's result is the partner's answer, and a command that fits no entry answers 0. Names
// match in any case, so "KILLLINK t" runs KillLinkCommand with "t".
int BaseDDEExecuteCallback(const char*, const char* command) {
  if (command == nullptr) return 0;
  for (const ExecuteEntry& entry : kCommands) {
    size_t n = std::strlen(entry.name);
    if (std::strlen(command) < n || !NamesEqual(command, entry.name, n)) continue;
    // The command is the first table name it begins with; its fields
    // follow, blanks before them skipped.
    const char* args = command + n;
    while (*args == ' ') ++args;
    return entry.handler(args);
  }
  return 0;
}

void NotifyDDEItem(const char* alias) {
  if (alias == nullptr || alias[0] == '\0' || IsDDEPokeInProgress() || GetFormPrinting()) return;
  char topic[kTopicNameMax + 1] = {};
  GetCurFormTopicName(topic, sizeof topic);
  // The alias is announced under the current form window's topic, so the object that changed has
  // to belong to that window.
  if (topic[0] != '\0') QELDDEItemDataChange(topic, alias);
}

void GetCurFormTopicName(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  // Cleared before the lookups, so callers can take an empty buffer to mean that there is no form
  // window or no topic.
  buffer[0] = '\0';
  QELWindowRecord* window = GetCurFormWindow();
  if (window == nullptr) return;
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr) QELstrncpy(buffer, record->ddeTopic, size - 1);
  PopFormWindow(record);
}

// Unnamed boxes and columns need no test here, because NotifyDDEItem ignores an empty alias.
void NotifyObjDDEItems(FormObject* object) {
  if (object == nullptr || GetFormPrinting()) return;
  char alias[16] = {};
  if (object->kind == kObjBox) {
    GetBoxName(object, alias);
    NotifyDDEItem(alias);
  } else if (object->kind == kObjTable) {
    int32_t columns = GetTableColumnCount(object);
    for (int32_t c = 0; c < columns; ++c) {
      GetColumnName(object, c, alias);
      NotifyDDEItem(alias);
    }
  } else if (object->kind == kObjGroup && object->data != 0) {
    DoFormObjsByHandle(object->data, 52, 0, nullptr);
  }
}
