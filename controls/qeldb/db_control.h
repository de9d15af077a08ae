// The database control: names one database, opens it on demand through the
// core's automation object, runs queries and starts the filling of the
// bound form boxes through their form links. Invisible at run time.
#pragma once

#include "controls/common/vokadispatch.h"
#include "controls/common/client_site.h"
#include "platform/com.h"
#include "platform/prop_exchange.h"

#include <cstdint>
#include <memory>
#include <string>

class CDbFormLink;
class CDbEventHandler;

class CDbctl32Ctrl final : public IDispatch {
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
  // The container's event sink: events are invoked on it by their DISPID.
  void SetEventSink(IDispatch* sink) { events_ = sink; }
  void OnResetState();
  bool DoPropExchange(CPropExchange* px);
  void Connect();
  void SetName(const std::string& name);
  void SetDataControlName(const std::string& name);
  void LinkAfterLoad();
  void LinkBeforeUse();
  void OnAmbientPropertyChange(DISPID id);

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
  // Fires an event of the control (arguments last first, as Invoke takes
  // them).
  void FireEvent(DISPID id, VARIANT* args, UINT count);
  CDbEventHandler* eventHandler() { return handler_.get(); }
  // The remote-open progress window closed as if the core had sent stage 3.
  void CloseRemoteOpenProgress();

  // The first bound box's link, looked up afresh; null when none.
  IDispatch* FirstBox();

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
  CDbFormLink* formLink() { return link_; }
  bool modified() const { return modified_; }

 private:
  ~CDbctl32Ctrl();
  void FireEvent(DISPID id);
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
  IDispatch* events_ = nullptr;
  std::unique_ptr<CDbEventHandler> handler_;
  bool modified_ = false;
};
