// The host error list behind the host-error calls.
#include "vokalib/remote/host_errors.h"

#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/status_codes.h"

#include <deque>

namespace {

// Keeps the latest server messages in one process-wide list and hands them out by position.
// CollectHostMessages feeds it after work on a server, and the DS calls count, read and clear it.
// Each message also carries a running number that is separate from its position.
constexpr size_t kMaxHostErrors = 100;

struct HostError {
  int32_t number = 0;
  StoreMessage message;
};

struct HostErrors {
  std::deque<HostError> list;
  int32_t next = 1;
};

HostErrors& Errors() {
  static HostErrors errors;
  return errors;
}

// 0 information, 1 warning, 2 error, 3 fatal.
int32_t Severity(const std::string& severity) {
  if (severity == "WARNING") return 1;
  if (severity == "ERROR") return 2;
  if (severity == "FATAL" || severity == "PANIC") return 3;
  return 0;
}

}  // namespace

void AddHostMessage(const StoreMessage& message) {
  HostErrors& errors = Errors();
  // The oldest make room: the newest tell what just went wrong.
  if (errors.list.size() >= kMaxHostErrors) errors.list.pop_front();
  // The running number goes on through evictions and flushes: after 101 messages, position 1
  // returns number 2.
  errors.list.push_back({errors.next++, message});
}

void CollectHostMessages(StoreConnection* server, bool failed) {
  if (!server) return;
  // Notices go in before the failure, so the failure is the newest entry.
  for (const StoreMessage& notice : server->TakeNotices()) AddHostMessage(notice);
  if (!failed) return;
  StoreMessage failure = server->LastFailure();
  if (failure.text.empty()) failure.text = server->ErrorText();
  // With no severity set, Severity would answer 0, information, for a failed call.
  if (failure.severity.empty()) failure.severity = "ERROR";
  AddHostMessage(failure);
  // Reported last, so whoever handles the status can already read the messages.
  DSReportStatus(kStatusHostErrors, 0, 0);
}

int32_t DSGetHostErrorCount() { return static_cast<int32_t>(Errors().list.size()); }

// number is a position counted from 1, oldest first; the result is the message's running number,
// or 0 with blank texts when the position is out of range.
int32_t DSGetHostError(int32_t number, char* text, char* type, int32_t* severity, char* detail) {
  HostErrors& errors = Errors();
  if (number < 1 || number > static_cast<int32_t>(errors.list.size())) {
    CopyOut(text, 200, "");
    CopyOut(type, 40, "");
    CopyOut(detail, 80, "");
    if (severity) *severity = 0;
    return 0;
  }
  const HostError& error = errors.list[static_cast<size_t>(number - 1)];
  CopyOut(text, 200, error.message.text);
  CopyOut(type, 40, error.message.severity + (error.message.code.empty() ? "" : " " + error.message.code));
  CopyOut(detail, 80, error.message.detail);
  if (severity) *severity = Severity(error.message.severity);
  return error.number;
}

void DSFlushHostErrors() { Errors().list.clear(); }
