// The login dialog: template 132 laid out in code, its lists, the More
// part, the core's remote data and the saved entries.
#include "controls/qeldb/login_dialog.h"

#include "controls/qeldb/db_dialogs.h"
#include "controls/qeldb/preference_key.h"
#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/dialog_builder.h"
#include "platform/network.h"

#include <cstring>
#include <strings.h>

namespace {

// Shows the modal login dialog, filled from saved entries, the caller's presets and what the core
// knows of the chosen database. Show blocks while LoginProc passes the setup to OnInitDialog and
// the user's actions to OnCommand and OnOK. Exchange moves texts between fields and the controls,
// and ApplyDatabase refills them when the database changes. The bits of options_ decide what is
// locked, hidden or saved. While pendingNew_ names a database still to be created, ApplyDatabase
// leaves the fields alone. OnOK copies fields to props once it has accepted them.
struct ListSpec {
  int id;
  int x, y, cx, cy;  // the list's rectangle with its drop-down part
  int label;
  // Where recent entries are saved; null for the protocol, whose last choice has a key of its own.
  const char* key;
};
// By list index: database, HView, host, service, protocol, address, port.
constexpr ListSpec kLists[CLoginDlg::kListCount] = {
    {1042, 47, 7, 149, 83, 1012, "LoginDialog\\Databases"}, {1038, 55, 143, 122, 61, 1015, "LoginDialog\\Hviews"},
    {1040, 55, 109, 122, 54, 1013, "LoginDialog\\Hosts"},   {1044, 55, 126, 122, 55, 1014, "LoginDialog\\Services"},
    {1043, 55, 160, 59, 40, 1016, nullptr},                 {1041, 89, 177, 59, 43, 1021, "LoginDialog\\Addresses"},
    {1039, 180, 177, 59, 52, 1023, "LoginDialog\\Ports"},
};
constexpr int kUser = 1007, kPassword = 1008, kSaveDefaults = 1037, kMore = 3, kBrowse = 4, kCreateRaf = 5,
              kHelp = 206, kConnectionGroup = 1025;
// Applied twice: EM_LIMITTEXT stops typing but not text set by the program, so Exchange checks the
// length again.
constexpr size_t kMaxPassword = 14;

INT_PTR CALLBACK LoginProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  auto* dlg = reinterpret_cast<CLoginDlg*>(GetWindowLongPtrA(w, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      // Stored before the setup runs, since filling the controls can already send WM_COMMAND back
      // to this procedure.
      SetWindowLongPtrA(w, DWLP_USER, lp);
      reinterpret_cast<CLoginDlg*>(lp)->OnInitDialog(w);
      // FALSE keeps the focus where OnInitDialog put it.
      return FALSE;
    case WM_COMMAND:
      if (dlg == nullptr) break;
      if (LOWORD(wp) == IDOK) {
        // When OnOK refuses, the dialog stays open with its contents.
        if (dlg->OnOK()) EndDialog(w, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(w, IDCANCEL);
        return TRUE;
      }
      dlg->OnCommand(LOWORD(wp), HIWORD(wp));
      return TRUE;
    default: break;
  }
  return FALSE;
}

std::string WindowText(HWND w) {
  if (w == 0) return std::string();
  const int n = GetWindowTextLengthA(w);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(w, s.data(), n + 1);
  // The reported length can exceed the text actually copied, so the string is cut at its
  // terminator.
  s.resize(strlen(s.c_str()));
  return s;
}

}  // namespace

// Answers the core's prompts on the dialog's own connection without firing a control event. The
// result is 1 with OK and 0 with Cancel, and the prompt counts as handled either way.
int32_t CLoginEventHandler::OnPrompt(const char* prompt, BSTR* answer, int32_t echo) {
  CHostRequestDlg dlg;
  dlg.prompt = prompt != nullptr ? prompt : "";
  if (answer != nullptr && *answer != nullptr) {
    char text[1024] = {};
    VokaBstrToAnsi(*answer, text, sizeof text);
    dlg.answer = text;
  }
  dlg.echo = echo != 0;
  int32_t result = 0;
  if (dlg.Run()) {
    if (answer != nullptr) {
      SysFreeString(*answer);
      *answer = VokaSysAllocStringA(dlg.answer.c_str());
    }
    result = 1;
  }
  SetHandled(1);
  return result;
}

CLoginDlg::~CLoginDlg() {
  if (client_ != nullptr) {
    // The client goes before handler_, because it was given a plain pointer to the handler.
    client_->ReleaseServer();
    client_.reset();
  }
  handler_.reset();
}

bool CLoginDlg::ConnectToCore(const std::string& progId) {
  // A second call keeps the existing connection, even if it names another server.
  if (client_ != nullptr) return true;
  client_ = std::make_unique<CVOKADispatch>();
  client_->SetServer(progId.c_str(), 0);
  if (client_->ConnectToServer() == 1) {
    handler_ = std::make_unique<CLoginEventHandler>();
    client_->SetEventHandler(handler_.get());
    client_->EnableServerEvents(TRUE);
    client_->OLSetDefaultMolFont("Arial", 80, 0);
    client_->SetFontOverride(TRUE);
  } else {
    // A null client_ marks the failure; the dialog still works, but without the core's data and
    // without creating databases.
    client_.reset();
  }
  return client_ != nullptr;
}

bool CLoginDlg::AddItemToList(int32_t list, const std::string& item) {
  if (list < 0 || list >= kListCount) return false;
  // Only stored here. LoadRecentList puts the items in the list when the dialog opens, and only if
  // the display option has 0x2 and not 0x1.
  lists_[list].items.push_back(item);
  return true;
}

bool CLoginDlg::SetListDisplayOption(int32_t list, int32_t option) {
  if (list < 0 || list >= kListCount) return false;
  // Bits: 0x1 loads the saved entries, 0x2 the items added by the caller, 0x4 makes the list
  // pick-only and 0x8 keeps new entries from being saved. 0x1 wins over 0x2, so 3 shows only saved
  // entries. Must be set before Show, which fixes the list's style.
  lists_[list].displayOption = option;
  return true;
}

bool CLoginDlg::ClearPreferences(const std::string& key) {
  CPreferenceKey k(key, false);
  return k.IsOpen() && k.DeleteKey();
}

int32_t CLoginDlg::DBID() {
  // Opens the database at the first request and keeps the id. An id below 1 counts as not open, so
  // the next call tries again.
  if (dbId_ < 1 && client_ != nullptr)
    dbId_ = client_->OpenDbWithFullInfo(fields.database.c_str(), currentProtocol_, fields.host.c_str(),
                                        fields.username.c_str(), fields.password.c_str(), fields.service.c_str(),
                                        fields.address.c_str(), fields.port.c_str());
  return dbId_;
}

bool CLoginDlg::Show(int32_t options) {
  options_ = options;
  VokaDialogBuilder t("Open VOKA Database", 0, 0, 315, 220);
  auto comboStyle = [this](List l) {
    return static_cast<DWORD>(WS_TABSTOP | CBS_AUTOHSCROLL |
                              ((lists_[l].displayOption & 0x4) != 0 || l == kProtocol ? CBS_DROPDOWNLIST : CBS_DROPDOWN));
  };
  const ListSpec& db = kLists[kDatabase];
  t.Combo(db.id, db.x, db.y, db.cx, db.cy, comboStyle(kDatabase));
  t.Button("&Browse...", kBrowse, 201, 7, 50, 14).Button("&Create RAF...", kCreateRaf, 201, 25, 50, 14);
  t.Edit(kUser, 55, 49, 109, 15).Edit(kPassword, 55, 67, 109, 15, ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP);
  for (List l : {kHost, kService, kHview, kProtocol, kAddress, kPort}) {
    const ListSpec& s = kLists[l];
    t.Combo(s.id, s.x, s.y, s.cx, s.cy, comboStyle(l));
  }
  t.Button("Save as connection defaults", kSaveDefaults, 16, 196, 108, 15, BS_AUTOCHECKBOX | WS_TABSTOP);
  // More starts out disabled; ApplyDatabase enables it when the core has remote data for the
  // database.
  t.Button("OK", IDOK, 262, 7, 46, 14, BS_DEFPUSHBUTTON | WS_TABSTOP)
      .Button("Cancel", IDCANCEL, 262, 28, 46, 14)
      .Button("&Help", kHelp, 262, 49, 46, 14)
      .Button("More >>", kMore, 262, 70, 46, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED);
  t.Button("Account Information", 1026, 7, 38, 244, 46, BS_GROUPBOX);
  // The account labels reach to their edits: at the suite's stand-in for
  // the dialog font, 33 units cut their colons off.
  t.Static("Username:", 1010, 16, 52, 38, 11).Static("Password:", 1011, 16, 68, 38, 11);
  t.Static("Database:", 1012, 7, 8, 33, 11);
  t.Button("Connection Info", kConnectionGroup, 7, 96, 301, 117, BS_GROUPBOX);
  t.Static("Host:", 1013, 16, 111, 33, 11).Static("Service:", 1014, 16, 128, 33, 11);
  t.Static("HView:", 1015, 16, 145, 33, 11).Static("Protocol:", 1016, 16, 162, 33, 11);
  t.Static("Address:", 1021, 55, 179, 33, 11).Static("Port:", 1023, 159, 179, 21, 11);
  // Returns only when LoginProc ends the dialog; this reaches it as the lParam of WM_INITDIALOG.
  const INT_PTR result = VokaDialogBoxTemplate(0, t.data(), t.size(), 0, LoginProc, reinterpret_cast<LPARAM>(this));
  // The window is gone, and with 0 here ListWindow answers 0 from now on.
  window_ = 0;
  return result == IDOK;
}

HWND CLoginDlg::ListWindow(List list) const { return window_ != 0 ? GetDlgItem(window_, kLists[list].id) : 0; }

std::string* CLoginDlg::FieldOf(List list) {
  switch (list) {
    case kDatabase: return &fields.database;
    case kHview: return &fields.hview;
    case kHost: return &fields.host;
    case kService: return &fields.service;
    case kAddress: return &fields.address;
    case kPort: return &fields.port;
    // The protocol has no text field, so callers that use the result unchecked must not ask for
    // it.
    default: return nullptr;
  }
}

int CLoginDlg::AddAndSelect(List list, const std::string& text) {
  HWND w = ListWindow(list);
  if (w == 0) return -1;
  // Searches the whole list for the same text in either case, so that no entry is added twice.
  int index = static_cast<int>(SendMessageA(w, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(text.c_str())));
  if (index < 0 && !text.empty())
    index = static_cast<int>(SendMessageA(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
  // Empty text that is not in the list leaves index at -1, which clears the selection.
  SendMessageA(w, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  return index;
}

// Fields to the controls (load) or back (save); false when the password is
// longer than the account allows.
bool CLoginDlg::Exchange(bool save) {
  if (!save) {
    SetDlgItemTextA(window_, kUser, fields.username.c_str());
    SetDlgItemTextA(window_, kPassword, fields.password.c_str());
    // The database and the protocol are not handled here; the callers look after them.
    for (List l : {kHost, kService, kAddress, kPort, kHview}) {
      HWND w = ListWindow(l);
      const std::string& text = *FieldOf(l);
      int index = static_cast<int>(SendMessageA(w, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(text.c_str())));
      if (index >= 0) SendMessageA(w, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      else SetWindowTextA(w, text.c_str());
    }
    CheckDlgButton(window_, kSaveDefaults, saveAsDefaults ? BST_CHECKED : BST_UNCHECKED);
    return true;
  }
  // Checked before any field changes, so a refusal leaves fields as they were. 14 characters pass,
  // 15 are refused.
  const std::string password = WindowText(GetDlgItem(window_, kPassword));
  if (password.size() > kMaxPassword) {
    MessageBoxA(window_, "Please enter no more than 14 characters.", "Open VOKA Database", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(window_, kPassword));
    return false;
  }
  fields.username = WindowText(GetDlgItem(window_, kUser));
  fields.password = password;
  for (List l : {kHost, kService, kAddress, kPort, kHview}) *FieldOf(l) = WindowText(ListWindow(l));
  saveAsDefaults = IsDlgButtonChecked(window_, kSaveDefaults) == BST_CHECKED;
  return true;
}

void CLoginDlg::LoadRecentList(const char* key, List list, std::string* preset, std::string* field) {
  ComboList& c = lists_[list];
  if ((c.displayOption & 0x1) != 0) {
    CPreferenceKey k(key, false);
    if (k.IsOpen()) {
      std::string data, name;
      for (DWORD i = 0; k.EnumValue(i, &data, &name); ++i)
        if (!data.empty()) AddAndSelect(list, data);  // an entry of the list is found, not added
      std::string last;
      // A preset from the caller wins over the last saved value. The saved value is written into
      // props, so ApplyDatabase can later fall back on it too.
      if (preset->empty() && k.ReadDefaultValue(&last)) *preset = last;
    }
  } else if ((c.displayOption & 0x2) != 0) {
    // Adding also selects, so the last item stays selected until the field's own text is put in
    // afterwards.
    for (const std::string& item : c.items) AddAndSelect(list, item);
  }
  *field = *preset;
}

void CLoginDlg::OnInitDialog(HWND w) {
  // Must be set first, as ListWindow and the calls below depend on it.
  window_ = w;
  // Drops the texts of an earlier run; what the caller or that run left in props still serves as
  // preset.
  fields = Texts();
  expanded_ = false;
  // Taken before ShowMore first shrinks the window, and used later to restore the full size.
  GetWindowRect(w, &full_);
  // The account takes no longer password: the field stops the typing.
  SendDlgItemMessageA(w, kPassword, EM_LIMITTEXT, kMaxPassword, 0);
  // The box lies within the Connection Info group (196 to 211 inside 96 to 213), so it is raised
  // above it.
  SetWindowPos(GetDlgItem(w, kSaveDefaults), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  std::string user;
  CPreferenceKey userKey("LoginDialog\\User", false);
  if (userKey.IsOpen() && userKey.ReadDefaultValue(&user)) {
    fields.username = user;
  } else {
    char name[50] = {};
    DWORD size = sizeof name;
    // With no saved user the network's user name is offered; if that fails too, the field stays
    // empty.
    if (WNetGetUserA(nullptr, name, &size) == NO_ERROR) fields.username = name;
  }
  LoadRecentList(kLists[kDatabase].key, kDatabase, &props.database, &fields.database);
  SetWindowTextA(ListWindow(kDatabase), fields.database.c_str());
  LoadRecentList(kLists[kHview].key, kHview, &props.hview, &fields.hview);
  LoadRecentList(kLists[kService].key, kService, &props.service, &fields.service);
  LoadRecentList(kLists[kHost].key, kHost, &props.host, &fields.host);
  LoadRecentList(kLists[kAddress].key, kAddress, &props.address, &fields.address);
  LoadRecentList(kLists[kPort].key, kPort, &props.port, &fields.port);
  HWND protocol = ListWindow(kProtocol);
  tcpIndex_ = AddAndSelect(kProtocol, "TCP/IP");
  // The item data holds the protocol number, 3 for TCP/IP and 2 for DECNet, which OnCommand and
  // OnOK read back.
  SendMessageA(protocol, CB_SETITEMDATA, static_cast<WPARAM>(tcpIndex_), 3);
  decIndex_ = AddAndSelect(kProtocol, "DECNet");
  SendMessageA(protocol, CB_SETITEMDATA, static_cast<WPARAM>(decIndex_), 2);
  // Needs both items in the list, and replaces the selection that adding DECNet left behind.
  RestoreProtocol();
  Exchange(false);
  ApplyOptions(true);
  SetWindowTextA(w, title.c_str());
  // Opens expanded only if ApplyDatabase found connection data to show and the caller asked for
  // all of it. ApplyDatabase runs in either case.
  ShowMore(ApplyDatabase(true) && showAllRemoteInfo);
  ShowWindow(GetDlgItem(w, kHelp), helpFile.empty() ? SW_HIDE : SW_SHOW);
  HWND dbList = ListWindow(kDatabase);
  // A locked database list can't take the focus, so it goes to the password.
  SetFocus(IsWindowEnabled(dbList) ? dbList : GetDlgItem(w, kPassword));
}

void CLoginDlg::SetFieldFromCore(std::string* field, const std::string& answer, const std::string& preset, List list) {
  *field = !answer.empty() ? answer : preset;
  // The core's answer comes before the preset; if both are empty, the field and the selection are
  // cleared.
  AddAndSelect(list, *field);
}

bool CLoginDlg::ApplyDatabase(bool add) {
  // The core knows nothing yet of a database still to be created, and the data typed for it must
  // not be overwritten.
  if (!pendingNew_.empty()) return true;
  // add is false while the user types, so that half-typed names don't end up in the list.
  if (add) AddAndSelect(kDatabase, fields.database);
  char hview[300] = {}, service[300] = {}, host[300] = {};
  bool answer = true;
  if (client_ != nullptr && client_->GetRemoteDBServiceInfo(fields.database.c_str(), hview, service, host)) {
    SetFieldFromCore(&fields.hview, hview, props.hview, kHview);
    SetFieldFromCore(&fields.service, service, props.service, kService);
    SetFieldFromCore(&fields.host, host, props.host, kHost);
    if ((options_ & 0x2) == 0) EnableWindow(GetDlgItem(window_, kMore), TRUE);
    char user[300] = {};
    // Replaces the saved or network user only when the core has a user for this database.
    if (client_->GetRemoteDBUserInfo(fields.database.c_str(), user)) fields.username = user;
    // Cleared so that the previous database's address and port don't remain when the core supplies
    // none.
    fields.address.clear();
    fields.port.clear();
    int32_t protocol = 3;
    char extra1[300] = {}, extra2[300] = {};
    if (client_->GetRemoteDBExtraInfo(fields.database.c_str(), &protocol, extra1, extra2)) {
      // Address and port belong to TCP/IP, and 0 is treated like 3. For DECNet both stay empty.
      if (protocol == 3 || protocol == 0) {
        SetFieldFromCore(&fields.address, extra1, props.address, kAddress);
        SetFieldFromCore(&fields.port, extra2, props.port, kPort);
      }
      SetProtocol(protocol);
    }
  } else if ((options_ & 0x200000) != 0) {
    // With bit 0x200000 a database without remote data still gets its connection part, filled from
    // the presets alone.
    for (List l : {kHview, kService, kHost, kAddress, kPort}) {
      const std::string* preset = l == kHview     ? &props.hview
                                  : l == kService ? &props.service
                                  : l == kHost    ? &props.host
                                  : l == kAddress ? &props.address
                                                  : &props.port;
      SetFieldFromCore(FieldOf(l), std::string(), *preset, l);
    }
    SetProtocol(3);
    ShowMore(true);
  } else {
    // No connection data applies here, so the dialog shrinks and More is disabled.
    EnableWindow(GetDlgItem(window_, kMore), FALSE);
    expanded_ = false;
    ShowMore(false);
    answer = false;
  }
  Exchange(false);
  return answer;
}

void CLoginDlg::SetProtocol(int32_t p) {
  currentProtocol_ = p;
  HWND protocol = ListWindow(kProtocol);
  if (p == 3 || p == 0) {
    // Depends on expanded_ as well, so that the keyboard can't reach a control in the part that is
    // cut off.
    EnableWindow(ListWindow(kAddress), expanded_ && (options_ & 0x400) == 0);
    EnableWindow(ListWindow(kPort), expanded_ && (options_ & 0x1000) == 0);
    SendMessageA(protocol, CB_SETCURSEL, static_cast<WPARAM>(tcpIndex_), 0);
  } else if (p == 2) {
    SendMessageA(protocol, CB_SETCURSEL, static_cast<WPARAM>(decIndex_), 0);
    EnableWindow(ListWindow(kPort), FALSE);
    EnableWindow(ListWindow(kAddress), FALSE);
  } else {
    // Any other number falls back to the saved protocol. Only the selection changes;
    // currentProtocol_ keeps p until OnOK reads the list.
    RestoreProtocol();
  }
}

void CLoginDlg::RestoreProtocol() {
  HWND protocol = ListWindow(kProtocol);
  CPreferenceKey k("LoginDialog\\Protocol", false);
  std::string last;
  if (k.IsOpen() && k.ReadDefaultValue(&last)) {
    const int n = static_cast<int>(SendMessageA(protocol, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = {};
      SendMessageA(protocol, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      // The saved text need only be a prefix, in either case: "tcp" finds "TCP/IP". Empty text
      // would match the first item and is left out.
      if (!last.empty() && strncasecmp(text, last.c_str(), last.size()) == 0) {
        SendMessageA(protocol, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return;
      }
    }
    // A saved protocol that is not in the list leaves the selection alone; TCP/IP is the default
    // only when nothing was saved.
    return;
  }
  SendMessageA(protocol, CB_SETCURSEL, static_cast<WPARAM>(tcpIndex_), 0);
}

void CLoginDlg::ShowMore(bool expand) {
  // Where bit 0x2 hides the More button, the dialog can't be expanded.
  if (expand && (options_ & 0x2) != 0) return;
  const int width = full_.right - full_.left;
  int height = full_.bottom - full_.top;
  if (expand) {
    expanded_ = true;
    SetDlgItemTextA(window_, kMore, "<< Less");
  } else {
    RECT group{}, more{};
    GetWindowRect(GetDlgItem(window_, kConnectionGroup), &group);
    GetWindowRect(GetDlgItem(window_, kMore), &more);
    // Cuts the window just below the More button. With the group ending at 420 and the button at
    // 160, 265 pixels come off. Taking them from the full height gives the same result however
    // often it is called.
    height -= (group.bottom - more.bottom) + 5;
    expanded_ = false;
    SetDlgItemTextA(window_, kMore, "More >>");
  }
  // Comes after expanded_ is set, because the lower controls are enabled according to it.
  ApplyOptions(false);
  SetWindowPos(window_, 0, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void CLoginDlg::EnableByOptions(int control, int label, int32_t disableBit, int32_t hideBit, bool allowed) {
  HWND c = GetDlgItem(window_, control);
  // The hide bit disables too, so a hidden control can't be reached by keyboard. Where allowed is
  // false the control is disabled but stays visible.
  EnableWindow(c, allowed && (options_ & disableBit) == 0 && (options_ & hideBit) == 0);
  if ((options_ & hideBit) != 0) {
    ShowWindow(c, SW_HIDE);
    if (label != 0) ShowWindow(GetDlgItem(window_, label), SW_HIDE);
  }
}

void CLoginDlg::ApplyOptions(bool initial) {
  // The upper part is set up once; the controls below are set again each time the dialog grows or
  // shrinks.
  if (initial) {
    EnableByOptions(kCreateRaf, 0, 0, 0x1, true);
    EnableByOptions(kMore, 0, 0, 0x2, true);
    EnableByOptions(kLists[kDatabase].id, 1012, 0x4, 0x8, true);
    EnableByOptions(kUser, 1010, 0x10000, 0x20000, true);
    // Goes into the field as well as the control, so that a later Exchange(false) doesn't bring
    // the old name back.
    if ((options_ & 0x800000) != 0) {
      fields.username = prompt;
      SetDlgItemTextA(window_, kUser, prompt.c_str());
    }
    EnableByOptions(kPassword, 1011, 0x40000, 0x80000, true);
    // With the database locked or hidden, the buttons that would change it go too.
    if ((options_ & (0x4 | 0x8)) != 0) {
      ShowWindow(GetDlgItem(window_, kBrowse), SW_HIDE);
      ShowWindow(GetDlgItem(window_, kCreateRaf), SW_HIDE);
    }
  }
  // The first bit disables, the second hides: 0x10 greys the host list, 0x20 removes it with its
  // label. Without expansion the list is disabled whatever the bits say.
  EnableByOptions(kLists[kHost].id, 1013, 0x10, 0x20, expanded_);
  EnableByOptions(kLists[kService].id, 1014, 0x40, 0x80, expanded_);
  EnableByOptions(kLists[kHview].id, 1015, 0x100, 0x200, expanded_);
  EnableByOptions(kLists[kAddress].id, 1021, 0x400, 0x800, expanded_);
  EnableByOptions(kLists[kPort].id, 1023, 0x1000, 0x2000, expanded_);
  EnableByOptions(kLists[kProtocol].id, 1016, 0x4000, 0x8000, expanded_);
  EnableByOptions(kSaveDefaults, 0, 0, 0x100000, expanded_);
}

void CLoginDlg::OnCommand(int id, int code) {
  HWND dbList = ListWindow(kDatabase);
  if (id == kLists[kDatabase].id) {
    if (code == CBN_CLOSEUP) {
      const int sel = static_cast<int>(SendMessageA(dbList, CB_GETCURSEL, 0, 0));
      if (sel >= 0) {
        char text[300] = {};
        SendMessageA(dbList, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
        // Picking a listed database gives up the one that was to be created.
        pendingNew_.clear();
        fields.database = text;
        ApplyDatabase(true);
      }
    } else if (code == CBN_EDITCHANGE) {
      fields.database = WindowText(dbList);
      // Typing after Create RAF renames the database to be created; the request itself stands.
      if (!pendingNew_.empty()) pendingNew_ = fields.database;
      ApplyDatabase(false);
    } else if (code == CBN_KILLFOCUS) {
      fields.database = WindowText(dbList);
      // Saves what the user typed first, because ApplyDatabase ends by writing fields back over
      // the controls.
      Exchange(true);
      ApplyDatabase(true);
    }
    return;
  }
  if (id == kLists[kProtocol].id && code == CBN_CLOSEUP) {
    HWND protocol = ListWindow(kProtocol);
    const int sel = static_cast<int>(SendMessageA(protocol, CB_GETCURSEL, 0, 0));
    if (sel >= 0) SetProtocol(static_cast<int32_t>(SendMessageA(protocol, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)));
    return;
  }
  if (id == kBrowse || id == kCreateRaf) {
    char path[MAX_PATH] = "*.db";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window_;
    ofn.lpstrFilter = "Database Files (*.db)\0*.db\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrDefExt = "db";
    if (id == kBrowse) {
      if (!GetOpenFileNameA(&ofn)) return;
      // Choosing an existing file also gives up a pending creation.
      pendingNew_.clear();
      fields.database = path;
      ApplyDatabase(true);
    } else {
      ofn.Flags = OFN_OVERWRITEPROMPT;
      if (!GetSaveFileNameA(&ofn)) return;
      // Both get the same path: OnOK creates a database only while the two are equal.
      fields.database = pendingNew_ = path;
      SetWindowTextA(dbList, path);
      RestoreProtocol();
      ShowMore(true);
      Exchange(false);
    }
    return;
  }
  if (id == kMore) {
    ShowMore(!expanded_);
    return;
  }
  if (id == kHelp || id == IDHELP) {
    if (helpFile.empty()) return;
    // A context of 1 or more opens that topic, anything less the help index.
    if (helpContext >= 1) WinHelpA(window_, helpFile.c_str(), HELP_CONTEXT, static_cast<ULONG_PTR>(helpContext));
    else WinHelpA(window_, helpFile.c_str(), HELP_INDEX, 0);
  }
}

void CLoginDlg::SaveRecentEntry(List list, const char* key, const std::string& text) {
  // Nothing is saved when bit 0x400000 bars it for the whole dialog, when the list's 0x8 bars it
  // for this list, or when the text is empty.
  if ((options_ & 0x400000) != 0 || (lists_[list].displayOption & 0x8) != 0 || text.empty()) return;
  CPreferenceKey k(key, true);
  if (k.IsOpen()) k.AddToList(text);
}

bool CLoginDlg::CreateRaf() {
  // An empty name is no database to create: the core is not asked.
  if (client_ == nullptr || pendingNew_.empty()) return false;
  const int32_t id = client_->DbCreateBegin(pendingNew_.c_str(), "");
  // An id below 1 means the core refused; OnOK then keeps the dialog open.
  if (id < 1) return false;
  // The HView is set between begin and end of the creation; the connection follows once the file
  // is complete.
  client_->DbCreateRemoteHView(id, fields.hview.c_str());
  client_->DbCreateEnd(id);
  client_->SetRemoteDbConnection(pendingNew_.c_str(), fields.host.c_str(), fields.service.c_str(),
                                 fields.username.c_str(), fields.password.c_str(), fields.address.c_str(),
                                 fields.port.c_str());
  // This id is not kept; DBID opens the database anew when asked.
  client_->CloseDb(id);
  return true;
}

bool CLoginDlg::OnOK() {
  fields.database = WindowText(ListWindow(kDatabase));
  // The name may have been edited since Create RAF, and the comparison below needs both alike.
  if (!pendingNew_.empty()) pendingNew_ = fields.database;
  // Comes before anything is created or saved, so a password that is too long has no side effects.
  if (!Exchange(true)) return false;
  // With nothing pending, pendingNew_ is empty and equals only an empty database name. CreateRaf
  // refuses that, so OK without a database keeps the dialog open.
  if (pendingNew_ == fields.database && !CreateRaf()) return false;
  SaveRecentEntry(kDatabase, kLists[kDatabase].key, fields.database);
  SaveRecentEntry(kHview, kLists[kHview].key, fields.hview);
  SaveRecentEntry(kService, kLists[kService].key, fields.service);
  SaveRecentEntry(kHost, kLists[kHost].key, fields.host);
  SaveRecentEntry(kAddress, kLists[kAddress].key, fields.address);
  SaveRecentEntry(kPort, kLists[kPort].key, fields.port);
  HWND protocol = ListWindow(kProtocol);
  const int sel = static_cast<int>(SendMessageA(protocol, CB_GETCURSEL, 0, 0));
  // -1 when no protocol is selected; it is then not saved below.
  currentProtocol_ = sel >= 0 ? static_cast<int32_t>(SendMessageA(protocol, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : -1;
  if ((options_ & 0x400000) == 0) {
    CPreferenceKey user("LoginDialog\\User", true);
    if (user.IsOpen() && !fields.username.empty()) user.SetValue(std::string(), fields.username);
    CPreferenceKey proto("LoginDialog\\Protocol", true);
    if (proto.IsOpen() && currentProtocol_ >= 0) {
      char text[64] = {};
      // Saved as the item's text, which RestoreProtocol compares with the list the next time.
      SendMessageA(protocol, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
      proto.SetValue(std::string(), text);
    }
  }
  // DECNet uses neither of them, so values left from TCP/IP are not handed back.
  if (currentProtocol_ == 2) fields.address.clear(), fields.port.clear();
  fields.protocol = currentProtocol_;
  // The accepted values are the presets when the dialog is shown again.
  props = fields;
  if (saveAsDefaults && client_ != nullptr) {
    // The password is never stored with the defaults.
    client_->SetRemoteDbConnection(fields.database.c_str(), fields.host.c_str(), fields.service.c_str(),
                                   fields.username.c_str(), "<NO CHANGE>", fields.address.c_str(), fields.port.c_str());
    // The connection call above has no place for the HView, so it is stored separately.
    client_->SetHviewNameInRAF(fields.database.c_str(), fields.hview.c_str());
  }
  return true;
}
