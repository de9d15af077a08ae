// Plain DDE between the user's suite processes: the documented window
// messages, their flag words, the packing of two values into lParam, and a
// per-user global atom table.
//
// DDE messages cross processes like private messages (see windows.h): the
// sender's window in wParam arrives as a proxy handle; a GMEM_DDESHARE
// block named by a message (ADVISE options, DATA, POKE, EXECUTE commands)
// is copied into the receiver's handle table, and the EXECUTE commands
// returned with the ACK come back as the sender's own block. A sent
// message to HWND_BROADCAST reaches every top-level window of the user's
// suite processes. Only processes of the same user can connect.
#pragma once

#include "platform/windows.h"

#define WM_DDE_FIRST 0x03E0
#define WM_DDE_INITIATE (WM_DDE_FIRST)
#define WM_DDE_TERMINATE (WM_DDE_FIRST + 1)
#define WM_DDE_ADVISE (WM_DDE_FIRST + 2)
#define WM_DDE_UNADVISE (WM_DDE_FIRST + 3)
#define WM_DDE_ACK (WM_DDE_FIRST + 4)
#define WM_DDE_DATA (WM_DDE_FIRST + 5)
#define WM_DDE_REQUEST (WM_DDE_FIRST + 6)
#define WM_DDE_POKE (WM_DDE_FIRST + 7)
#define WM_DDE_EXECUTE (WM_DDE_FIRST + 8)
#define WM_DDE_LAST (WM_DDE_FIRST + 8)

// Flag word of an ACK's status.
#define DDE_FACK 0x8000
#define DDE_FBUSY 0x4000
// Flag word at the start of a DATA or POKE block.
#define DDE_FRESPONSE 0x1000
#define DDE_FRELEASE 0x2000
#define DDE_FACKREQ 0x8000
// Offset of the data after the flag word and the format of a DATA or POKE
// block.
#define DDE_DATA_OFFSET 4

// Two 32-bit values in one lParam: the first in the low half, the second in
// the high half. Nothing is allocated, so freeing does nothing.
LPARAM PackDDElParam(UINT msg, UINT_PTR lo, UINT_PTR hi);
BOOL UnpackDDElParam(UINT msg, LPARAM lParam, UINT_PTR* plo, UINT_PTR* phi);
BOOL FreeDDElParam(UINT msg, LPARAM lParam);
LPARAM ReuseDDElParam(LPARAM lParam, UINT msgIn, UINT msgOut, UINT_PTR lo, UINT_PTR hi);

// Atoms shared by the user's suite processes (0xC000 to 0xFFFF), names
// compared without regard to case, counted per add. A number written as
// "#n" below 0xC000 is its own atom.
ATOM GlobalAddAtomA(LPCSTR name);
ATOM GlobalFindAtomA(LPCSTR name);
ATOM GlobalDeleteAtom(ATOM atom);
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);
inline ATOM GlobalAddAtom(LPCSTR s) { return GlobalAddAtomA(s); }
inline ATOM GlobalFindAtom(LPCSTR s) { return GlobalFindAtomA(s); }
inline UINT GlobalGetAtomName(ATOM a, LPSTR b, int n) { return GlobalGetAtomNameA(a, b, n); }

// The top-level windows of one of the user's suite processes (this one's
// own handles, another's as proxies), at most max of them; their count.
// A DDE server reports back to the process that asked it with these.
int VokaProcessTopLevels(DWORD pid, HWND* out, int max);
