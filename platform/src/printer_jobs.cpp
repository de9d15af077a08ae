// Print jobs of the PDF printer: StartDoc opens the job's PDF file, each
// page is recorded at the device resolution as it is drawn (lines, fills
// and text as such) and replayed onto a PDF page of the paper size by
// EndPage, EndDoc closes the file. Also the
// abort procedure and the printer escapes.
#include "gdi_objects_internal.h"
#include "printer_internal.h"

#include "platform/files.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace voka {
namespace {

MetaEscapeHook g_meta_escape = nullptr;
std::string g_last_file;

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string SafeName(const char* name) {
  std::string s = name != nullptr && name[0] != 0 ? name : "Untitled";
  for (char& c : s)
    if (c == '/' || c == '\\' || c == ':' || c == 0) c = '_';
  if (s.size() > 200) s.resize(200);
  if (s == "." || s == "..") s = "_";
  return s;
}

std::string JobFile(const std::string& folder, const char* name) {
  mkdir(folder.c_str(), 0755);
  std::string base = folder + "/" + SafeName(name);
  std::string path = base + ".pdf";
  for (int n = 2; Exists(path) && n < 100000; ++n) path = base + "-" + std::to_string(n) + ".pdf";
  return path;
}

// A job is written under a hidden name of the process's own beside its
// file and renamed when it ends, so that a job that is killed leaves no
// file under the job's name (an empty or half PDF that looks printed).
constexpr const char* kTempMark = ".voka-print-";

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string TempFile(const std::string& file) {
  size_t slash = file.find_last_of('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  static int serial = 0;
  return FolderOf(file) + "/." + name + kTempMark + std::to_string(getpid()) + "-" + std::to_string(++serial);
}

// Removes what jobs of processes that are gone left behind in the folder.
void CleanStaleTemps(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* e = readdir(dir)) {
    const char* name = e->d_name;
    const char* mark = name[0] == '.' ? strstr(name, kTempMark) : nullptr;
    if (mark == nullptr) continue;
    char* end = nullptr;
    long pid = strtol(mark + strlen(kTempMark), &end, 10);
    if (pid <= 0 || end == nullptr || *end != '-') continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its job may still run
    std::remove((folder + "/" + name).c_str());
  }
  closedir(dir);
}

double PaperPoints(int mm10) { return mm10 / 254.0 * 72.0; }

// Replays the page, drawn as paths, text and pictures, onto the PDF page
// at the paper's size: the file holds the drawing as vectors and text, in
// its colours.
void EmitPage(PrinterDc* p) {
  double w_pt = PaperPoints(p->paper_w_mm10), h_pt = PaperPoints(p->paper_h_mm10);
  cairo_pdf_surface_set_size(p->pdf, w_pt, h_pt);
  cairo_t* cr = cairo_create(p->pdf);
  if (p->surface != nullptr && p->width_px > 0) {
    cairo_surface_flush(p->surface);
    double k = w_pt / p->width_px;
    cairo_scale(cr, k, k);
    cairo_rectangle(cr, 0, 0, p->width_px, p->height_px);
    cairo_clip(cr);
    cairo_set_source_surface(cr, p->surface, 0, 0);
    cairo_paint(cr);
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
}

void DropPage(PrinterDc* p) {
  if (p->surface != nullptr) cairo_surface_destroy(p->surface);
  p->surface = nullptr;
  p->in_page = false;
}

int FinishJob(PrinterDc* p, bool keep) {
  if (p->in_page) DropPage(p);
  int result = 1;
  if (p->pdf != nullptr) {
    cairo_surface_finish(p->pdf);
    if (cairo_surface_status(p->pdf) != CAIRO_STATUS_SUCCESS) result = SP_ERROR;
    cairo_surface_destroy(p->pdf);
    p->pdf = nullptr;
  }
  if (keep && result >= 0) {
    // Another job of the same name may have ended meanwhile.
    if (p->named_here && Exists(p->file)) {
      std::string base = p->file.substr(0, p->file.size() - 4);
      for (int n = 2; Exists(p->file) && n < 100000; ++n) p->file = base + "-" + std::to_string(n) + ".pdf";
    }
    if (std::rename(p->temp.c_str(), p->file.c_str()) != 0) result = SP_ERROR;
  }
  if (!keep || result < 0) {
    std::remove(p->temp.c_str());
  } else {
    g_last_file = p->file;
  }
  p->file.clear();
  p->temp.clear();
  p->in_doc = false;
  return result;
}

// The abort procedure decides whether the job goes on.
bool Continue(PrinterDc* p) {
  if (p->abort_proc == nullptr) return true;
  return p->abort_proc(p->hdc, 0) != FALSE;
}

}  // namespace

void PrinterSetMetaEscapeHook(MetaEscapeHook hook) { g_meta_escape = hook; }

}  // namespace voka

using namespace voka;

int StartDocA(HDC hdc, const DOCINFOA* di) {
  PrinterDc* p = PrinterGet(hdc);
  if (p == nullptr || p->kind != DcKind::Printer || p->in_doc || di == nullptr) return SP_ERROR;
  p->named_here = di->lpszOutput == nullptr || di->lpszOutput[0] == 0;
  p->file = p->named_here ? JobFile(p->folder, di->lpszDocName) : VokaHostPath(di->lpszOutput);
  CleanStaleTemps(FolderOf(p->file));
  p->temp = TempFile(p->file);
  p->pdf = cairo_pdf_surface_create(p->temp.c_str(), PaperPoints(p->paper_w_mm10),
                                    PaperPoints(p->paper_h_mm10));
  if (cairo_surface_status(p->pdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(p->pdf);
    p->pdf = nullptr;
    std::remove(p->temp.c_str());
    p->file.clear();
    p->temp.clear();
    return SP_ERROR;
  }
  if (di->lpszDocName != nullptr)
    cairo_pdf_surface_set_metadata(p->pdf, CAIRO_PDF_METADATA_TITLE, di->lpszDocName);
  p->in_doc = true;
  p->pages = 0;
  static int job = 0;
  return ++job;
}

int StartPage(HDC hdc) {
  PrinterDc* p = PrinterGet(hdc);
  if (p == nullptr || !p->in_doc) return SP_ERROR;
  if (p->in_page) return 1;
  // The page records what is drawn on it (paper white where nothing is);
  // EndPage replays it onto the PDF page.
  cairo_rectangle_t extents = {0, 0, double(p->width_px), double(p->height_px)};
  cairo_surface_t* page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  if (cairo_surface_status(page) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(page);
    return SP_OUTOFMEMORY;
  }
  p->surface = page;
  p->in_page = true;
  return 1;
}

int EndPage(HDC hdc) {
  PrinterDc* p = PrinterGet(hdc);
  if (p == nullptr || !p->in_doc || !p->in_page) return SP_ERROR;
  EmitPage(p);
  DropPage(p);
  ++p->pages;
  if (!Continue(p)) {
    FinishJob(p, false);
    return SP_APPABORT;
  }
  return 1;
}

int EndDoc(HDC hdc) {
  PrinterDc* p = PrinterGet(hdc);
  if (p == nullptr || !p->in_doc) return SP_ERROR;
  if (p->in_page) EndPage(hdc);
  if (!p->in_doc) return SP_APPABORT;
  return FinishJob(p, true);
}

int AbortDoc(HDC hdc) {
  PrinterDc* p = PrinterGet(hdc);
  if (p == nullptr || !p->in_doc) return SP_ERROR;
  FinishJob(p, false);
  return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  PrinterDc* p = PrinterGet(hdc);
  if (p == nullptr) return SP_ERROR;
  p->abort_proc = proc;
  return 1;
}

int Escape(HDC hdc, int code, int in_size, LPCSTR in, LPVOID out) {
  if (g_meta_escape != nullptr) {
    bool handled = false;
    int r = g_meta_escape(hdc, code, in_size, in, out, &handled);
    if (handled) return r;
  }
  PrinterDc* p = PrinterGet(hdc);
  if (p == nullptr) return 0;
  switch (code) {
    case QUERYESCSUPPORT: {
      if (in == nullptr || in_size < int(sizeof(int))) return 0;
      int asked;
      std::memcpy(&asked, in, sizeof asked);
      switch (asked) {
        case NEWFRAME: case ABORTDOC: case QUERYESCSUPPORT: case SETABORTPROC: case STARTDOC:
        case ENDDOC: case GETPHYSPAGESIZE: case GETPRINTINGOFFSET: case GETSCALINGFACTOR:
        case GETTECHNOLOGY: case SETLINEJOIN: case SET_BOUNDS: case FLUSHOUTPUT:
          return 1;
        default:
          return 0;
      }
    }
    case SETABORTPROC: {
      ABORTPROC proc = nullptr;
      if (in != nullptr) std::memcpy(&proc, &in, sizeof proc);
      return SetAbortProc(hdc, proc);
    }
    case STARTDOC: {
      std::string name = in != nullptr && in_size > 0 ? std::string(in, strnlen(in, size_t(in_size))) : "";
      DOCINFOA di = {sizeof(DOCINFOA), name.c_str(), nullptr, nullptr, 0};
      int r = StartDocA(hdc, &di);
      if (r > 0) r = StartPage(hdc);
      return r;
    }
    case NEWFRAME: {
      int r = EndPage(hdc);
      if (r > 0) r = StartPage(hdc);
      return r;
    }
    case ENDDOC: return EndDoc(hdc);
    case ABORTDOC: return AbortDoc(hdc);
    case FLUSHOUTPUT: return 1;
    case GETPHYSPAGESIZE:
      if (out == nullptr) return 0;
      static_cast<POINT*>(out)->x = GetDeviceCaps(hdc, PHYSICALWIDTH);
      static_cast<POINT*>(out)->y = GetDeviceCaps(hdc, PHYSICALHEIGHT);
      return 1;
    case GETPRINTINGOFFSET:
    case GETSCALINGFACTOR:
      if (out == nullptr) return 0;
      *static_cast<POINT*>(out) = {0, 0};
      return 1;
    case GETTECHNOLOGY:
      if (out != nullptr) std::strcpy(static_cast<char*>(out), "PDF");
      return 1;
    case SETLINEJOIN: {
      int old = p->line_join;
      if (in != nullptr && in_size >= int(sizeof(int))) std::memcpy(&p->line_join, in, sizeof(int));
      if (out != nullptr) std::memcpy(out, &old, sizeof old);
      return 1;
    }
    case SET_BOUNDS: return 1;
    default: return 0;
  }
}

BOOL VokaLastPrintFile(LPSTR path, int size) {
  if (path == nullptr || size <= 0 || g_last_file.empty()) return FALSE;
  size_t n = std::min(g_last_file.size(), size_t(size - 1));
  std::memcpy(path, g_last_file.data(), n);
  path[n] = 0;
  return TRUE;
}
