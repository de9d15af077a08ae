// The least of opening databases, the status answers and the structure
// link that the shell relies on until they are built.
#include "base/seams/browse_seam.h"
#include "base/forms/form_record.h"

#include "core/drawing/drawing_layer.h"
#include "vokalib/ds/status_codes.h"

#include <cstdio>

// Answers as a program whose status dialogs nobody answers: progress and
// long loads go on (a type mismatch is loaded on, as its question's default
// button says), every other question gets 0 (no, cancel, no password).
int32_t BaseStatusCallback(int32_t code, int32_t, int32_t) {
  switch (code) {
    case kStatusOpeningHview:
    case kStatusProgress:
    case kStatusTypeMismatch:
    case kStatusRecordNumber:
      return 1;
    default:
      return 0;
  }
}

void DeriveFormDDETopicName(char* topic, int32_t size, const char* databaseName) {
  if (topic == nullptr || size <= 0) return;
  std::snprintf(topic, static_cast<size_t>(size), "%s", databaseName ? databaseName : "");
}
void CreateFormDDETopic(const char*, const char*, QELGlobalHandle) {}
void KillFormDDETopic(const char*, const char*) {}
void SendChangeFormName(QELGlobalHandle, int32_t) {}
void SendFormChanged(QELGlobalHandle) {}
int32_t SendKillLink(QELGlobalHandle) { return 1; }
void SendKillApplication() {}
int BaseDDEExecuteCallback(const char*, const char*) { return 0; }

void PositionMapRows(void*, int32_t, int32_t, int32_t) {}

void RedrawRecordDisplay(int32_t) {}
int32_t GetDrawLinkFlag(int32_t) { return 0; }

void NewRecordCommand(QELGlobalHandle, int32_t) {}
void DeleteRecordCommand(QELWindowRecord*, QELGlobalHandle) {}
int32_t CanStartNewRecord(QELGlobalHandle) { return 0; }
int32_t CanDeleteCurrentRecord(QELGlobalHandle) { return 0; }
void MoveToNextBox(QELGlobalHandle, const RECT*, int32_t*, int32_t*, int32_t, int32_t, int32_t) {}
void SetStatusFieldName(QELGlobalHandle, int32_t, int32_t) {}
void DrawStatusFieldName(FormWindowRecord*) {}
void SetFormToolCursor(int32_t, POINT, QELGlobalHandle) {}
void FormRightClick(QELGlobalHandle, int32_t, POINT) {}
void SetSelectionPen(QELGlobalHandle, int32_t, int32_t, int32_t, int32_t, int32_t, COLORREF) {}
void RefreshStructureTransferButton(FormWindowRecord*) {}
void EditStructureCommand(FormWindowRecord*, int32_t) {}

void StartLabelEdit(FormObject*, int32_t, int32_t, int32_t, int32_t) {}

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
