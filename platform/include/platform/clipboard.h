// The clipboard, shared by the user's processes of the suite.
//
// Memory formats (a GlobalAlloc block) are kept as one file per format in
// a private folder under the runtime folder, so another process of the
// same user reads them; registered formats are matched there by name. A
// block handed to SetClipboardData belongs to the clipboard from then on:
// the caller must not free it, and the clipboard frees it when the
// clipboard is next emptied (here or in another process). A block from
// GetClipboardData also belongs to the clipboard and is valid until the
// clipboard is closed.
//
// Formats whose handle is not a memory block (CF_BITMAP, CF_PALETTE,
// CF_ENHMETAFILE, the GDI-object range) and formats rendered on request
// (SetClipboardData with a null handle: WM_RENDERFORMAT) stay within the
// process that set them. CF_METAFILEPICT crosses processes once the
// metafile layer gives the clipboard a codec for its metafile handle
// (VokaClipboardSetMetafileCodec); until then it too stays local.
#pragma once

#include "platform/windows.h"

#include <string>

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_DSPBITMAP 0x0082
#define CF_DSPMETAFILEPICT 0x0083
#define CF_DSPENHMETAFILE 0x008E
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

// The block of CF_METAFILEPICT: mapping mode, extents and the metafile.
typedef struct tagMETAFILEPICT {
  LONG mm;
  LONG xExt;
  LONG yExt;
  HMETAFILE hMF;
} METAFILEPICT, *LPMETAFILEPICT;

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard(void);
BOOL EmptyClipboard(void);
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats(void);
UINT RegisterClipboardFormatA(LPCSTR lpszFormat);
int GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount);
inline UINT RegisterClipboardFormat(LPCSTR s) { return RegisterClipboardFormatA(s); }
inline int GetClipboardFormatName(UINT f, LPSTR s, int n) { return GetClipboardFormatNameA(f, s, n); }
// The window that emptied the clipboard last, when it is a window of this
// process; 0 otherwise.
HWND GetClipboardOwner(void);
HWND GetOpenClipboardWindow(void);
DWORD GetClipboardSequenceNumber(void);

// How a metafile handle becomes bytes and back, for CF_METAFILEPICT
// across processes; set by the metafile layer.
typedef bool (*VokaMetafileToBytes)(HMETAFILE mf, std::string* bytes);
typedef HMETAFILE (*VokaMetafileFromBytes)(const std::string& bytes);
void VokaClipboardSetMetafileCodec(VokaMetafileToBytes to_bytes, VokaMetafileFromBytes from_bytes);

// The registered format holds plain text in the code page (a molfile, say):
// while the clipboard holds no CF_TEXT, other programs of the X desktop
// are offered it as their text.
void VokaClipboardOfferAsText(UINT format);
