// The process state of the automation server, shared by its files.
#pragma once

#include "pl/automation/automation_server.h"

#include <vector>

namespace automation {

class CAutomationDispatch;

struct TypeLibEntry {
  ITypeLib* library = nullptr;
  ITypeInfo* info = nullptr;
  ITypeComp* comp = nullptr;
};

struct AutomationState {
  int active = 0;
  int oleStarted = 0;
  int32_t locks = 0;
  int32_t objects = 0;
  int32_t nesting = 0;
  CAutomationDispatch* invoked = nullptr;
  int32_t traceFlags = 0;
  std::vector<TypeLibEntry> typeLibs;
  std::vector<AutomationMember> members;
};

AutomationState& State();

// Writes to the debugger output when the trace flag is set.
void Trace(int32_t flag, const char* text);

}  // namespace automation
