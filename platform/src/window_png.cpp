// Writing windows and the screen as PNG pictures: a window's surface with
// the surfaces of its visible children composed over it, each clipped to
// its parent's client area.
#include "window_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace voka {

// Lays the surfaces of a window tree over each other in one cairo image and writes it as a PNG,
// for one window on request or for the visible top-level windows at exit. VokaWriteWindowPng lets
// pending painting run first, then Compose builds the picture and WritePng stores it. The exit
// path turns g_png_paint_first off so that UpdateWindow is not called. Exit pictures need an
// earlier call of PngInstallExitHook with VOKA_PNG_ON_EXIT already set.
void PngWriteExitPictures();
extern bool g_png_paint_first;

namespace {

void Compose(Window* w, cairo_t* cr, int x, int y) {
  // A stale frame is painted directly, without sending WM_NCPAINT to the window.
  if (w->nc_dirty && w->parent != 0) PaintNonClient(w);
  cairo_surface_t* s = WinSurface(w);
  if (s == nullptr) return;
  // Clips only ever shrink within a save, so each level restores the state; otherwise the next
  // sibling would be cut to this window's area.
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w->Width(), w->Height());
  cairo_clip(cr);
  cairo_set_source_surface(cr, s, x, y);
  cairo_paint(cr);
  cairo_rectangle(cr, x + w->client.left, y + w->client.top, w->ClientWidth(), w->ClientHeight());
  cairo_clip(cr);
  // Bottom of the z-order first.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* c = WinGet(*it);
    if (c == nullptr || !(c->style & WS_VISIBLE)) continue;
    // A child's rectangle counts from its parent's client corner: a child at (10, 20) under a
    // client corner of (4, 23) lands at (14, 43).
    Compose(c, cr, x + w->client.left + c->rect.left, y + w->client.top + c->rect.top);
  }
  cairo_restore(cr);
}

cairo_status_t WriteToFd(void* closure, const unsigned char* data, unsigned int length) {
  int fd = *static_cast<int*>(closure);
  // A write may take fewer bytes than offered, so the rest is sent again from where it stopped.
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

bool WritePng(cairo_surface_t* s, const std::string& path) {
  // O_NOFOLLOW makes the open fail if the path names a symbolic link, so the link's target is not
  // overwritten.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  cairo_status_t st = cairo_surface_write_to_png_stream(s, WriteToFd, &fd);
  bool ok = close(fd) == 0 && st == CAIRO_STATUS_SUCCESS;
  // A picture cut short by an error is removed.
  if (!ok) unlink(path.c_str());
  return ok;
}

// Works byte by byte, so "a/b: c" becomes "a_b__c" and a character of several bytes gives several
// underscores. A leading dot is replaced too, which rules out hidden files and "..".
std::string SafeName(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (out.size() >= 64) break;
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '_' || c == '.';
    out += keep ? static_cast<char>(c) : '_';
  }
  while (!out.empty() && out[0] == '.') out[0] = '_';
  return out.empty() ? "window" : out;
}

bool g_exit_hook_installed = false;

void ExitHook() { PngWriteExitPictures(); }

}  // namespace

void WinCompose(Window* w, cairo_t* cr, int x, int y) { Compose(w, cr, x, y); }

void PngInstallExitHook() {
  if (g_exit_hook_installed) return;
  // Set before the variable is read, so only the first call can install the hook.
  g_exit_hook_installed = true;
  const char* folder = getenv("VOKA_PNG_ON_EXIT");
  if (folder != nullptr && folder[0] != '\0') atexit(ExitHook);
}

void PngWriteExitPictures() {
  static bool done = false;
  if (done) return;
  const char* folder = getenv("VOKA_PNG_ON_EXIT");
  if (folder == nullptr || folder[0] == '\0') return;
  done = true;
  // At exit the program's own state may be gone: show what was drawn
  // without asking the windows to paint.
  g_png_paint_first = false;
  VokaWriteAllWindowPngs(folder);
}

}  // namespace voka

using namespace voka;

namespace voka {

bool g_png_paint_first = true;

}  // namespace voka

BOOL VokaWriteWindowPng(HWND hWnd, LPCSTR path) {
  if (path == nullptr || path[0] == '\0') return FALSE;
  if (g_png_paint_first) {
    if (hWnd == 0) {
      for (HWND h : WinTopLevels()) UpdateWindow(h);
    } else {
      UpdateWindow(hWnd);
    }
  }
  Window* w = hWnd == 0 ? WinDesktop() : WinGet(hWnd);
  if (w == nullptr) return FALSE;
  int width = std::clamp(w->Width(), 1, kMaxSurfaceExtent);
  int height = std::clamp(w->Height(), 1, kMaxSurfaceExtent);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return FALSE;
  }
  cairo_t* cr = cairo_create(s);
  Compose(w, cr, 0, 0);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  bool ok = WritePng(s, path);
  cairo_surface_destroy(s);
  return ok ? TRUE : FALSE;
}

int VokaWriteAllWindowPngs(LPCSTR folder) {
  if (folder == nullptr || folder[0] == '\0') return 0;
  // The result is not looked at because the folder may already exist; if it cannot be made, the
  // files fail to open and are not counted.
  mkdir(folder, 0755);
  std::set<std::string> used;
  int written = 0;
  std::vector<HWND> tops = WinTopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = WinGet(*it);
    // Hidden windows (tool tips waiting to be shown) would only give empty
    // pictures.
    if (w == nullptr || !IsWindowVisible(*it)) continue;
    std::string base = SafeName(w->text.empty() ? w->cls->name : w->text);
    std::string name = base;
    // A second window titled Notes becomes Notes-2, so it does not overwrite the first.
    for (int n = 2; used.count(name); ++n) name = base + "-" + std::to_string(n);
    used.insert(name);
    if (VokaWriteWindowPng(*it, (std::string(folder) + "/" + name + ".png").c_str())) ++written;
  }
  return written;
}
