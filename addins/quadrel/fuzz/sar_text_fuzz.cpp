// Fuzz target: the text form of ".sar" definition files.
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/table_definition.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One application serves every input of the process, and its nonzero quiet makes ReportError
  // record an error and return before any message box could halt the run.
  static quadrel::CQuadrelApp* app = [] {
    auto* a = new quadrel::CQuadrelApp();
    a->quiet = 1;
    return a;
  }();
  quadrel::CTableDefinition definition(*app);
  definition.ReadTextDefinition(std::string(reinterpret_cast<const char*>(data), size));
  definition.TextForm();
  return 0;
}
