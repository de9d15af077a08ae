// The File menu and everything that reads a document into a sketch window
// or writes one out: the program's Open and Save dialogs, the readers and
// writers by file type, saving, printing, the print preview and the close
// query of a sketch window.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Messages.
constexpr int32_t kMsgSaveChanges = 1006;
constexpr int32_t kMsgCannotRead = 1007;
constexpr int32_t kMsgCannotWrite = 1008;
constexpr int32_t kMsgReactionTooLarge = 1050;
constexpr int32_t kMsgReadOnlyFile = 1035;
constexpr int32_t kMsgRxnIntermediates = 1075;
constexpr int32_t kMsgRQueryNoRoot = 1090;
constexpr int32_t kMsgUnsupportedFeatures = 1097;
// The directory code of documents.
constexpr int32_t kDocumentDirCode = 91;
constexpr int32_t kFileNameMax = 260;

int32_t DoFileMenu(int32_t item);
void DoImportMenu(int32_t item);
void DoExportMenu(int32_t item);

// The hook of the program's Open and Save dialogs, and the file type it
// serves.
int32_t FileDialogHook(QELEvent* event);
void SetFileDialogType(int32_t type);
int GetFileToOpen(QELWindowRecord* window, int32_t type, char* name, int32_t titleId);
int ShowSaveFileDialog(QELWindowRecord* window, int32_t type, char* name, int32_t titleId);
QELWindowRecord* OpenSketchFile(const char* name);
QELWindowRecord* OpenFileInWindow(const char* name, int32_t type);
Sketch* AskAndReadFile(char* name, int32_t type, int32_t titleId);
// A new sketch owned by the caller, or 0.
Sketch* ReadFileOfType(const char* name, int32_t type);
int SaveDocument(int saveAs);
// The file replaces an existing one only when it was written whole.
int SaveFileOfType(char* name, Sketch* sketch, int32_t type);
int MayCloseSketchWindow();
int QueryCloseSketchWindow(int ask);
void TogglePrintPreview();
QELWindowRecord* OpenDocumentWindow(const char* name);
void ReplaceWindowSketch(Sketch* sketch, const char* name);

// The "&Use Settings" / "&Save Settings" check box of the file dialogs,
// kept across dialogs; while it is on, a native sketch file carries the
// drawing settings in front of its sketch.
// 1 for an R-group query whose root structure is missing (it cannot be
// written as a molfile).
int IsRGroupQueryWithoutRoot(Sketch* sketch);
int GetUseSettingsFlag();
void SetUseSettingsFlag(int on);
