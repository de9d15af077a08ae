// The converter's clipboard: reading chemical data from text, from the
// registered formats of the chemistry programs and from inside metafile
// pictures; writing files back under the format that belongs to their
// chemical format; and the transfer file through which clipboard data
// reaches the conversion driver. Clipboard data is kept below 64 KiB
// (lengths are 16-bit): larger data counts as absent.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

enum FyClipName { kFyClipPrivate, kFyClipSln, kFyClipQelsk, kFyClipChemDraw, kFyClipChemPrint };
// The registered format of one of the five names, registered on first use.
UINT FyClipFormat(FyClipName name);
// Every open of the clipboard names this window as its owner.
void FySetClipboardWindow(HWND window);
HWND FyClipboardWindow();

// Largest clipboard data handled, in bytes (the length with its closing 0
// byte must fit 16 bits).
constexpr uint32_t kFyClipMaxData = 65534;

int FyClipNotEmpty();
// The data of one format with a 0 byte after it (HMemAlloc block, the
// caller frees it); *length = data size + 1. Null and 0 when absent.
uint8_t* FyPasteClipPtr(UINT format, uint16_t* length);
uint16_t FyClipHas();
int FyClipToFile(uint16_t code, const char* path);
HGLOBAL FyCopyGlobal(HGLOBAL block);

int FyFileToClip(const char* path, uint16_t code, int empty_first);
int FyClipEmbed(HGLOBAL block);
HGLOBAL FyNuvGraphBlock(int16_t slot);
UINT FyClipSetPrivate();
int FyClipTextToFile(const char* path);
int FyFileToClipText(const char* path);

// The transfer file "$clipbrd.fy", created exclusively in a folder of its
// own inside the private temporary directory; the conversion's output
// lands beside it. Closing removes the folder with everything in it.
struct FyTransfer {
  std::string dir;
  std::string file;
};
bool FyTransferOpen(FyTransfer* transfer);
void FyTransferClose(FyTransfer* transfer);
