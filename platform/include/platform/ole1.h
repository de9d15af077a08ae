// OLE 1 between the user's suite processes.
//
// The server library publishes a program's classes (a DDE service named for
// the class) and its documents (topics of that service) and runs the
// server's method tables when a client asks. The client library makes
// objects of a class (from the running server, else the program the
// registry names under "<class>\protocol\StdFileEditing\server", started
// with "-Embedding"), from the clipboard's "Native" and "OwnerLink", or as
// links from "ObjectLink"; a server's change notice makes it fetch "Native"
// and the picture. Every call is synchronous: OLE_WAIT_FOR_RELEASE is never
// answered and OleQueryReleaseStatus never reports busy. The conversation
// runs over the DDE management library, so only the same user's processes
// take part.
#pragma once

#include "platform/clipboard.h"
#include "platform/win_types.h"

typedef UINT OLESTATUS;
#define OLE_OK 0u
#define OLE_WAIT_FOR_RELEASE 1u
#define OLE_BUSY 2u
#define OLE_ERROR_MEMORY 4u
#define OLE_ERROR_STREAM 5u
#define OLE_ERROR_STATIC 6u
#define OLE_ERROR_BLANK 7u
#define OLE_ERROR_DRAW 8u
#define OLE_ERROR_CLIPBOARD 11u
#define OLE_ERROR_FORMAT 12u
#define OLE_ERROR_OBJECT 13u
#define OLE_ERROR_PROTOCOL 15u
#define OLE_ERROR_HANDLE 18u
#define OLE_ERROR_GENERIC 19u
#define OLE_ERROR_CLASS 20u
#define OLE_ERROR_NAME 29u
#define OLE_ERROR_TEMPLATE 30u
#define OLE_ERROR_NEW 31u
#define OLE_ERROR_EDIT 32u
#define OLE_ERROR_OPEN 33u
#define OLE_ERROR_NOT_OPEN 34u
#define OLE_ERROR_LAUNCH 35u
#define OLE_ERROR_COMM 36u
#define OLE_ERROR_COMMAND 38u
#define OLE_ERROR_SHOW 39u
#define OLE_ERROR_DOVERB 40u
#define OLE_ERROR_CANT_UPDATE_CLIENT 52u
#define OLE_ERROR_UPDATE 53u
#define OLE_WARN_DELETE_DATA 1000u

typedef enum {
  OLE_CHANGED = 0,
  OLE_SAVED = 1,
  OLE_CLOSED = 2,
  OLE_RENAMED = 3,
  OLE_QUERY_PAINT = 4,
  OLE_RELEASE = 5,
  OLE_QUERY_RETRY = 6
} OLE_NOTIFICATION;

typedef enum { olerender_none = 0, olerender_draw = 1, olerender_format = 2 } OLEOPT_RENDER;
typedef enum { oleupdate_always = 0, oleupdate_onsave = 1, oleupdate_oncall = 2, oleupdate_onclose = 3 } OLEOPT_UPDATE;
typedef enum { OLE_SERVER_MULTI = 0, OLE_SERVER_SINGLE = 1 } OLE_SERVER_USE;

#define OT_LINK 1L
#define OT_EMBEDDED 2L
#define OT_STATIC 3L

typedef LONG_PTR LHSERVER;
typedef LONG_PTR LHSERVERDOC;
typedef LONG_PTR LHCLIENTDOC;

struct OLEOBJECT;
struct OLECLIENT;
struct OLESTREAM;
struct OLESERVER;
struct OLESERVERDOC;
typedef OLEOBJECT* LPOLEOBJECT;
typedef OLECLIENT* LPOLECLIENT;
typedef OLESTREAM* LPOLESTREAM;
typedef OLESERVER* LPOLESERVER;
typedef OLESERVERDOC* LPOLESERVERDOC;

// What a server's objects answer (the server fills it; the library's own
// client objects carry none).
struct OLEOBJECTVTBL {
  void* (*QueryProtocol)(LPOLEOBJECT, LPCSTR protocol);
  OLESTATUS (*Release)(LPOLEOBJECT);
  OLESTATUS (*Show)(LPOLEOBJECT, BOOL takeFocus);
  OLESTATUS (*DoVerb)(LPOLEOBJECT, UINT verb, BOOL show, BOOL takeFocus);
  OLESTATUS (*GetData)(LPOLEOBJECT, UINT format, HANDLE* data);
  OLESTATUS (*SetData)(LPOLEOBJECT, UINT format, HANDLE data);
  OLESTATUS (*SetTargetDevice)(LPOLEOBJECT, HGLOBAL device);
  OLESTATUS (*SetBounds)(LPOLEOBJECT, const RECT* bounds);
  UINT (*EnumFormats)(LPOLEOBJECT, UINT format);
  OLESTATUS (*SetColorScheme)(LPOLEOBJECT, const void* palette);
};
struct OLEOBJECT {
  OLEOBJECTVTBL* lpvtbl;
};

struct OLECLIENTVTBL {
  int (*CallBack)(LPOLECLIENT, OLE_NOTIFICATION, LPOLEOBJECT);
};
struct OLECLIENT {
  OLECLIENTVTBL* lpvtbl;
};

// Get and Put answer the bytes moved; fewer than asked fails the call.
struct OLESTREAMVTBL {
  DWORD (*Get)(LPOLESTREAM, void* buffer, DWORD count);
  DWORD (*Put)(LPOLESTREAM, const void* buffer, DWORD count);
};
struct OLESTREAM {
  OLESTREAMVTBL* lpstbl;
};

struct OLESERVERVTBL {
  OLESTATUS (*Open)(LPOLESERVER, LHSERVERDOC, LPCSTR file, LPOLESERVERDOC* doc);
  OLESTATUS (*Create)(LPOLESERVER, LHSERVERDOC, LPCSTR cls, LPCSTR docName, LPOLESERVERDOC* doc);
  OLESTATUS (*CreateFromTemplate)(LPOLESERVER, LHSERVERDOC, LPCSTR cls, LPCSTR docName, LPCSTR templ,
                                  LPOLESERVERDOC* doc);
  OLESTATUS (*Edit)(LPOLESERVER, LHSERVERDOC, LPCSTR cls, LPCSTR docName, LPOLESERVERDOC* doc);
  OLESTATUS (*Exit)(LPOLESERVER);
  OLESTATUS (*Release)(LPOLESERVER);
  OLESTATUS (*Execute)(LPOLESERVER, HGLOBAL commands);
};
struct OLESERVER {
  OLESERVERVTBL* lpvtbl;
};

struct OLESERVERDOCVTBL {
  OLESTATUS (*Save)(LPOLESERVERDOC);
  OLESTATUS (*Close)(LPOLESERVERDOC);
  OLESTATUS (*SetHostNames)(LPOLESERVERDOC, LPCSTR client, LPCSTR document);
  OLESTATUS (*SetDocDimensions)(LPOLESERVERDOC, const RECT* bounds);
  OLESTATUS (*GetObject)(LPOLESERVERDOC, LPCSTR item, LPOLEOBJECT* object, LPOLECLIENT client);
  OLESTATUS (*Release)(LPOLESERVERDOC);
  OLESTATUS (*SetColorScheme)(LPOLESERVERDOC, const void* palette);
  OLESTATUS (*Execute)(LPOLESERVERDOC, HGLOBAL commands);
};
struct OLESERVERDOC {
  OLESERVERDOCVTBL* lpvtbl;
};

// ---- server library
OLESTATUS OleRegisterServer(LPCSTR cls, LPOLESERVER server, LHSERVER* handle, HINSTANCE instance,
                            OLE_SERVER_USE use);
// Revokes every document of the server, then calls its Release.
OLESTATUS OleRevokeServer(LHSERVER handle);
OLESTATUS OleRegisterServerDoc(LHSERVER server, LPCSTR docName, LPOLESERVERDOC doc, LHSERVERDOC* handle);
// Tells the document's clients it closed, then calls the document's Release.
OLESTATUS OleRevokeServerDoc(LHSERVERDOC handle);
OLESTATUS OleRenameServerDoc(LHSERVERDOC handle, LPCSTR newName);
// Sends OLE_SAVED to every client of the document.
OLESTATUS OleSavedServerDoc(LHSERVERDOC handle);
OLESTATUS OleRevertServerDoc(LHSERVERDOC handle);

// ---- client library
OLESTATUS OleRegisterClientDoc(LPCSTR cls, LPCSTR docName, LONG reserved, LHCLIENTDOC* handle);
OLESTATUS OleRevokeClientDoc(LHCLIENTDOC handle);

OLESTATUS OleCreate(LPCSTR protocol, LPOLECLIENT client, LPCSTR cls, LHCLIENTDOC doc, LPCSTR name,
                    LPOLEOBJECT* object, OLEOPT_RENDER render, UINT format);
OLESTATUS OleCreateFromClip(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name,
                            LPOLEOBJECT* object, OLEOPT_RENDER render, UINT format);
OLESTATUS OleCreateLinkFromClip(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name,
                                LPOLEOBJECT* object, OLEOPT_RENDER render, UINT format);
OLESTATUS OleQueryCreateFromClip(LPCSTR protocol, OLEOPT_RENDER render, UINT format);
OLESTATUS OleQueryLinkFromClip(LPCSTR protocol, OLEOPT_RENDER render, UINT format);
// Puts "Native", "OwnerLink", the picture and, for a link, "ObjectLink" on
// the open clipboard.
OLESTATUS OleCopyToClipboard(LPOLEOBJECT object);

OLESTATUS OleClone(LPOLEOBJECT object, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* clone);
OLESTATUS OleObjectConvert(LPOLEOBJECT object, LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc,
                           LPCSTR name, LPOLEOBJECT* converted);
OLESTATUS OleDelete(LPOLEOBJECT object);
OLESTATUS OleRelease(LPOLEOBJECT object);
OLESTATUS OleClose(LPOLEOBJECT object);
OLESTATUS OleRename(LPOLEOBJECT object, LPCSTR name);
OLESTATUS OleQueryName(LPOLEOBJECT object, LPSTR name, UINT* size);
OLESTATUS OleQueryType(LPOLEOBJECT object, LONG* type);
// Bounds in hundredths of a millimetre, top above bottom: (0, height,
// width, 0).
OLESTATUS OleQueryBounds(LPOLEOBJECT object, RECT* bounds);
OLESTATUS OleQueryOpen(LPOLEOBJECT object);
OLESTATUS OleDraw(LPOLEOBJECT object, HDC dc, const RECT* bounds, const RECT* windowBounds, HDC formatDc);
OLESTATUS OleActivate(LPOLEOBJECT object, UINT verb, BOOL show, BOOL takeFocus, HWND window, const RECT* bounds);
OLESTATUS OleUpdate(LPOLEOBJECT object);
OLESTATUS OleReconnect(LPOLEOBJECT object);
OLESTATUS OleSetHostNames(LPOLEOBJECT object, LPCSTR client, LPCSTR clientObject);
// "Native" and the link formats come as new blocks the caller frees
// (OLE_WARN_DELETE_DATA); the picture as a METAFILEPICT block likewise.
OLESTATUS OleGetData(LPOLEOBJECT object, UINT format, HANDLE* data);
// "ObjectLink" re-points a link; "Native" replaces an embedded object's data.
OLESTATUS OleSetData(LPOLEOBJECT object, UINT format, HANDLE data);
OLESTATUS OleGetLinkUpdateOptions(LPOLEOBJECT object, OLEOPT_UPDATE* option);
OLESTATUS OleSetLinkUpdateOptions(LPOLEOBJECT object, OLEOPT_UPDATE option);
OLESTATUS OleQueryReleaseStatus(LPOLEOBJECT object);
OLESTATUS OleQueryReleaseError(LPOLEOBJECT object);

OLESTATUS OleQuerySize(LPOLEOBJECT object, DWORD* size);
OLESTATUS OleSaveToStream(LPOLEOBJECT object, LPOLESTREAM stream);
OLESTATUS OleLoadFromStream(LPOLESTREAM stream, LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc,
                            LPCSTR name, LPOLEOBJECT* object);

// How long a client waits for a server program it started to publish its
// class (tests shorten it); milliseconds.
void VokaOle1SetLaunchWait(DWORD ms);
