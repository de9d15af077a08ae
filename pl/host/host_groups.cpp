// The host's built-in groups by their descriptor resources.
#include "pl/host/host_groups.h"

#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"
#include "pl/host/attribute_intrinsics.h"
#include "pl/host/chem_intrinsics.h"
#include "pl/host/draw_program_intrinsics.h"
#include "pl/host/group4000_dispatch.h"
#include "pl/host/host_sketch_services.h"
#include "pl/host/pl_dde.h"
#include "pl/host/pl_subclass_dialogs.h"
#include "pl/host/sketch_intrinsics.h"
#include "pl/host/window_intrinsics.h"

#include <cstring>

namespace pl {
namespace {

// Finds the group by its resource type, because the dispatcher is registered under the group's
// position in the built-in list. A type that is not in the list registers nothing and reports
// nothing.
void Install(const char* resourceType, PLGroupDispatcher dispatcher) {
  const std::vector<IntrinsicGroup>& groups = BuiltinIntrinsicGroups();
  for (size_t i = 0; i < groups.size(); ++i)
    if (strcmp(groups[i].resourceType, resourceType) == 0)
      PLSetGroupDispatcher(static_cast<int>(i), dispatcher);
}

}  // namespace

// The digit in a resource type does not give the group's number: ARGS6LIST belongs to group 1000
// and ARGS0LIST to group 6000. Change a pair only together with the descriptor resource. The
// sketch services, dialog host and DDE hooks are installed in the same call.
void PLInstallHostIntrinsicGroups() {
  Install("ARGS6LIST", PLDispatchGroup1000);
  Install("ARGS2LIST", PLDispatchGroup2000);
  Install("ARGS3LIST", PLDispatchGroup3000);
  Install("ARGS4LIST", PLDispatchGroup4000);
  Install("ARGS5LIST", PLDispatchGroup5000);
  Install("ARGS8LIST", PLDispatchGroup8000);
  Install("ARGS0LIST", PLDispatchGroup6000);
  PLInstallHostSketchServices();
  PLInstallDialogHost();
  PLInstallDDEHooks();
}

}  // namespace pl
