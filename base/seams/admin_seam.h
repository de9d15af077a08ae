// Stand-ins for the services of the database program's PL built-ins,
// drawing-program link and printing that the program's lower folders call
// before that subsystem is built. Each keeps the behaviour its callers rely
// on and nothing more; the subsystem's own functions replace them.
#pragma once

#include "base/settings/settings_records.h"
#include "platform/win_types.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"

#include <cstdint>

struct FormObject;

// The link's names under the callers' older names.
inline void (*const NotifyDDEItem)(const char*) = NotifyBoxDataChanged;
inline void (*const NotifyObjDDEItems)(FormObject*) = NotifyObjectDataChanged;
inline void (*const SetDrawLinkType)(int32_t) = SetTransferLinkHot;
inline void (*const SetDrawAutoScale)(int32_t) = SetTransferAutoZoom;

// The six header/footer items of a new form (none yet).
void InitHeaderFooterItems(HeaderFooterEntry* items);
// Copies the six items with copies of their texts into items whose texts
// are empty.
void CopyHeaderFooterItems(HeaderFooterEntry* to, const HeaderFooterEntry* from);
// The mark of data larger than its box, at a corner of the inner rectangle.
void DrawOverflowMark(const RECT* inner);

// Deletes the six texts and sets the defaults: left and right header and
// footer empty, centre header "&[Database Name]", centre footer
// "Page &[Page]", all black.
void SetDefaultHeaderFooter(HeaderFooterEntry* entries);
// Deletes the six texts and clears the handles.
void DeleteHeaderFooterTexts(HeaderFooterEntry* entries);

struct FormWindowRecord;
struct QELWindowRecord;

// The page of a form window laid out at a zoom index (1 is 100 %): the
// page in virtual units, its pixel rectangle right of the tool palette and
// below the mode buttons, and the visible form area.
void CalcPageViewRect(FormWindowRecord* record, int32_t zoom, const RECT* palette);
void LayoutPageView(QELWindowRecord* window, FormWindowRecord* record, int32_t zoom,
                    const RECT* palette);
// Prints the window's form; 1 when printed.
int32_t PrintForm(QELWindowRecord* window, FormWindowRecord* record, int32_t mode);

// The vocabulary list of a text field; 1 with the chosen word in `out`.
int32_t ChooseVocabularyValue(int32_t field, char* out, int32_t size);
// 1 while a print job draws the form objects.
int32_t IsPrintingForm();
// Scrolls the form window's page view by (dx, dy) virtual units.
void ScrollFormView(int32_t dx, int32_t dy);

struct QELEvent;
// The Network Connection dialog (template 4543) on the connection block
// the status callback hands over; until it is built the dialog ends with 0.
int32_t NetworkConnectionDlgProc(QELEvent* event);
