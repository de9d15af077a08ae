// The printer: a PDF printer of the layer. Each print job (StartDoc to
// EndDoc) becomes one PDF file, named from the document name with "/",
// "\" and ":" replaced by "_" and numbered ("name-2.pdf" ...) when a file
// of that name exists, in the printer's folder: the port of the profile's
// "[windows] device=VOKA PDF,pdf,<folder>", by default the print folder
// under VOKA_HOME. The device has 600 dots per inch and no unprintable
// margin; pages are rasterised at that resolution and placed on the PDF
// page at its paper size (DEVMODE paper size, orientation and scale).
#pragma once

#include "platform/win_types.h"

// ------------------------------------------------------------ constants
#define CCHDEVICENAME 32
#define CCHFORMNAME 32

#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_SCALE 0x00000010
#define DM_COPIES 0x00000100
#define DM_DEFAULTSOURCE 0x00000200
#define DM_PRINTQUALITY 0x00000400
#define DM_COLOR 0x00000800
#define DM_COLLATE 0x00008000

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

#define DMPAPER_LETTER 1
#define DMPAPER_TABLOID 3
#define DMPAPER_LEDGER 4
#define DMPAPER_LEGAL 5
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B5 13

#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2

// Escape codes.
#define NEWFRAME 1
#define ABORTDOC 2
#define NEXTBAND 3
#define FLUSHOUTPUT 6
#define DRAFTMODE 7
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
#define GETSCALINGFACTOR 14
#define MFCOMMENT 15
#define GETTECHNOLOGY 20
#define SETLINECAP 21
#define SETLINEJOIN 22
#define SETMITERLIMIT 23
#define SET_BOUNDS 4109

// Results of the job calls.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

#define DN_DEFAULTPRN 0x0001

// ------------------------------------------------------------- records
// The printer's settings (the printer part of the documented layout).
typedef struct _devicemodeA {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;
  short dmScale;        // percent
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
} DEVMODEA, DEVMODE, *LPDEVMODEA, *LPDEVMODE;

// Offsets (in characters from the record's start) of the driver, device
// and port names that follow it in the same block.
typedef struct tagDEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
} DEVNAMES, *LPDEVNAMES;

typedef struct _DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;  // a file to write instead of the printer's folder
  LPCSTR lpszDatatype;
  DWORD fwType;
} DOCINFOA, DOCINFO, *LPDOCINFOA, *LPDOCINFO;

typedef BOOL(CALLBACK* ABORTPROC)(HDC hdc, int code);

// ---------------------------------------------------------------- jobs
// Printer DCs and information contexts come from CreateDC/CreateIC with
// the driver "pdf" or the device "VOKA PDF"; the DEVMODE may be null.
int StartDocA(HDC hdc, const DOCINFOA* lpdi);
inline int StartDoc(HDC hdc, const DOCINFOA* di) { return StartDocA(hdc, di); }
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int SetAbortProc(HDC hdc, ABORTPROC proc);
// Printer escapes (and MFCOMMENT on a metafile DC).
int Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut);

// ------------------------------------------------------------ helpers
// The default printer of the profile: device, driver and port (each up to
// size - 1 characters). FALSE when the profile names none with all three
// parts.
BOOL VokaGetDefaultPrinter(LPSTR device, int device_size, LPSTR driver, int driver_size,
                           LPSTR port, int port_size);
// The settings a new job of the PDF printer starts from: Letter, portrait,
// 100 percent.
void VokaDefaultDevMode(DEVMODEA* dm);
// The file the last finished job wrote (empty before any), for programs
// that report where the print went.
BOOL VokaLastPrintFile(LPSTR path, int size);
