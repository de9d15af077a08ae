// State shared by the parts of the DDE management library: instances,
// conversations and data handles, each reached through a number so that a
// stale handle is refused rather than followed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddeml.h"

namespace voka::ddeml {

struct Instance {
  DWORD id = 0;
  PFNCALLBACK callback = nullptr;
  DWORD flags = 0;
  UINT lastError = DMLERR_NO_ERROR;
  bool filterInits = false;
  HWND nameWindow = 0;  // answers WM_DDE_INITIATE; none for client-only instances
  std::vector<ATOM> services;
  std::vector<ATOM> strings;  // atoms this instance added, one entry per add
};

// An advise link: on the server side the partner's request, on the
// client side what the link was started with (a warm link's data arrives
// without its format).
struct Link {
  ATOM item = 0;
  UINT format = 0;
  bool warm = false;
  bool ackRequested = false;
};

// The transaction a client waits for.
struct Pending {
  UINT type = 0;
  ATOM item = 0;
  UINT format = 0;
  bool done = false;
  bool acknowledged = false;
  bool busy = false;
  HDDEDATA data = 0;
  HGLOBAL block = 0;  // the EXECUTE, POKE or ADVISE block this side sent
};

struct Conversation {
  uintptr_t handle = 0;
  DWORD instance = 0;
  bool client = false;
  bool initiating = false;
  bool terminated = false;  // WM_DDE_TERMINATE sent
  HWND self = 0;
  HWND partner = 0;
  ATOM service = 0;
  ATOM topic = 0;
  DWORD_PTR user = 0;
  std::vector<Link> links;
  Pending* pending = nullptr;
};

Instance* FindInstance(DWORD id);
Conversation* FindConversation(HCONV conv);
Conversation* FindConversationByWindow(HWND window);
HCONV ConvHandle(const Conversation& c);
void SetLastError(DWORD instance, UINT error);

// Atoms as string handles.
inline HSZ AtomToHsz(ATOM a) { return static_cast<HSZ>(static_cast<uintptr_t>(a)); }
inline ATOM HszToAtom(HSZ h) { return static_cast<ATOM>(static_cast<uintptr_t>(h)); }
// Adds one reference to the atom on behalf of the instance.
ATOM KeepAtom(DWORD instance, ATOM atom);
void ReleaseInstanceStrings(Instance* inst);

// Data handles.
HDDEDATA NewData(DWORD instance, const void* bytes, size_t size, ATOM item, UINT format, bool appOwned);
bool IsDataHandle(HDDEDATA h);
const std::vector<BYTE>* DataBytes(HDDEDATA h, UINT* format);
bool DataAppOwned(HDDEDATA h);
void FreeInstanceData(DWORD instance);

// A DDE block (flag word, format, data) from a data handle, and back.
HGLOBAL BlockFromData(HDDEDATA h, WORD flags, UINT format);
HDDEDATA DataFromBlock(DWORD instance, HGLOBAL block, ATOM item, WORD* flags, UINT* format);

// Ends every conversation of an instance.
void EndInstanceConversations(DWORD instance);
// The window class of conversation and name-service windows.
bool RegisterDdemlClasses();
HWND CreateNameWindow(DWORD instance);

}  // namespace voka::ddeml
