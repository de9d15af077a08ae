// The core calls its client back while it works: a database error, a
// password or an answer to a prompt, progress of a long search, a busy core
// or a question whether to stop. The sink is the callback object the client
// registers with the core; it decodes each call into an operation of the
// owner's handler and hands the handler's answer back.
#pragma once

#include "platform/com.h"

#include <cstdint>

// The owner's answers. The defaults answer as a client without a window
// would; the database control and the login dialog derive their own.
class CServerEventHandler {
 public:
  virtual ~CServerEventHandler() = default;
  virtual void SetHandled(int32_t flag) { handled_ = flag; }
  virtual int32_t GetHandled() { return handled_; }
  virtual int32_t OnRemoteOpenDialog(int32_t message);
  virtual int32_t OnHostError();
  virtual int32_t OnFlushParent();
  virtual int32_t OnCommit();
  virtual int32_t OnProgress(int32_t hits, int32_t records, const char* status);
  virtual int32_t OnConnectPassword(const char* prompt, BSTR* password);
  virtual int32_t OnDBPassword(const char* prompt, BSTR* password);
  // echo: 1 shows the answer as it is typed, 0 hides it.
  virtual int32_t OnPrompt(const char* prompt, BSTR* answer, int32_t echo);
  virtual int32_t OnExtRegPrompt(const char* prompt, BSTR* defaultValue);
  virtual int32_t OnNetworkInfo(int32_t protocol, BSTR* node, BSTR* task, BSTR* user, BSTR* password, BSTR* extra1,
                                BSTR* extra2);
  virtual int32_t OnExportImport(int32_t record);
  virtual int32_t OnBusy();
  virtual int32_t OnInterrupt();
  virtual int32_t OnNoConnection();

 protected:
  // SetHandled(1); 0 (stop) when Escape is down or was pressed since the
  // last look, else 1. The core asks once per progress or busy event, so
  // this is the only poll there is.
  int32_t EscapeTest();

 private:
  int32_t handled_ = 0;
};

class CServerEventSink final : public IDispatch {
 public:
  explicit CServerEventSink(CServerEventHandler* handler) : handler_(handler) {}

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

  void SetHandler(CServerEventHandler* handler) { handler_ = handler; }
  CServerEventHandler* handler() const { return handler_; }
  ULONG RefCount() const { return refs_; }
  // A progress report with the interrupt check: a stop asked by OnProgress
  // stands only when OnInterrupt agrees.
  int32_t ReportProgress(int32_t current, int32_t total, const char* status);

 private:
  ~CServerEventSink();
  ULONG refs_ = 0;
  CServerEventHandler* handler_;  // the owner's
};
