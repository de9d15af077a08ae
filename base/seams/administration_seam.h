// What the shell needs of printing and the page view until their
// subsystem is built.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormWindowRecord;

// The page of a form window laid out at a zoom index (1 is 100 %).
void CalcPageViewRect(FormWindowRecord* record, int32_t zoom, const RECT* palette);
void LayoutPageView(QELWindowRecord* window, FormWindowRecord* record, int32_t zoom,
                    const RECT* palette);
int32_t PrintForm(QELWindowRecord* window, FormWindowRecord* record, int32_t mode);
// Six header/footer texts: the defaults, and their deletion.
void SetDefaultHeaderFooter(QELGlobalHandle* six);
void DeleteHeaderFooterTexts(QELGlobalHandle* six);
