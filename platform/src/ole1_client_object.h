// The client library's objects: what an OLE 1 object in a container holds
// and the conversation with its server while one is open.
#pragma once

#include "ole1_internal.h"

#include "platform/ddeml.h"

namespace voka::ole1 {

struct ClientObject : OLEOBJECT {
  LPOLECLIENT client = nullptr;
  LHCLIENTDOC clientDoc = 0;
  std::string name;
  LONG type = OT_EMBEDDED;
  LinkData link;  // class, and for a link its document and item
  std::string native;
  Picture picture;
  OLEOPT_UPDATE update = oleupdate_always;
  std::string hostClient, hostObject;
  HCONV conv = 0;          // open conversation with the server's document
  std::string topic;       // the server document's name
  OLESTATUS lastError = OLE_OK;
};

// The object behind a pointer handed out by this library, or null.
ClientObject* Lookup(LPOLEOBJECT object);
// A new object of the library, kept in its list.
ClientObject* NewObject(LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name);
void FreeObject(ClientObject* o);
bool ValidClientDoc(LHCLIENTDOC doc);

}  // namespace voka::ole1
