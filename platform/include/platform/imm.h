// The input method (IMM32): the least the programs call. There is one
// keyboard layout and at most one input method per process; by default
// none is installed, so the layout's description is empty and every
// context call answers 0. Tests install a scripted input method with the
// Voka calls at the end.
#pragma once

#include "platform/fonts.h"
#include "platform/win_types.h"

typedef HANDLE HKL;

// Composition window styles.
#define CFS_DEFAULT 0x0000
#define CFS_RECT 0x0001
#define CFS_POINT 0x0002
#define CFS_FORCE_POSITION 0x0020

typedef struct tagCOMPOSITIONFORM {
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
} COMPOSITIONFORM, *LPCOMPOSITIONFORM;

// ImmGetCompositionString indexes.
#define GCS_COMPSTR 0x0008
#define GCS_RESULTSTR 0x0800

// ImmNotifyIME actions and values.
#define NI_COMPOSITIONSTR 0x0015
#define CPS_COMPLETE 0x0001
#define CPS_CANCEL 0x0004

// Conversion modes.
#define IME_CMODE_ALPHANUMERIC 0x0000
#define IME_CMODE_NATIVE 0x0001
#define IME_CMODE_KATAKANA 0x0002
#define IME_CMODE_FULLSHAPE 0x0008
#define IME_CMODE_ROMAN 0x0010

// WM_IME_REPORT wparam values.
#define IR_OPENCONVERT 0x0120
#define IR_STRING 0x0140

#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

HKL GetKeyboardLayout(DWORD idThread);
UINT ImmGetDescriptionA(HKL hKL, LPSTR lpszDescription, UINT uBufLen);
BOOL ImmIsIME(HKL hKL);
HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
BOOL ImmGetOpenStatus(HIMC hIMC);
BOOL ImmSetOpenStatus(HIMC hIMC, BOOL fOpen);
BOOL ImmGetConversionStatus(HIMC hIMC, LPDWORD lpfdwConversion, LPDWORD lpfdwSentence);
BOOL ImmSetConversionStatus(HIMC hIMC, DWORD fdwConversion, DWORD fdwSentence);
BOOL ImmGetCompositionFontA(HIMC hIMC, LPLOGFONTA lplf);
BOOL ImmSetCompositionFontA(HIMC hIMC, LPLOGFONTA lplf);
BOOL ImmGetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm);
BOOL ImmSetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm);
// Copies the string of dwIndex (without a terminator) and answers its
// length in bytes; with dwBufLen 0 only the length. IMM_ERROR_GENERAL for
// another index, 0 without an input method.
LONG ImmGetCompositionStringA(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen);
// NI_COMPOSITIONSTR with CPS_COMPLETE makes the pending composition the
// result string; with CPS_CANCEL drops it.
BOOL ImmNotifyIME(HIMC hIMC, DWORD dwAction, DWORD dwIndex, DWORD dwValue);

#define ImmGetDescription ImmGetDescriptionA
#define ImmGetCompositionFont ImmGetCompositionFontA
#define ImmSetCompositionFont ImmSetCompositionFontA
#define ImmGetCompositionString ImmGetCompositionStringA

// A scripted input method for tests.
struct VokaInputMethod {
  const char* description;  // empty or null: no input method
  BOOL open;
  DWORD conversion;
  DWORD sentence;
};
// Installs an input method (replacing any), with no composition pending.
void VokaImeInstall(const VokaInputMethod* ime);
// Back to no input method.
void VokaImeRemove();
// Sets the pending composition string (null clears it) and the result
// string that WM_IME_REPORT IR_STRING reads (null clears it).
void VokaImeSetComposition(const char* composition);
void VokaImeSetResult(const char* result);
// How many times the composition window or font was set, for tests.
int VokaImeSetCount();
