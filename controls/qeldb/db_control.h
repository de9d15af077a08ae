// The database control: names one database, opens it on demand through the
// core's automation object, runs queries and starts the filling of the
// bound form boxes through their form links. Invisible at run time.
#pragma once

#include "controls/common/vokadispatch.h"
#include "controls/common/client_site.h"
#include "controls/common/control_object.h"
#include "platform/com.h"
#include "platform/prop_exchange.h"

#include <cstdint>
#include <memory>
#include <string>

class CDbFormLink;
class CDbEventHandler;

class CDbctl32Ctrl final : public IDispatch, private voka_controls::ControlOwner {
 public:
  CDbctl32Ctrl();

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

  void SetClientSite(IVokaClientSite* site) { site_ = site; }
  // Events of _DQELDBEvents to the container's sinks (args in declaration
  // order).
  HRESULT FireEvent(DISPID id, const VARIANT* args = nullptr, UINT count = 0, VARIANT* result = nullptr) {
    return object_.FireEvent(id, args, count, result);
  }
  voka_controls::ControlObject& controlObject() { return object_; }
  void OnResetState();
  bool DoPropExchange(CPropExchange* px);
  void Connect();
  void SetName(const std::string& name);
  void SetDataControlName(const std::string& name);
  void LinkAfterLoad();
  void LinkBeforeUse();
  void OnAmbientPropertyChange(DISPID id);
  // What a container's design view shows of the invisible control: the
  // database's name on white.
  void OnDraw(HDC dc, const RECT& bounds);
  // The property page in its frame; true when it was applied with OK.
  bool OnProperties(HWND owner);

  // Database work.
  bool EnsureDatabaseOpen();
  bool Search();
  bool DoLocalSearch(const std::string& query);
  bool ExecuteQueryText(const std::string& query);
  bool InitializeCursors();
  int32_t BuildQuery();
  int32_t CheckQuery();
  bool ReadList(const char* file, bool binary);
  bool WriteList(const char* file, bool binary);
  void SetDatabase(const std::string& database);
  void SetDBID(int32_t id);
  // The login dialog, then the chosen database opened.
  void ShowLoginDialog();
  CDbEventHandler* eventHandlerForTest() { return handler_.get(); }
  // The remote-open progress window closed as if the core had sent stage 3.
  void CloseRemoteOpenProgress();

  // The first bound box's link, looked up afresh; null when none.
  IDispatch* FirstBox();

  // A failure of the core's work (a database that does not open, a query
  // that does not run) reaches the container as the HostError event; when
  // the core has not sent one itself since `before` (a count of
  // HostErrorCount()), the control sends it through its handler.
  int HostErrorCount() const;
  void ReportCoreFailure(int before);
  // A method that refused before reaching the core: the reason as a status
  // text (Progress with hit count -1), then HostError.
  void TellWhyNothingRan(const char* why);

  struct State {
    std::string database;
    std::string registeredName;
    std::string name;
    int32_t dbId = -1;
    std::string dataControlSharedName;
    std::string dataControlName;
    bool filter = true;
    bool showHostErrors = false;
    bool enableServerEvents = true;
    bool eventHandled = false;
    int32_t eventReturnValue = 0;
    std::string queryString;
    bool dataOrQuery = true;
    int32_t debug = 0;
    int32_t loginDialogOptions = 0;
    std::string rafOpenProgressMessage;
    int32_t recordsBefore = 20;
    int32_t recordsAfter = 20;
    std::string progId;
    std::string helpFile;
    int32_t helpContext = 0;
    bool deferExternalLinking = false;
    bool linkingPending = false;
  };
  State& state() { return state_; }
  CVOKADispatch* client() { return client_.get(); }
  CDbFormLink* formLinkForTest() { return link_; }
  bool modified() const { return modified_; }

 private:
  ~CDbctl32Ctrl();
  // What the container-facing object needs of the control.
  IDispatch* OwnerDispatch() override { return this; }
  const CLSID& OwnerClassId() override;
  uint32_t OwnerPropVersion() override;
  DWORD OwnerMiscStatus() override;
  void OwnerResetState() override { OnResetState(); }
  bool OwnerExchange(CPropExchange* px) override { return DoPropExchange(px); }
  void OwnerSiteChanged(IVokaClientSite* site) override { SetClientSite(site); }
  bool OwnerModified() override { return modified_; }
  void OwnerClearModified() override { modified_ = false; }
  void OwnerDraw(HDC dc, const RECT& bounds) override { OnDraw(dc, bounds); }
  void OwnerAmbientChanged(DISPID id) override { OnAmbientPropertyChange(id); }
  // The properties verb; the control is invisible, so it has no other.
  HRESULT OwnerDoVerb(LONG verb, HWND parent, const RECT* position) override;
  uintptr_t ContainerIdentity() const { return site_ != nullptr ? site_->ContainerIdentity() : 0; }
  std::string AmbientName() const { return site_ != nullptr ? site_->DisplayName() : std::string(); }
  HRESULT GetProperty(DISPID id, VARIANT* result);
  HRESULT PutProperty(DISPID id, const VARIANT& value);
  HRESULT CallMethod(DISPID id, DISPPARAMS* params, VARIANT* result);

  ULONG refs_ = 0;
  State state_;
  std::unique_ptr<CVOKADispatch> client_;
  CDbFormLink* link_ = nullptr;
  IVokaClientSite* site_ = nullptr;
  std::unique_ptr<CDbEventHandler> handler_;
  bool modified_ = false;
  voka_controls::ControlObject object_;
};
