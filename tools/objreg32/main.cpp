// objreg32: removes the suite's old registry entries and registers its
// controls and automation server; see registration_app.h.
#include "platform/modules.h"
#include "tools/objreg32/registration_app.h"

int main(int argc, char** argv) {
  objreg::CRegistrationApp app;
  return app.Run(GetModuleHandleA(nullptr), objreg::JoinCommandLine(argc, argv));
}
