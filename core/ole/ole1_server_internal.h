// What the server's registration and its method tables share.
#pragma once

#include "core/ole/ole1_server.h"

struct Ole1ServerState {
  OLESERVER table{};          // the server method table
  LHSERVER server = 0;        // 0 when not registered
  UINT objectLink = 0, ownerLink = 0, native = 0;
  int32_t clientOnly = 1;
  LHSERVERDOC opening = 0;    // the document being opened by a container
  int32_t closingDoc = 0;
  int32_t exiting = 0;
  int32_t releaseWait = 0;
};
Ole1ServerState& Ole1Server();

OLESERVERVTBL* Ole1ServerTable();
OLESERVERDOCVTBL* Ole1DocumentTable();
Ole1ServerDoc* EnsureOle1ServerDoc(QELWindowRecord* window);
void SetOle1DocName(Ole1ServerDoc* d, const char* name, int setTitle);
