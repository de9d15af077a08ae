// The database control's answers to the core's events: each fires the
// control's own event for the container's script; when the script leaves
// it unanswered, a default answers (the progress window, the Host Request
// prompt, the login dialog for passwords and connection data, the Escape
// poll).
#pragma once

#include "controls/common/server_event_sink.h"
#include "controls/qeldb/db_dialogs.h"

#include <memory>

class CDbctl32Ctrl;

class CDbEventHandler final : public CServerEventHandler {
 public:
  explicit CDbEventHandler(CDbctl32Ctrl* control) : control_(control) {}
  void SetHandled(int32_t flag) override;
  int32_t GetHandled() override;
  int32_t OnRemoteOpenDialog(int32_t stage) override;
  int32_t OnHostError() override;
  int32_t OnFlushParent() override;
  int32_t OnCommit() override;
  int32_t OnProgress(int32_t hits, int32_t records, const char* status) override;
  int32_t OnConnectPassword(const char* prompt, BSTR* password) override;
  int32_t OnDBPassword(const char* prompt, BSTR* password) override;
  int32_t OnPrompt(const char* prompt, BSTR* answer, int32_t echo) override;
  int32_t OnExtRegPrompt(const char* prompt, BSTR* defaultValue) override;
  int32_t OnNetworkInfo(int32_t protocol, BSTR* node, BSTR* task, BSTR* user, BSTR* password, BSTR* extra1,
                        BSTR* extra2) override;
  int32_t OnExportImport(int32_t record) override;
  int32_t OnBusy() override;
  int32_t OnInterrupt() override;
  int32_t OnNoConnection() override;

  CRemoteOpenProgressDlg* progress() { return progress_.get(); }
  // How many HostError events have reached the control so far.
  int hostErrors() const { return hostErrors_; }

 private:
  int32_t& Answer();
  // Each event starts from the answer 1, so one left unanswered never
  // hands the core the previous event's answer.
  void Begin();
  int32_t PasswordDialog(const char* prompt, BSTR* password);
  CDbctl32Ctrl* control_;
  std::unique_ptr<CRemoteOpenProgressDlg> progress_;
  int hostErrors_ = 0;
};
