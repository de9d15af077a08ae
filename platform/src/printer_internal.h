// The record behind a printer DC or information context of the PDF
// printer, shared by the device and job files.
#pragma once

#include "dc_internal.h"
#include "platform/printer.h"

#include <string>

namespace voka {

constexpr int kPrinterDpi = 600;

struct PrinterDc : DcRecord {
  std::string folder;       // where jobs go
  int paper_w_mm10 = 2159;  // paper as placed (orientation applied), 0.1 mm
  int paper_h_mm10 = 2794;
  int scale = 100;          // percent
  int width_px = 0;         // device size of a page in pixels (HORZRES, VERTRES)
  int height_px = 0;
  ABORTPROC abort_proc = nullptr;
  bool in_doc = false;
  bool in_page = false;
  int pages = 0;
  std::string file;         // the job's PDF file, there only once the job ended
  std::string temp;         // what the job writes until it ends
  bool named_here = false;  // the file's name was chosen from the document's
  cairo_surface_t* pdf = nullptr;
  int line_join = 0;

  ~PrinterDc() override;
};

// The printer record of a DC, null for other DCs.
PrinterDc* PrinterGet(HDC hdc);

// Metafile DCs answer MFCOMMENT escapes; installed by the metafile area.
using MetaEscapeHook = int (*)(HDC hdc, int escape, int size, const char* in, void* out, bool* handled);
void PrinterSetMetaEscapeHook(MetaEscapeHook hook);

}  // namespace voka
