// What the shell, form editing and the status answers still call under
// the names they were written against, and what nobody builds yet.
#include "base/seams/browse_seam.h"

#include "base/shell/form_window_record.h"

void PositionMapRows(void*, int32_t, int32_t, int32_t) {}

void SetSelectionPen(QELGlobalHandle, int32_t, int32_t, int32_t, int32_t, int32_t, COLORREF) {}

void GetSelectionPen(QELGlobalHandle, int32_t* widthUniform, int32_t* width, int32_t* styleUniform, int32_t* style,
                     int32_t* colorUniform, COLORREF* color) {
  if (widthUniform != nullptr) *widthUniform = 0;
  if (styleUniform != nullptr) *styleUniform = 0;
  if (colorUniform != nullptr) *colorUniform = 0;
  if (width != nullptr) *width = 0;
  if (style != nullptr) *style = 0;
  if (color != nullptr) *color = 0;
}

void CheckPenWidthItem(int32_t) {}
void CheckLineStyleItem(int32_t) {}
void CheckPenColorItem(int32_t) {}



