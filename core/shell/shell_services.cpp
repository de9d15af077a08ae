// The table of shell services and the calls that go through it.
#include "core/shell/shell_services.h"

#include "core/shell/start_files.h"

#include "core/framework/test_agent_link.h"
#include "core/framework/test_agent_methods.h"

namespace {

// The static table starts with null entries on first use, so a call made before any table is set
// finds its fallback.
QELShellServices& Services() {
  static QELShellServices services{};
  return services;
}

}  // namespace

// The table is copied, so the caller's struct may go away afterwards; null brings the fallbacks
// back.
void QELSetShellServices(const QELShellServices* services) {
  Services() = services != nullptr ? *services : QELShellServices{};
}

// Points at the live table, so a later QELSetShellServices shows through it.
const QELShellServices* QELGetShellServices() { return &Services(); }

int32_t GetAutomationObjectCount() {
  auto f = Services().automation_object_count;
  return f != nullptr ? f() : 0;
}

void CloseAutomation() {
  if (auto f = Services().close_automation) f();
}

void InitAutomation(const char* command_text) {
  if (auto f = Services().init_automation) f(command_text);
}

void InvokeClientCallback(int32_t number, int32_t value1, int32_t value2, int32_t* out) {
  if (auto f = Services().invoke_client_callback) {
    // With no service set, a non-null out is still given 0, so the caller does not read an unset
    // value.
    f(number, value1, value2, out);
  } else if (out != nullptr) {
    *out = 0;
  }
}

int IsAutomationActive() {
  auto f = Services().is_automation_active;
  return f != nullptr ? f() : 0;
}

int32_t RegisterAutomationServer(const char* registration_name, const char* command_line) {
  auto f = Services().register_automation_server;
  return f != nullptr ? f(registration_name, command_line) : 0;
}

void QELParseStartFiles(const char* command_line) {
  if (auto f = Services().parse_start_files) {
    f(command_line);
  } else {
    // Without a service the built-in start-file list is used; the free call below has its own
    // matching fallback.
    qelParseStartFileList(command_line);
  }
}

void QELFreeStartFiles() {
  if (auto f = Services().free_start_files) {
    f();
  } else {
    QELDisposStartFileRef(QELGetStartFileRef(nullptr));
  }
}

int RegisterTestAgentClasses() {
  if (auto f = Services().register_test_agent_classes) return f();
  return RegisterTestAgentMethods();
}

void TerminateTestAgent(int32_t exit_code) {
  if (auto f = Services().terminate_test_agent) {
    f(exit_code);
    // Leaves here so that the built-in termination does not run as well.
    return;
  }
  qelTestAgentTerminate(exit_code);
}

int32_t qelOle1DocumentState(uint32_t document) {
  auto f = Services().ole1_document_state;
  // Document 0 answers 0 without reaching the service.
  return f != nullptr && document != 0 ? f(document) : 0;
}
