// Two display switches of the framework that the programs set from their
// settings: whether text is shown as it will print (text preview) and
// whether pressed buttons are highlighted in reverse video.
#pragma once

#include <cstdint>

void QELTextPreview(int32_t on);
int32_t QELGetTextPreview();
void QELSetButtonVisibility(int32_t reverse);
int32_t QELGetButtonVisibility();
