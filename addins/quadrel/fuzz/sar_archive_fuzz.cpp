// Fuzz target: the archive form of ".sar" definition files.
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/table_definition.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Archive errors are shown even to quiet commands: no box while fuzzing.
class SilentApp : public quadrel::CQuadrelApp {
 protected:
  int ShowMessageBox(const char*, UINT) override { return IDOK; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SilentApp* app = new SilentApp();
  quadrel::CTableDefinition definition(*app);
  definition.ReadArchiveDefinition(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  definition.TextForm();
  return 0;
}
