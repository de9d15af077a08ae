/*
 * Keeps two process-wide switches, initially 0 and 1; the setters turn any nonzero value into 1.
 */
#include "core/framework/display_switches.h"

namespace {

int32_t g_textPreview = 0;
int32_t g_buttonReverse = 1;

}  // namespace

void QELTextPreview(int32_t on) { g_textPreview = on != 0; }
int32_t QELGetTextPreview() { return g_textPreview; }
void QELSetButtonVisibility(int32_t reverse) { g_buttonReverse = reverse != 0; }
int32_t QELGetButtonVisibility() { return g_buttonReverse; }
