// The remote connection dialogs. The block is only read and written through
// the data-source layer's accessors. Each dialog with a network popup keeps
// the parameters of the network types the user switched away from, for
// the program's life, so that switching back restores what was typed.
#include "base/database/connection_dialogs.h"

#include "base/database/status_callback.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/list_boxes.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/menus/popup_control_calls.h"
#include "base/settings/popup_lists.h"
#include "core/stables/string_table.h"
#include "core/strings/string_copy.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/remote/connection_block.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Control numbers repeat because they belong to different dialogs: 20 is the service edit in the
// connection dialogs and the list in the hview dialog, and 21 to 27 are used again by the options
// dialog. The popup's number is 0x2300, with a low byte of 0 that leaves room for the chosen
// entry.
enum : int32_t {
  kServiceEdit = 20,
  kNodeEdit = 21,
  kUserEdit = 22,
  kNetworkButton = 23,
  kNetworkPopup = 8960,
  kAccessEdit = 25,
  kAccessLabel = 26,
  kTextEdit = 27,
  kHviewsButton = 28,
  kHviewRadio = 29,
  kSqlRadio = 30,
  kLoggingCheck = 33,
  kOptionsButton = 35,
  kHviewListDialog = 4531,
  kOptionsDialog = 4603,
  kHviewList = 20,
  kPacketEdit = 21,
  kBufferEdit = 22,
  kCacheEdit = 23,
  kAllowUnknownRadio = 24,
  kForceRadio = 25,
  kRafButton = 26,
  kRafEdit = 27,
  kDatabaseFiles = 39,
  kTypeAppleTalk = 1,
  kTypeDecnet = 2,
  kTypeTcpip = 3,
  kFieldMax = 32,
  kAddressMax = 39,
};

// State shared by the dialog procedures below. The caller sets it up through RemoteConfig and
// reads it back after the dialog ends.
RemoteConfigState g_config{};
// The block being edited, set by SetCurrentConnBlock and not freed here. It may be null, and the
// dialogs then show empty fields and store no connection values.
DSConnBlock g_block = nullptr;
char g_hviewName[kAccessNameMax + 1] = "";

// The parameters of the network types the user switched away from.
struct HoldingArea {
  char atkName[kFieldMax + 1] = "";
  char atkType[kFieldMax + 1] = "";
  char atkZone[kFieldMax + 1] = "";
  char tcpAddress[kAddressMax + 1] = "";
  char tcpSocket[kAddressMax + 1] = "";
  char tcpPort[kAddressMax + 1] = "";
};
// One area for each dialog, so that values kept while switching in one do not replace those kept
// in the other.
HoldingArea g_remoteHolding;
HoldingArea g_networkHolding;

// The popup entry each dialog shows now (0: none chosen).
int32_t g_remoteEntry = 0;
int32_t g_networkEntry = 0;

// DECnet has no parameters beyond node, service and user, so for that type nothing is copied.
void KeepTypeParameters(DSConnBlock block, int32_t type, HoldingArea* h) {
  if (type == kTypeAppleTalk) {
    DSGetConnBlockATKRemoteProcessName(block, h->atkName);
    DSGetConnBlockATKRemoteProcessType(block, h->atkType);
    DSGetConnBlockATKRemoteProcessZone(block, h->atkZone);
  } else if (type == kTypeTcpip) {
    DSGetConnBlockTCPIPAddress(block, h->tcpAddress);
    DSGetConnBlockTCPSocketNumber(block, h->tcpSocket);
    DSGetConnBlockTCPPort(block, h->tcpPort);
  }
}

// The counterpart of KeepTypeParameters. A type that has not been left before is restored from the
// area's initial empty strings.
void RestoreTypeParameters(DSConnBlock block, int32_t type, const HoldingArea& h) {
  if (type == kTypeAppleTalk) {
    DSSetConnBlockATKRemoteProcessName(block, h.atkName);
    DSSetConnBlockATKRemoteProcessType(block, h.atkType);
    DSSetConnBlockATKRemoteProcessZone(block, h.atkZone);
  } else if (type == kTypeTcpip) {
    DSSetConnBlockTCPIPAddress(block, h.tcpAddress);
    DSSetConnBlockTCPSocketNumber(block, h.tcpSocket);
    DSSetConnBlockTCPPort(block, h.tcpPort);
  }
}

// The button's label names the settings of the current type. DECnet has none to configure, so the
// button is switched off for it.
void LabelNetworkButton(QELWindowRecord* d, int32_t type) {
  int32_t id = type == kTypeDecnet ? 5540 : type == kTypeAppleTalk ? 5542 : 5541;
  char label[64] = "";
  QELLoadString(id, label, sizeof label);
  QELSetDlgItemText2(d, kNetworkButton, label);
  QELToggleControl(d, kNetworkButton, type != kTypeDecnet);
}

// Without a block the dialog starts on TCP/IP with empty fields. The label is taken from the entry
// and not from the block's type, so a type without an entry of its own shows as TCP/IP in both
// popup and button.
void InitNetworkPart(QELWindowRecord* d, int32_t* entry) {
  char node[kFieldMax + 1] = "", service[kFieldMax + 1] = "", user[kFieldMax + 1] = "";
  int32_t type = g_block ? DSGetConnBlock(g_block, node, service, user, 0) : kTypeTcpip;
  *entry = NetworkEntryOfType(type);
  QELPopupSetCurrent(d, kNetworkPopup, *entry);
  LabelNetworkButton(d, NetworkTypeOfEntry(*entry));
  QELSetDlgItemText2(d, kNodeEdit, node);
  QELSetDlgItemText2(d, kUserEdit, user);
  QELSetDlgItemText2(d, kServiceEdit, service);
  SetFocus(GetDlgItem(d->window, kServiceEdit));
}

// A popup choice: the command id carries the popup in its high byte.
bool PopupChoice(QELWindowRecord* d, int32_t id, int32_t* entry, HoldingArea* holding) {
  // Entry 2 arrives as 0x2302, that is 8962. A low byte of 0 is the popup's own number and no
  // choice, so it goes on to the dialog's other cases.
  if ((id & 0xFF00) != kNetworkPopup || (id & 0xFF) == 0) return false;
  int32_t chosen = id & 0xFF;
  // The old type's parameters must be saved before the new type's are written, because both pass
  // through the same block, and entry still has to hold the old choice at that point. Choosing the
  // current entry again skips the exchange.
  if (chosen != *entry && g_block) {
    KeepTypeParameters(g_block, NetworkTypeOfEntry(*entry), holding);
    RestoreTypeParameters(g_block, NetworkTypeOfEntry(chosen), *holding);
  }
  *entry = chosen;
  QELPopupSetCurrent(d, kNetworkPopup, chosen);
  LabelNetworkButton(d, NetworkTypeOfEntry(chosen));
  return true;
}

// Takes the block as an argument so that ListHviews can fill a copy. Entry 0 means that no type is
// chosen, and nothing is stored then.
void StoreConnectionFields(QELWindowRecord* d, DSConnBlock block, int32_t entry) {
  char node[kFieldMax + 1] = "", service[kFieldMax + 1] = "", user[kFieldMax + 1] = "";
  QELGetDlgItemText(d, kNodeEdit, node, kFieldMax);
  QELGetDlgItemText(d, kServiceEdit, service, kFieldMax);
  QELGetDlgItemText(d, kUserEdit, user, kFieldMax);
  int32_t status = 0;
  if (block && entry > 0) DSSetConnBlock(block, NetworkTypeOfEntry(entry), node, service, user, &status);
}

// Expects the typed fields to be in the block already, which is why both dialogs call
// StoreConnectionFields first. The block is prepared before its version-one form is handed to the
// network layer.
void OpenNetworkConfiguration(int32_t entry) {
  if (!g_block) return;
  if (NetworkTypeOfEntry(entry) == kTypeAppleTalk) DSInitConnBlockATKRemoteProcessName(g_block);
  DSSetConnBlockConfig(g_block, 0);
  QELNetOpen(DSGetConnBlockVersionOne(g_block));
}

// The two ways of access exclude each other: with SQL the access name can be typed, with an hview
// the list button can be pressed.
void ShowSqlChoice(QELWindowRecord* d) {
  bool sql = g_config.sqlChoice != 0;
  QELToggleControl(d, kAccessLabel, sql);
  QELToggleControl(d, kAccessEdit, sql);
  QELToggleControl(d, kHviewsButton, !sql);
  QELRadioButton(d, kHviewRadio, kSqlRadio, sql ? kSqlRadio : kHviewRadio);
}

// Connects with what is typed now, to let the user pick from the hviews found there. The trial
// runs on a copy of the block, so a failed connection or a later Cancel leaves the edited block as
// it was.
void ListHviews(QELWindowRecord* d) {
  DSConnBlock copy = DSAllocConnBlock();
  if (!copy) return;
  if (g_block) std::memcpy(copy, g_block, kConnBlockSize);
  StoreConnectionFields(d, copy, g_remoteEntry);
  int32_t connection = DSStartConnectionQuick(copy);
  CloseStatusDialog();
  if (QELNetValid(connection)) {
    // HviewListDlgProc asks for its list without naming a connection, so the connection must be
    // made current before the dialog opens.
    HSSetConnection(connection);
    // A result of 1 means that g_hviewName holds a fresh choice; after Cancel it may still hold an
    // earlier one.
    if (QELDialogBox(d, kHviewListDialog, HviewListDlgProc) == 1) {
      QELSetDlgItemText2(d, kTextEdit, g_hviewName);
      QELstrncpy(g_config.text, g_hviewName, kRemoteTextMax);
      QELToggleControl(d, IDOK, g_hviewName[0] != 0 && !g_config.sqlChoice);
    }
    DSStopConnectionQuick();
    NetCloseConnection(connection);
  } else {
    // The quick connection is stopped after a failed start too, and before the message waits for
    // the user.
    DSStopConnectionQuick();
    QELErrorWindow(d, 5257, nullptr, nullptr);
  }
  DSFreeConnBlock(copy);
}

// The getter and the check are passed in, so one routine serves all three sizes. A stored value
// that fails its check shows as an empty field, which OptionsOk then treats as not given.
void ShowOption(QELWindowRecord* d, int32_t id, void (*get)(DSConnBlock, char*), int32_t (*valid)(const char*)) {
  char value[32] = "";
  if (g_block) get(g_block, value);
  QELSetDlgItemText2(d, id, g_block && valid(value) ? value : "");
}

void InitOptions(QELWindowRecord* d) {
  ShowOption(d, kPacketEdit, DSGetConnBlockPacketSize, DSIsValidPacketSize);
  ShowOption(d, kBufferEdit, DSGetConnBlockRecBuffSize, DSIsValidRecBuffSize);
  ShowOption(d, kCacheEdit, DSGetConnBlockCacheSize, DSIsValidCacheSize);
  // Without a block the choice falls to allowing unknown counts.
  bool force = g_block && DSGetConnBlockForceCnt(g_block);
  QELRadioButton(d, kAllowUnknownRadio, kForceRadio, force ? kForceRadio : kAllowUnknownRadio);
  QELSetDlgItemText2(d, kRafEdit, g_config.publicRaf);
}

// Closes the dialog when the values are accepted; otherwise it stays open for a correction.
// Without a block there is nothing to check, and just the path is kept.
void OptionsOk(QELWindowRecord* d) {
  char packet[9] = "", buffer[9] = "", cache[9] = "", raf[kPublicRafMax + 1] = "";
  QELGetDlgItemText(d, kPacketEdit, packet, 8);
  QELGetDlgItemText(d, kBufferEdit, buffer, 8);
  QELGetDlgItemText(d, kCacheEdit, cache, 8);
  QELGetDlgItemText(d, kRafEdit, raf, kPublicRafMax);
  ConnectionOptionsInput input{packet, buffer, cache, QELIsCheckBoxChecked(d, kForceRadio), raf};
  int32_t field = 0;
  int32_t message = g_block ? StoreConnectionOptions(g_block, input, &field) : 0;
  if (message == 0) {
    QELstrncpy(g_config.publicRaf, raf, kPublicRafMax);
    // Set by each accepted OK, even if the path is the same as before.
    g_config.publicRafChanged = 1;
    QELEndDialog(d, 1);
    return;
  }
  // StoreConnectionOptions reports the refused value by its control number, which selects the
  // typed text and the range shown. A message other than 0 implies a block, so the reads below
  // need no test for null.
  const char* typed = field == kPacketEdit ? packet : field == kBufferEdit ? buffer : cache;
  const char* range = field == kPacketEdit ? "512 To 4096." : field == kBufferEdit ? "1 To 100." : "0 To 5000.";
  QELErrorWindow(d, message, typed, range);
  // The field gets the block's own value back.
  char current[32] = "";
  if (field == kPacketEdit) DSGetConnBlockPacketSize(g_block, current);
  if (field == kBufferEdit) DSGetConnBlockRecBuffSize(g_block, current);
  if (field == kCacheEdit) DSGetConnBlockCacheSize(g_block, current);
  QELSetDlgItemText2(d, field, current);
}

}  // namespace

RemoteConfigState& RemoteConfig() { return g_config; }
void SetCurrentConnBlock(DSConnBlock block) { g_block = block; }
DSConnBlock GetCurrentConnBlock() { return g_block; }
const char* ChosenHviewName() { return g_hviewName; }

// Entries count from 1 in the order of the popup's list. A type that is not known maps to TCP/IP,
// so pressing OK stores it as TCP/IP.
int32_t NetworkEntryOfType(int32_t type) {
  switch (type) {
    case kTypeDecnet: return 1;
    case kTypeAppleTalk: return 3;
    default: return 2;
  }
}

// The reverse of NetworkEntryOfType. Entry 0, no choice, also gives TCP/IP, so a caller that must
// tell the two apart tests the entry first.
int32_t NetworkTypeOfEntry(int32_t entry) {
  switch (entry) {
    case 1: return kTypeDecnet;
    case 3: return kTypeAppleTalk;
    default: return kTypeTcpip;
  }
}

// Returns 0, or the message number of the first refused value with its control in field. A null or
// empty text is skipped and leaves the block's value alone: with only a cache size given, the
// packet and buffer sizes stay as they were.
int32_t StoreConnectionOptions(DSConnBlock block, const ConnectionOptionsInput& input, int32_t* field) {
  struct Value {
    const char* text;
    int32_t (*valid)(const char*);
    int32_t (*store)(DSConnBlock, const char*);
    int32_t message;
    int32_t field;
  };
  const Value values[] = {
      {input.packetSize, DSIsValidPacketSize, DSSetConnBlockPacketSize, 5667, kPacketEdit},
      {input.bufferSize, DSIsValidRecBuffSize, DSSetConnBlockRecBuffSize, 5672, kBufferEdit},
      {input.cacheSize, DSIsValidCacheSize, DSSetConnBlockCacheSize, 5668, kCacheEdit},
  };
  // Checked first, stored after: a refused value stores nothing at all.
  for (const Value& v : values) {
    if (v.text && v.text[0] && !v.valid(v.text)) {
      if (field) *field = v.field;
      return v.message;
    }
  }
  DSSetConnBlockForceCnt(block, input.forceCount ? 1 : 0);
  // A store can still fail after the checks. It is reported in the same way, but the force count
  // and the values before it are in the block by then.
  for (const Value& v : values) {
    if (v.text && v.text[0] && !v.store(block, v.text)) {
      if (field) *field = v.field;
      return v.message;
    }
  }
  if (field) *field = 0;
  return 0;
}

int32_t RunNetworkDialog(QELWindowRecord* parent, int32_t dialog, QELEventProc proc) {
  // The toolkit keeps the drawing program's units list under the popup's
  // number, so the network types are put on the popup while the dialog runs.
  PopupLists popups;
  // The order must match NetworkEntryOfType: DECnet is entry 1 and TCP/IP entry 2.
  popups.Set(kNetworkPopup, "DECnet;TCP/IP;");
  return QELDialogBox(parent, dialog, proc);
}

// Text and access name are copied to g_config as they are typed, while the connection fields and
// the logging check are read on OK or the network button. Cancel does not take the copied texts
// back, so the caller has to go by the result: 1 for OK, 0 for Cancel.
int32_t RemoteDatabaseDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    InitNetworkPart(d, &g_remoteEntry);
    QELSetDlgItemText2(d, kTextEdit, g_config.text);
    // The choice is not stored apart: a configuration with an access name opens as SQL, one
    // without as hview.
    g_config.sqlChoice = g_config.accessName[0] != 0;
    ShowSqlChoice(d);
    QELSetDlgItemText2(d, kAccessEdit, g_config.accessName);
    QELCheckBox(d, kLoggingCheck, g_config.logging ? 1 : 0);
    SetWindowTextA(d->window, g_config.text[0] ? "Configure Remote Database" : "New Remote Database");
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  int32_t code = HIWORD(e->wparam);
  // Popup choices come first because their command number changes with the entry and matches no
  // case below.
  if (PopupChoice(d, id, &g_remoteEntry, &g_remoteHolding)) return 1;
  switch (id) {
    case kHviewRadio:
    case kSqlRadio:
      g_config.sqlChoice = id == kSqlRadio;
      ShowSqlChoice(d);
      QELGetDlgItemText(d, kAccessEdit, g_config.accessName, kAccessNameMax);
      QELGetDlgItemText(d, kTextEdit, g_config.text, kRemoteTextMax);
      return 1;
    case kAccessEdit:
      if (code == EN_CHANGE) QELGetDlgItemText(d, kAccessEdit, g_config.accessName, kAccessNameMax);
      return 1;
    case kTextEdit:
      if (code == EN_CHANGE) QELGetDlgItemText(d, kTextEdit, g_config.text, kRemoteTextMax);
      return 1;
    case kLoggingCheck:
      // The check box does not change by itself, so the click sets the opposite of what it shows.
      QELCheckBox(d, kLoggingCheck, !QELIsCheckBoxChecked(d, kLoggingCheck));
      return 1;
    case kHviewsButton:
      ListHviews(d);
      return 1;
    case kOptionsButton:
      QELDialogBox(d, kOptionsDialog, ConnectionOptionsDlgProc);
      return 1;
    case IDOK:
    case kNetworkButton:
      // The network button stores the fields just as OK does, so that the configuration opens on
      // what is typed now; the dialog then stays open.
      StoreConnectionFields(d, g_block, g_remoteEntry);
      QELGetDlgItemText(d, kTextEdit, g_config.text, kRemoteTextMax);
      QELGetDlgItemText(d, kAccessEdit, g_config.accessName, kAccessNameMax);
      g_config.logging = QELIsCheckBoxChecked(d, kLoggingCheck);
      if (id == kNetworkButton) {
        OpenNetworkConfiguration(g_remoteEntry);
        return 1;
      }
      // With neither a text nor an access name, the user must confirm; a No returns to the dialog.
      if (!g_config.text[0] && !g_config.accessName[0] && !QELYesNo(d, 5792, nullptr, nullptr)) return 1;
      QELEndDialog(d, 1);
      return 1;
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

// The smaller connection dialog, with its own popup entry and holding area but the same block. OK
// stores the fields first and then closes if a user name is given; with an empty one the dialog
// stays open.
int32_t NetworkConnectionDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    InitNetworkPart(d, &g_networkEntry);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (PopupChoice(d, id, &g_networkEntry, &g_networkHolding)) return 1;
  switch (id) {
    case IDOK:
    case kNetworkButton: {
      StoreConnectionFields(d, g_block, g_networkEntry);
      if (id == kNetworkButton) {
        OpenNetworkConfiguration(g_networkEntry);
        return 1;
      }
      char user[kFieldMax + 1] = "";
      QELGetDlgItemText(d, kUserEdit, user, kFieldMax);
      if (user[0]) QELEndDialog(d, 1);
      return 1;
    }
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

// Fills the list from the current connection, which ListHviews has set, and leaves the choice in
// g_hviewName. A double click on an entry counts as OK.
int32_t HviewListDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    QELSTable list = DSGetHViewList();
    int32_t total = list ? QELGetSTableTot(list) : 0;
    // The string table counts from 1, the list box from 0.
    for (int32_t i = 1; i <= total; ++i) {
      char entry[kAccessNameMax + 1] = "";
      QELGetSTableString(list, i, entry, kAccessNameMax);
      QELLBoxAddString(d, kHviewList, entry);
    }
    // The table belongs to this procedure once fetched, and the list box has been filled by now.
    if (list) QELFreeSTable(list);
    if (total > 0) QELLBoxSetCurrent(d, kHviewList, 0);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  int32_t code = HIWORD(e->wparam);
  if (id == IDOK || (id == kHviewList && code == LBN_DBLCLK)) {
    int32_t index = QELLBoxGetCurrent(d, kHviewList);
    // With no entry selected, as in an empty list, OK does nothing.
    if (index < 0) return 1;
    char entry[kAccessNameMax + 1] = "";
    QELLBoxGetContents(d, kHviewList, index, entry, kAccessNameMax);
    // The name is cut to 31 characters and then at its first blank, so an entry "PARTS main" gives
    // "PARTS".
    entry[31] = 0;
    char* blank = std::strchr(entry, ' ');
    if (blank) *blank = 0;
    QELstrncpy(g_hviewName, entry, kAccessNameMax);
    QELEndDialog(d, 1);
    return 1;
  }
  if (id == IDCANCEL) {
    QELEndDialog(d, 0);
    return 1;
  }
  return 0;
}

// Runs on top of the remote dialog and edits the same block. Values reach the block and g_config
// through OptionsOk, so Cancel leaves both unchanged.
int32_t ConnectionOptionsDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    InitOptions(d);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  switch (LOWORD(e->wparam)) {
    case kAllowUnknownRadio:
    case kForceRadio:
      QELRadioButton(d, kAllowUnknownRadio, kForceRadio, LOWORD(e->wparam));
      return 1;
    // The chosen file goes into the edit field as a qualified path and is kept when OK is pressed.
    // Leaving the file dialog without a choice keeps the old text.
    case kRafButton: {
      char name[kPublicRafMax + 1] = "";
      if (QELGetFile(d, kDatabaseFiles, 91, name, 0, 0, nullptr)) {
        char path[kPublicRafMax + 1] = "";
        DSQualifyDBName(name, path, sizeof path);
        QELSetDlgItemText2(d, kRafEdit, path);
      }
      return 1;
    }
    case IDOK:
      OptionsOk(d);
      return 1;
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}
