// Stand-ins: the properties dialogs under the names their callers know.
#include "base/seams/properties_seam.h"

#include "base/properties/box_properties.h"
#include "base/properties/table_properties.h"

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
