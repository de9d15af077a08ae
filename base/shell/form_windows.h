// Form windows: creation and set-up, putting another form into a window,
// saving the form, closing the window, the list of open form windows by
// database and the small accessors of the current form window.
#pragma once

#include "base/shell/form_window_record.h"

#include <cstdint>

constexpr int32_t kMaxFormWindows = 6;

// Save commands.
constexpr int32_t kSaveFormCommand = 8;
constexpr int32_t kSaveFormAsCommand = 9;
// Results of FlushFormUpdates.
constexpr int32_t kFlushDone = 6;
constexpr int32_t kFlushFailed = 7;
// Another user wrote the record first: the user was told, the changes were
// dropped and the record is shown as it is stored.
constexpr int32_t kFlushLost = 8;
// The stored-object type of forms.
constexpr int32_t kStoredFormType = -3;

// Creates the form window of an open database (the record takes the form);
// null when it cannot be made.
QELWindowRecord* CreateFormWindow(QELWindowRecord* parent, int32_t databaseId,
                                  QELGlobalHandle form, const char* formName,
                                  const char* databaseName, int32_t mode, int32_t embeddedPL);
// The set-up of a window being created (framework message 1154); 1 when
// the window has its record.
int32_t SetUpFormWindow(QELWindowRecord* window);
// The title: the database (" (Read-Only)" when not writable) and the form
// name ("Untitled" without one).
void SetFormWindowTitle(QELWindowRecord* window, const FormWindowRecord* record);
// A form that starts showing data in a data mode gets its current object
// and the record path that goes with it.
void PrepareFormForDataMode(QELGlobalHandle form, int32_t mode);
// 1 when the form was put into the window (the window then owns it).
int32_t ShowFormInWindow(QELWindowRecord* window, FormWindowRecord* record, QELGlobalHandle form,
                         const char* formName, int32_t fireTrigger);
// 0 when the user or a trigger refused.
int32_t ConfirmFormClose(QELWindowRecord* window, FormWindowRecord* record);
// 1 when the window was closed.
int32_t CloseFormWindow(QELWindowRecord* window);
// 1 when the form was stored.
int32_t SaveForm(QELWindowRecord* window, FormWindowRecord* record, int32_t command);
// Notes the stored form of the window's form name as the window now knows it.
void NoteStoredForm(FormWindowRecord* record);
int32_t FlushFormUpdates(QELWindowRecord* window, QELGlobalHandle form, int32_t force);
// Ends an update another user's save made stale: its changes are dropped,
// the form shows the record as stored and the user is told once.
void EndLostUpdate(QELWindowRecord* window, QELGlobalHandle form);
// The mode, 1 (Query) when nothing is known.
int32_t GetFormMode(QELGlobalHandle form);
int32_t GetWindowFormMode(QELWindowRecord* window);
// Stored forms (objects of type -3) of the current database.
int32_t CountStoredForms();

// The list of open form windows, most recently activated first.
int32_t AddFormWindowEntry(int32_t databaseId, QELWindowRecord* window);  // 1 added
int32_t MoveFormWindowEntryToFront(int32_t databaseId);
int32_t RemoveFormWindowEntry(int32_t databaseId);
int32_t FindFormWindowEntry(int32_t databaseId);  // index, -1 none
int32_t GetFormWindowEntryDB(int32_t index);      // -1 outside the list
QELWindowRecord* GetFormWindowEntryWindow(int32_t index);
int32_t ActivateFormWindowOfDB(int32_t databaseId);
int32_t ShowFormWindowOfDB(int32_t databaseId, int32_t show);

// Small accessors.
void GetCurFormName(char* buffer, int32_t size);
int32_t GetToolbarHeight();
void SetShowAtomMaps(int32_t on);
void SetShowReactingCentres(int32_t on);
void SetShowMarks(int32_t on);
void AddPendingRedraw(const RECT* rect);
void InvalidateAllForms();
void RefreshPageView(QELWindowRecord* window, FormWindowRecord* record);
// The printer set-up dialog; when it is confirmed the print-settings serial
// rises and the current window's page view follows the new paper. 1 when
// confirmed.
int32_t PageSetupForCurrentWindow();
int32_t GetOpenFormWindowCount();
// The print-settings serial that every page set-up raises.
int32_t GetPrintSettingsSerial();

// At program end: every form window's record, forms and database go
// without questions or triggers (the windows themselves go with the
// frame); the form window state starts afresh.
void DiscardFormWindows();

// A form window was activated (or deactivated): when the activated window
// differs from both the last deactivated and the last activated one, the
// previous window hears "ChangeWindowTrigger" 0 and its database's
// programs are disabled, then the new window's are enabled and it hears 1.
void FormWindowActivated(QELWindowRecord* window, int32_t active);
