// The drawing program's answer to its OLE 1 server and client: the
// document callback that opens windows for containers, hands out and
// takes in sketches and pictures, and places and updates OLE items.
#pragma once

#include "core/ole/ole1_documents.h"

int DrawOle1DocCallback(int32_t event, Ole1DocRequest* request);
// The name of a window's saved document (for the OLE link data); 1 when
// it has one.
int DrawOle1DocumentName(void* window, char* out, int32_t size);
