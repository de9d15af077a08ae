// The pixels of a window as a person sees it: its frame with its visible
// children composed over it, read back from the window's PNG picture.
#pragma once

#include "platform/platform.h"

#include <cairo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;

  COLORREF At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  // Pixels inside [left, right) x [top, bottom) that are not the colour.
  int CountOther(const RECT& r, COLORREF colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) != colour ? 1 : 0;
    return n;
  }
};

// Empty (width 0) when the picture cannot be written or read.
inline WindowPixels ReadWindowPixels(HWND window) {
  WindowPixels out;
  std::string path = (std::filesystem::temp_directory_path() /
                      ("voka_window_pixels_" + std::to_string(getpid()) + ".png"))
                         .string();
  if (!VokaWriteWindowPng(window, path.c_str())) return out;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  std::filesystem::remove(path);
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    out.width = cairo_image_surface_get_width(s);
    out.height = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    out.pixels.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        // Native-endian 32-bit pixels: blue, green, red from the low byte.
        uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
        out.pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
      }
    }
  }
  cairo_surface_destroy(s);
  return out;
}
