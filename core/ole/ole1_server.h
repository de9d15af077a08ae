// The program's OLE 1 server: its class, one server document per window
// (kept in the window record's OLE document slot), the objects containers
// hold of it, and the editing session from a container's request to the
// update and the return. The program's own work is reached through the
// document callback.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "core/ole/ole1_documents.h"
#include "platform/ole1.h"

#include <cstdint>

struct Ole1ServerObject;

constexpr int32_t kOle1ObjectSlots = 20;
enum : int32_t { kOle1FileDocument = 1, kOle1EmbeddedDocument = 2 };

struct Ole1ServerDoc {
  OLESERVERDOC doc;  // the document method table
  LHSERVERDOC handle;  // 0 while not registered
  QELGlobalHandle self;
  QELWindowRecord* window;
  int32_t kind;
  ATOM name;
  int32_t changed;
  int32_t closing;
  int32_t releaseWait;
  Ole1ServerObject* objects[kOle1ObjectSlots];
  Ole1ServerObject* moreObjects;  // beyond the slots, chained: told of changes too
  char container[261];
};

struct Ole1ServerObject {
  OLEOBJECT object;  // the object method table
  QELGlobalHandle self;
  QELWindowRecord* window;
  char item[34];
  LPOLECLIENT client;
  Ole1ServerObject* nextObject;  // the chain of objects beyond the slots
};

// 1 on success; 0 when the server could not be registered. Without a
// callback the program is a client only.
int QELRegisterOle1Server(const char* className, Ole1DocCallback callback, int registerServer);
void QELOle1Shutdown();
// Events: 1 a file was opened or named, 2 saved, 4 closed, 5 changed.
int NotifyOle1ServerDoc(QELWindowRecord* window, int32_t event, const char* file = nullptr);
// IDYES, IDNO or IDCANCEL; IDNO when nothing is to be asked.
int QueryUpdateOle1Client(QELWindowRecord* window);
void SetOle1FileMenuTexts(QELWindowRecord* window, int32_t saveCommand, int32_t exitCommand, int32_t saveAsCommand);
int IsEmbeddedDocWindow(QELWindowRecord* window);
// The container's name, or none when empty.
const char* GetOle1ClientName(QELWindowRecord* window);
void ActivateOle1Client(QELWindowRecord* window);
// The return button (the first of the window's top bar) shows the icon of
// the container's window class (the program's own "OLEWIN32" when it has
// none); hidden when no window of the container is found.
void ShowOle1ClientIcon(QELWindowRecord* window, HWND button);
void PumpOneMessage();

// The window's server document, or none.
Ole1ServerDoc* Ole1ServerDocOf(QELWindowRecord* window);
// The kind of the server document behind a window record's OLE document
// slot (file or embedded), 0 for none: what the framework asks when an
// embedded start wants to know whether it may close.
int32_t Ole1ServerDocState(uint32_t document);
// 1 while the server is registered with the library.
int IsOle1ServerRegistered();
