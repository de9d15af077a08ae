// Loading and registering extension libraries from the module table.
#include "pl/core/xil_libraries.h"

#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_debugger.h"
#include "pl/core/pl_errors.h"
#include "platform/byte_order.h"

#include <strings.h>

#include <cstdio>
#include <vector>

namespace pl {
namespace {

std::vector<XILModule>& Modules() {
  static std::vector<XILModule> modules;
  return modules;
}

std::string BaseName(const std::string& name) {
  size_t cut = name.find_last_of("/\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string WithoutDll(const std::string& name) {
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0)
    return name.substr(0, name.size() - 4);
  return name;
}

void Info(const char* text) {
  if (PLDebugXILLoadInfo()) DebMesStr(text);
}

void Refuse(const std::string& text) {
  if (PLDebugXILLoadInfo()) {
    DebMesStr(text.c_str());
    DebMesStr("\n");
  } else {
    PLReportError(kErrFormatted, text.c_str());
  }
}

}  // namespace

void RegisterBuiltinXILModule(const XILModule& module) {
  for (XILModule& m : Modules()) {
    if (strcasecmp(m.name.c_str(), module.name.c_str()) == 0) {
      m = module;
      return;
    }
  }
  Modules().push_back(module);
}

void ClearBuiltinXILModulesForTest() { Modules().clear(); }

const XILModule* LoadXILLibrary(const char* name) {
  if (name == nullptr) return nullptr;
  std::string wanted = WithoutDll(BaseName(name));
  for (const XILModule& m : Modules())
    if (strcasecmp(WithoutDll(m.name).c_str(), wanted.c_str()) == 0) return &m;
  return nullptr;
}

XILDispatcherProcType GetXILEntryProc(const XILModule* module) {
  return module != nullptr ? module->dispatcher : nullptr;
}

bool ReadXILArgs(const XILModule* module, int first, XILDispatcherProcType entry) {
  auto it = module->argsResources.find(first);
  if (it == module->argsResources.end()) return false;
  const std::vector<uint8_t>& res = it->second;
  if (res.size() < 8) return false;
  uint32_t bytes = voka::GetLE32(res.data());
  if (bytes == 0 || bytes % kDescriptorSize != 0 || bytes > res.size() - 8) return false;
  int resFirst = voka::GetLE32s(res.data() + 4);
  int last = resFirst + static_cast<int>(bytes / kDescriptorSize) - 1;
  return RegisterXIL(resFirst, last, res, entry);
}

bool RegisterXIL(int first, int last, std::vector<uint8_t> resource,
                 XILDispatcherProcType entry) {
  if (first < 12000) {
    char text[200];
    snprintf(text, sizeof text, "%s base (%d) falls in QEL RESERVED region (0-%d)",
             "ERROR - XIL ", first, 12000);
    Refuse(text);
    return false;
  }
  if (IsXILRangeRegistered(first, last)) return true;
  if (XILRangeCount() < kMaxXILRanges && RegisterExternalRange(first, last, std::move(resource), entry))
    return true;
  Refuse("ERROR - XIL table full");
  return false;
}

void LoadXIL(const char* name, int first, int last) {
  char line[400];
  snprintf(line, sizeof line, "XIL '%s' (start=%d end=%d) requested\n", name, first, last);
  Info(line);
  int found = FindXILRange(first, last);
  if (found >= 0) {
    Info("XIL access OK, using previously loaded XIL w/ same start/end numbers\n");
    return;
  }
  if (found == -2) {
    Info("ERROR - XIL ");
    Info("NOT LOADED because of overlap\n");
    return;
  }
  snprintf(line, sizeof line, "attempting to load XIL '%s'\n", name);
  Info(line);
  const XILModule* module = LoadXILLibrary(name);
  if (module == nullptr) {
    Info("ERROR - XIL ");
    snprintf(line, sizeof line, "'%s' NOT FOUND\n", name);
    Info(line);
    return;
  }
  XILDispatcherProcType entry = GetXILEntryProc(module);
  if (entry == nullptr) {
    Info("ERROR - XIL ");
    Info("entry proc not found\n");
    return;
  }
  if (!ReadXILArgs(module, first, entry)) {
    Info("ERROR - XIL ");
    Info("arg info error/or not found\n");
    return;
  }
  Info("XIL loaded OK!\n");
}

}  // namespace pl
