// The login dialog: a database (a local file or a remote access file), the
// account (user name, password) and, in its More part, the connection
// (host, service, HView, protocol, address, port). It asks the core about
// a chosen database through a connection of its own, can create a remote
// access file, and remembers its entries per user (CPreferenceKey).
#pragma once

#include "controls/common/server_event_sink.h"
#include "controls/common/vokadispatch.h"
#include "platform/windows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Answers the core's prompts during the dialog's own core calls with the
// Host Request dialog.
class CLoginEventHandler final : public CServerEventHandler {
 public:
  int32_t OnPrompt(const char* prompt, BSTR* answer, int32_t echo) override;
};

class CLoginDlg {
 public:
  enum List { kDatabase, kHview, kHost, kService, kProtocol, kAddress, kPort, kListCount };
  struct Texts {
    std::string database, hview, service, host, address, port, username, password;
    int32_t protocol = 3;
  };
  struct ComboList {
    int32_t displayOption = 1;
    std::vector<std::string> items;
  };

  CLoginDlg() = default;
  ~CLoginDlg();
  CLoginDlg(const CLoginDlg&) = delete;
  CLoginDlg& operator=(const CLoginDlg&) = delete;

  bool ConnectToCore(const std::string& progId);
  void SetHelpParameters(const std::string& file, int32_t context) {
    helpFile = file;
    helpContext = context;
  }
  bool Show(int32_t options);
  bool AddItemToList(int32_t list, const std::string& item);
  bool SetListDisplayOption(int32_t list, int32_t option);
  int32_t DBID();
  void ClearDBID() { dbId_ = -1; }
  bool ClearPreferences(const std::string& key);

  // Presets before Show (Protocol, Username and Password are not read);
  // the chosen values after OK.
  Texts props;
  // The dialog's fields (after OK: what was chosen).
  Texts fields;
  bool saveAsDefaults = false;
  std::string title = "Open Database";
  std::string prompt;
  bool showAllRemoteInfo = false;
  std::string helpFile = "vokadev.hlp";
  int32_t helpContext = 0;
  CVOKADispatch* client() { return client_.get(); }
  // The dialog's own dispatch interface (ids 1 to 20 by name); it lives as
  // long as the dialog and is handed out by nobody in this system.
  IDispatch* GetIDispatch() { return &automation_; }
  HWND window() const { return window_; }
  bool expanded() const { return expanded_; }
  const std::string& pendingNewDatabaseForTest() const { return pendingNew_; }

  // The dialog procedure's work.
  void OnInitDialog(HWND w);
  void OnCommand(int id, int code);
  bool OnOK();

 private:
  bool Exchange(bool save);
  void LoadRecentList(const char* key, List list, std::string* preset, std::string* field);
  bool ApplyDatabase(bool add);
  void SetFieldFromCore(std::string* field, const std::string& answer, const std::string& preset, List list);
  void SetProtocol(int32_t p);
  void RestoreProtocol();
  void ShowMore(bool expand);
  void ApplyOptions(bool initial);
  void EnableByOptions(int control, int label, int32_t disableBit, int32_t hideBit, bool allowed);
  int AddAndSelect(List list, const std::string& text);
  HWND ListWindow(List list) const;
  void SaveRecentEntry(List list, const char* key, const std::string& text);
  bool CreateRaf();
  std::string* FieldOf(List list);

  // The dispatch interface: members by id over the dialog's own.
  class Automation final : public IDispatch {
   public:
    explicit Automation(CLoginDlg* dlg) : dlg_(dlg) {}
    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override { return refs_ > 1 ? --refs_ : 1; }
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override;

   private:
    HRESULT Get(DISPID id, VARIANT* r);
    HRESULT Put(DISPID id, const VARIANT& v);
    HRESULT Call(DISPID id, DISPPARAMS* p, VARIANT* r);
    CLoginDlg* dlg_;
    ULONG refs_ = 1;
  };

  Automation automation_{this};
  std::unique_ptr<CVOKADispatch> client_;
  std::unique_ptr<CLoginEventHandler> handler_;
  ComboList lists_[kListCount];
  HWND window_ = 0;
  RECT full_{};
  bool expanded_ = false;
  std::string pendingNew_;
  int32_t options_ = 0;
  int32_t dbId_ = -1;
  int tcpIndex_ = -1, decIndex_ = -1;
  int32_t currentProtocol_ = 3;
};
