// Stand-ins: the program's PL groups are not there yet.
#include "base/seams/properties_seam.h"

#include "base/properties/box_properties.h"
#include "base/properties/table_properties.h"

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

// The dialogs are built in the properties folder under names of their own;
// these keep the names the callers know.
void OpenObjProperties(QELWindowRecord* window, QELGlobalHandle form) { EditSelectedBoxProperties(window, form); }
int32_t BoxPropertiesDialog(QELWindowRecord* window, QELGlobalHandle form, int32_t index, int32_t flag) {
  EditBoxProperties(window, form, index, flag);
  return 1;
}
int32_t TablePropertiesDialog(QELWindowRecord* window, QELGlobalHandle form, int32_t index, int32_t flag) {
  EditTableProperties(window, form, index, flag);
  return 1;
}
int32_t SeveralTablesPropertiesDialog(QELWindowRecord* window, QELGlobalHandle form) {
  EditSelectedTableProperties(window, form);
  return 1;
}
