// What the framework needs of the program shell and its inter-process
// services (automation, OLE 1, start files, the test agent's class
// registration). The DDE engine and the data formats are the core's own.
//
// The shell lives above the core, so it hands its functions in through one
// table at start-up (QELSetShellServices, before QELInitialize). Every call
// below goes through that table; an entry left null gives the least
// behaviour: no automation, no DDE, no start files, no OLE documents.
#pragma once

#include "platform/platform.h"

#include <cstdint>

struct QELEvent;

struct QELShellServices {
  int32_t (*automation_object_count)();
  void (*close_automation)();
  void (*init_automation)(const char* command_text);
  void (*invoke_client_callback)(int32_t number, int32_t value1, int32_t value2, int32_t* out);
  int (*is_automation_active)();
  int32_t (*register_automation_server)(const char* registration_name, const char* command_line);
  void (*parse_start_files)(const char* command_line);
  void (*free_start_files)();
  // Registers the framework's classes with the agent; non-zero when the
  // agent accepted.
  int (*register_test_agent_classes)();
  void (*terminate_test_agent)(int32_t exit_code);
  // The state value of an OLE 1 server document record.
  int32_t (*ole1_document_state)(uint32_t document);
};

// Installs the table (copied); null removes it.
void QELSetShellServices(const QELShellServices* services);
// The table installed (entries left null answer as documented above).
const QELShellServices* QELGetShellServices();

int32_t GetAutomationObjectCount();
void CloseAutomation();
void InitAutomation(const char* command_text);
void InvokeClientCallback(int32_t number, int32_t value1, int32_t value2, int32_t* out);
int IsAutomationActive();
int32_t RegisterAutomationServer(const char* registration_name, const char* command_line);
void QELParseStartFiles(const char* command_line);
void QELFreeStartFiles();
int RegisterTestAgentClasses();
void TerminateTestAgent(int32_t exit_code);
int32_t qelOle1DocumentState(uint32_t document);

// Looks through the top-level windows for a running instance of the
// drawing program ("DRAW" anywhere in the name, without regard to case) or
// else the database program; remembers the first found. Non-zero when
// found.
int QELIsApplicationRunning(const char* application_name);
// The window the last QELIsApplicationRunning found.
HWND QELGetRunningAppWindow();
