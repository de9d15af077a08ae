// The Customize Templates dialog.
#include "sketch/tools/template_customize.h"

void CustomizeTemplates() {}
int32_t CustomizeTemplatesEvent(QELEvent*) { return 0; }
void EditTemplatePagesDialog() {}
void EndCustomizeTemplates(QELWindowRecord*, int32_t, int32_t) {}
