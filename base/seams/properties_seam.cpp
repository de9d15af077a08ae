// Stand-ins: the program's PL groups are not there yet.
#include "base/seams/properties_seam.h"

#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"

#include <cstring>

void InstallBasePLGroups() {
  const std::vector<pl::IntrinsicGroup>& groups = pl::BuiltinIntrinsicGroups();
  for (size_t i = 0; i < groups.size(); ++i) {
    // The drawing program's group 8000 serves its own sketches, not forms.
    if (std::strcmp(groups[i].resourceType, "ARGS8LIST") == 0) {
      pl::PLSetGroupDispatcher(static_cast<int>(i), nullptr);
    }
  }
}
