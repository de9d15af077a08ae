// The link table and the commands sent to the drawing program. Every text
// in a command is made a safe field first (LinkCommandField): the drawing
// program splits at commas and takes field 10 as the service it talks
// back to, so a comma in a label or form name must never reach it.
#include "base/link/transfer_link.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_rows.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_ui.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "core/dde/dde_engine.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/shell/shell_services.h"
#include "core/shell/start_files.h"
#include "core/styledtext/edit_text.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Opens, relabels and closes the links between form boxes and the drawing program, and keeps the
// table of links it has opened. The main path is SendStructureToDraw: it resolves the current
// object to a field, an alias and a label, starts the drawing program if it is not running,
// executes the link command and, on success, records the link through SendChangeBoxAlias. Later
// calls find their links in that table by topic and alias. The table and settings live in one
// LinkState, and commands leave through g_client, so a test client sees the same traffic as the
// real one.
constexpr int32_t kStartPolls = 5;
constexpr int32_t kStartedAttempts = 4;
// Mode names are consecutive string resources counted from here: mode 0 loads string 5017, mode 2
// loads 5019.
constexpr int32_t kModeNameBase = 5017;

struct LinkState {
  std::vector<TransferLink> links;
  int32_t hot = 0;
  int32_t zoom = 1;
  int32_t started = 0;
};

// The state is built on the first call, so it is ready even for a caller that runs during static
// initialization.
LinkState& Links() {
  static LinkState state;
  return state;
}

int DefaultIsRunning() { return QELIsApplicationRunning(kDrawProgram); }
// The drawing program installed beside this one; never one found through
// the search path, which could be any program of that name.
int DefaultStart() {
  char path[4096] = {};
  // The length is 0 when the path cannot be read; the folder is then empty, no slash is found and
  // nothing is started.
  DWORD n = GetModuleFileNameA(0, path, sizeof path - 1);
  std::string folder(path, n);
  size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos) return 0;
  // The part after the last slash is replaced: "/opt/voka/base" gives "/opt/voka/vokadraw".
  std::string program = folder.substr(0, slash) + "/vokadraw";
  if (access(program.c_str(), X_OK) != 0) return 0;
  return QELStartApplication(program.c_str());
}
int DefaultExecute(const char* command, int32_t timeout) {
  // The time-out is a setting of the DDE client, not of one command, so it goes back to 0
  // afterwards; otherwise the next exchange would inherit it.
  QELClientSetTimeout(timeout);
  int ok = QELDDEClientExecute(kDrawService, "System", command, nullptr);
  QELClientSetTimeout(0);
  return ok;
}

const LinkClient kDefaultClient = {DefaultIsRunning, DefaultStart, DefaultExecute};
// Never null: SetLinkClientForTest puts the default client back when it is given null, so callers
// use it unchecked.
const LinkClient* g_client = &kDefaultClient;

std::string ModeName(int32_t mode) {
  char name[32] = {};
  QELLoadString(kModeNameBase + mode, name, sizeof name);
  return name;
}

std::string FormNameOrUntitled(const char* name) {
  return name != nullptr && name[0] != '\0' ? name : "Untitled";
}

bool Matches(const TransferLink& link, const char* topic, const char* alias) {
  // An empty topic matches nothing, so a form without a topic never counts as linked and cannot
  // sweep away other entries.
  if (link.topic.empty() || link.topic != topic) return false;
  return alias == nullptr || std::string(alias) == "*" || link.alias == alias;
}

}  // namespace

std::string LinkCommandField(const char* text, size_t limit) {
  std::string field = text != nullptr ? text : "";
  // The cut comes first and commas are replaced one for one, so the result never exceeds the
  // limit: "a,b" becomes "a b".
  if (field.size() > limit) field.resize(limit);
  for (char& c : field)
    if (c == ',') c = ' ';
  return field;
}

// Five text fields come first, then eight numbers, and the receiver tells them apart by position
// alone. A cold link with mode 1, zoom 1, type 9 and zeros elsewhere reads "ColdLinkToBase
// T,A,F,L,M,1,1,0,9,0,0,0,0".
std::string FormatLinkCommand(int hot, const char* topic, const char* alias, const char* formName,
                              const char* label, const char* modeName, int32_t mode, int32_t zoom,
                              int32_t remote, int32_t fieldType, int32_t layout, int32_t reacting,
                              int32_t inversion, int32_t atomMaps) {
  // Eight numbers of at most 11 characters and seven commas need 95 characters, so the buffer
  // cannot cut them.
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, "%d,%d,%d,%d,%d,%d,%d,%d", mode, zoom, remote, fieldType,
                layout, reacting, inversion, atomMaps);
  return std::string(hot ? "Hot" : "Cold") + "LinkToBase " + LinkCommandField(topic) + "," +
         LinkCommandField(alias) + "," + LinkCommandField(formName) + "," +
         LinkCommandField(label) + "," + LinkCommandField(modeName) + "," + numbers;
}

// The result tells whether the object was a case for the transfer, not whether a link was made: 1
// also comes back when the object is neither box nor table, when the program does not start and
// when the command fails. The form stays locked until the end because the object pointer is used
// throughout, so every return after the lock must unlock it.
int32_t SendStructureToDraw(FormWindowRecord* record, int32_t mode) {
  if (record == nullptr || record->form == 0) return 0;
  int32_t set = IsQueryMode(mode) ? 1 : 0;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  if (form == nullptr) return 0;
  FormObject* object = GetCurFormObj(form);
  int32_t index = form->current;
  if (object == nullptr || (object->kind != kObjBox && object->kind != kObjTable)) {
    QELGlobalUnlock(record->form);
    return object == nullptr ? 0 : 1;
  }
  int32_t column = 0;
  int32_t field = 0;
  char alias[16] = {};
  if (object->kind == kObjBox) {
    field = GetBoxField(object);
    GetBoxName(object, alias);
  } else {
    column = GetTableCurColumn(object, set);
    field = GetColumnField(object, column);
    GetColumnName(object, column, alias);
  }
  int32_t type = DSGetFieldType(field);
  if (type != 9 && type != 10 && type != 15) {
    QELGlobalUnlock(record->form);
    return 0;
  }
  // The alias is half of the key in the link table, so it must be settled before the command is
  // built and before the link is recorded.
  if (alias[0] == '\0') MakeLinkAlias(record, object, index, column, field, alias);
  char label[kLinkLabelMax + 1] = {};
  GetObjLabelText(object, column, label, sizeof label);
  if (label[0] == '\0') DSGetFieldName(label, field);
  bool startedNow = false;
  if (!g_client->isRunning()) {
    AnimateObjTransfer(record, object, column, 0);
    QELWaitCursor();
    g_client->start();
    int32_t polls = 0;
    // Only isRunning decides; the result of start is not used. The loop ends as soon as the
    // program answers, or after five yields.
    while (!g_client->isRunning() && polls < kStartPolls) {
      QELYield(1000);
      ++polls;
    }
    QELResetCursor();
    if (!g_client->isRunning()) {
      QELGlobalUnlock(record->form);
      return 1;
    }
    DrawStartedByBase(1);
    startedNow = true;
  }
  std::string command = FormatLinkCommand(
      Links().hot, record->ddeTopic, alias, FormNameOrUntitled(record->formName).c_str(), label,
      ModeName(mode).c_str(), mode, Links().zoom, DSRemote(), type, 0, record->showReactingCentres,
      record->showMarks, record->showAtomMaps);
  // The table is asked before this transfer is recorded, so a first transfer is animated and a
  // repeated one over a hot link is not. A program started just now had its animation before the
  // wait.
  if (!startedNow && GetLinkType(record->ddeTopic, alias) != kLinkHot) AnimateObjTransfer(record, object, column, 0);
  QELWaitCursor();
  int ok = 0;
  // A program that has just started gets up to four tries of 3000 each, 12000 in all; one that was
  // already running gets a single try. The first success ends the loop.
  for (int32_t attempt = 0; attempt < (startedNow ? kStartedAttempts : 1) && !ok; ++attempt)
    ok = g_client->execute(command.c_str(), kLinkTimeout);
  QELResetCursor();
  // A link the drawing program never heard of would only be a stale entry.
  if (ok) SendChangeBoxAlias(record->ddeTopic, alias, label, field);
  QELGlobalUnlock(record->form);
  return 1;
}

int32_t TransferCurObjToDraw() {
  QELWindowRecord* window = GetCurFormWindow();
  if (window == nullptr) return 0;
  FormWindowRecord* record = PushFormWindow(window);
  int32_t result = record != nullptr ? SendStructureToDraw(record, record->mode) : 0;
  PopFormWindow(record);
  return result;
}

// This is the one place that adds to the table. It returns at the first match, so a non-empty
// topic and alias pair is not added twice.
void SendChangeBoxAlias(const char* topic, const char* alias, const char* label, int32_t field) {
  if (topic == nullptr || alias == nullptr) return;
  // Stored labels are already in field form, so the new one is converted before comparing; a raw
  // "a,b" would differ from the stored "a b" on every call.
  std::string safeLabel = LinkCommandField(label);
  for (const TransferLink& link : Links().links) {
    if (link.topic.empty() || link.topic != topic || link.alias != alias) continue;
    if (link.label != safeLabel) {
      std::string command = "ChangeBoxAlias " + LinkCommandField(topic) + "," +
                            LinkCommandField(alias) + "," + safeLabel;
      g_client->execute(command.c_str(), 0);
    }
    return;
  }
  TransferLink link;
  link.topic = topic;
  link.alias = alias;
  link.label = safeLabel;
  link.field = field;
  // The type is fixed from the setting at this moment; a later SetDrawLinkType does not reach
  // links already in the table.
  link.type = Links().hot ? kLinkHot : kLinkCold;
  Links().links.push_back(link);
}

void SendChangeFormName(QELGlobalHandle handle, int32_t notify) {
  FormWindowRecord* record = static_cast<FormWindowRecord*>(QELGlobalLock(handle));
  if (record == nullptr) return;
  if (IsFormLinked(record->ddeTopic)) {
    std::string topic = LinkCommandField(record->ddeTopic);
    std::string command =
        "ChangeFormName " + topic + "," + LinkCommandField(FormNameOrUntitled(record->formName).c_str());
    g_client->execute(command.c_str(), 0);
    char mode[16];
    std::snprintf(mode, sizeof mode, ",%d", record->mode);
    command = "ChangeBaseMode " + topic + "," + LinkCommandField(ModeName(record->mode).c_str()) + mode;
    g_client->execute(command.c_str(), 0);
    // Runs after both commands, so the new name and mode have been sent before the items are
    // called.
    if (notify) DoFormObjsByHandle(record->form, 52, 0, nullptr);
  }
  QELGlobalUnlock(handle);
}

void SendFormChanged(QELGlobalHandle handle) {
  FormWindowRecord* record = static_cast<FormWindowRecord*>(QELGlobalLock(handle));
  if (record == nullptr) return;
  // The loop walks the live table, so RestoreLinkedBoxAlias must not add or remove links while it
  // runs.
  for (const TransferLink& link : Links().links)
    if (link.topic == record->ddeTopic)
      RestoreLinkedBoxAlias(record->ddeTopic, link.alias.c_str(), link.field, record->form);
  QELGlobalUnlock(handle);
}

int32_t SendKillLink(QELGlobalHandle handle) {
  FormWindowRecord* record = static_cast<FormWindowRecord*>(QELGlobalLock(handle));
  if (record == nullptr) return 1;
  // The topic is copied because the record must not be read after the unlock, and the rest of the
  // work needs only the text.
  std::string topic = record->ddeTopic;
  QELGlobalUnlock(handle);
  if (!IsFormLinked(topic.c_str()) || !g_client->isRunning()) return 1;
  std::string command = "KillLink " + LinkCommandField(topic.c_str());
  int ok = g_client->execute(command.c_str(), kKillLinkTimeout);
  // Entries go only after the command succeeded; a failed one returns 0 and leaves them for
  // another attempt.
  if (ok) RemoveLink(topic.c_str(), "*");
  return ok ? 1 : 0;
}

void SendKillApplication() {
  if (!g_client->isRunning()) return;
  g_client->execute("KillApplication", 0);
  QELNoYield(250);
}

int32_t IsFormLinked(const char* topic) {
  if (topic == nullptr) return 0;
  for (const TransferLink& link : Links().links)
    if (Matches(link, topic, "*")) return 1;
  return 0;
}

int32_t RemoveLink(const char* topic, const char* alias) {
  if (topic == nullptr || alias == nullptr) return 0;
  std::vector<TransferLink>& links = Links().links;
  int32_t removed = 0;
  // Erasing moves the next link into position i, so i advances only when nothing was erased. With
  // "*" and two links of the topic at 0 and 1, both are erased at i = 0 and the result is 2.
  for (size_t i = 0; i < links.size();) {
    if (Matches(links[i], topic, alias)) {
      links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
      ++removed;
      // One named link goes; "*" takes every link of the topic.
      if (std::string(alias) != "*") break;
    } else {
      ++i;
    }
  }
  return removed;
}

// Topic and alias are compared exactly here; "*" is no wildcard as it is in RemoveLink.
void SetLinkType(const char* topic, const char* alias, int32_t type) {
  if (topic == nullptr || alias == nullptr) return;
  std::vector<TransferLink>& links = Links().links;
  for (size_t i = 0; i < links.size();) {
    if (links[i].topic == topic && links[i].alias == alias) {
      if (type == 0) {
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      links[i].type = type;
    }
    ++i;
  }
}

int32_t GetLinkType(const char* topic, const char* alias) {
  int32_t type = 0;
  if (topic == nullptr || alias == nullptr) return 0;
  for (const TransferLink& link : Links().links)
    if (link.topic == topic && link.alias == alias) type = link.type;
  return type;
}

int32_t GetLinkCount() { return static_cast<int32_t>(Links().links.size()); }
// The pointer leads into the table itself and holds only until a link is added or removed.
const TransferLink* GetLinkForTest(int32_t index) {
  if (index < 0 || index >= GetLinkCount()) return nullptr;
  return &Links().links[static_cast<size_t>(index)];
}
void ClearLinksForTest() { Links().links.clear(); }

void SetDrawLinkType(int32_t hot) { Links().hot = hot != 0 ? 1 : 0; }
int32_t IsTransferLinkHot() { return Links().hot; }
void SetDrawAutoScale(int32_t zoom) { Links().zoom = zoom; }

// Any other number, such as -1, reads the flag without changing it.
int32_t DrawStartedByBase(int32_t n) {
  if (n == 0 || n == 1) Links().started = n;
  return Links().started;
}

// The pointer is kept, not a copy, so the client must live until another one is set.
void SetLinkClientForTest(const LinkClient* client) { g_client = client != nullptr ? client : &kDefaultClient; }
