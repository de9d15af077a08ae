// What the Font dialog's files share: the process-wide dialog state and the
// steps of the callback.
#pragma once

#include "core/fontdialog/font_dialog.h"
#include "core/styledtext/edit_text.h"

#include <cstdint>

struct QELFontDlgState {
  QELFontDlgInfo stored{};
  int32_t groups = kQELFontGroupAll;
  QELFontDlgInfo working{};
  COLORREF colour = 0;
  EditTextHandle sample = 0;  // one per dialog run or page visit
  HWND sample_window = 0;
  bool page_active = false;
  bool size_saved = false;
  char saved_size[20] = {};  // the size field while its list is down
  int32_t script_choice = -1;
};

QELFontDlgState& qelFontDlg();

// QELSelectFontDialog with a callback that serves the dialog through
// QELFontDlgProc and adds to it.
int32_t qelRunFontDialog(QELWindowRecord* record, QELFontDlgInfo* info, int32_t groups,
                         QELEventProc callback);

// Initialising, reading and checking the fields.
void QELFontDlgInit(QELWindowRecord* record);
void QELFontDlgRead(QELWindowRecord* record);
// 1 when an error was found (and shown).
int32_t QELFontDlgValidate(QELWindowRecord* record);

// Selects the entry with that text (any case) and sets the field's text;
// without such an entry the selection is cleared and the text still set.
void qelFontDlgSelectText(HWND dialog, int32_t id, const char* text);
// Refills the size list with the face's sizes.
void qelFontDlgFillSizes(HWND dialog, const char* face);
// The decimal integer a text starts with (blanks skipped), saturated far
// beyond any valid size; 0 when it starts with no digit.
int32_t qelFontDlgLeadingInt(const char* text);

// The sample.
void qelFontDlgMakeSample();
void qelFontDlgRestyleSample();
void qelFontDlgFreeSample();
void qelFontDlgDrawSampleText();

// The face list's mark bitmaps, owned by the list.
void qelFontDlgSetMark(int32_t id, HBITMAP bitmap);

// The face list's owner-drawn rows.
void qelFontDlgMeasureItem(QELWindowRecord* record, MEASUREITEMSTRUCT* item);
void qelFontDlgDrawItem(DRAWITEMSTRUCT* item);
