// Stand-ins: objects keep their size until the properties subsystem scales
// them, and its PL groups are not there yet.
#include "base/seams/properties_seam.h"

#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"

#include <cstring>

void ScaleFormObj(FormObject*, int32_t, int32_t) {}

void InstallBasePLGroups() {
  const std::vector<pl::IntrinsicGroup>& groups = pl::BuiltinIntrinsicGroups();
  for (size_t i = 0; i < groups.size(); ++i) {
    // The drawing program's group 8000 serves its own sketches, not forms.
    if (std::strcmp(groups[i].resourceType, "ARGS8LIST") == 0) {
      pl::PLSetGroupDispatcher(static_cast<int>(i), nullptr);
    }
  }
}

void OpenObjProperties(QELWindowRecord*, QELGlobalHandle) {}
int32_t BoxPropertiesDialog(QELWindowRecord*, QELGlobalHandle, int32_t, int32_t) { return 0; }
int32_t TablePropertiesDialog(QELWindowRecord*, QELGlobalHandle, int32_t, int32_t) { return 0; }
int32_t SeveralTablesPropertiesDialog(QELWindowRecord*, QELGlobalHandle) { return 0; }
