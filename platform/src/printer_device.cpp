// The PDF printer as a device: recognising its names, the DC and
// information context with the page size of a DEVMODE, the device
// capabilities, and the default printer of the profile.
#include "gdi_objects_internal.h"
#include "printer_internal.h"

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/voka_home.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace voka {
namespace {

// Requests for a DC that name this printer become a PrinterDc whose folder, scale and page size
// are settled once, at creation; capability queries afterwards only read those fields. MakePrinter
// and PrinterCaps reach the DC layer as callbacks, which a static object registers at load. The
// default printer comes from the profile entry "device" in section "windows", written as
// name,driver,port, and its port can also supply the job folder when the caller's port names none.
constexpr const char* kDeviceName = "VOKA PDF";
constexpr const char* kDriverName = "pdf";

struct Paper {
  int id;
  int w_mm10;
  int h_mm10;
};

// Sizes are width then height as the paper is named, before any orientation is applied, so Ledger
// is Tabloid turned on its side.
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794}, {DMPAPER_TABLOID, 2794, 4318}, {DMPAPER_LEDGER, 4318, 2794},
    {DMPAPER_LEGAL, 2159, 3556},  {DMPAPER_EXECUTIVE, 1842, 2667}, {DMPAPER_A3, 2970, 4200},
    {DMPAPER_A4, 2100, 2970},     {DMPAPER_A5, 1480, 2100},      {DMPAPER_B5, 1820, 2570},
};

// Pages larger than this many pixels (A3 at 600 dpi and 100 percent is
// about 70 million) are refused rather than allocated.
constexpr int64_t kMaxPagePixels = int64_t(80) << 20;

// One matching name is enough, in any letter case: driver "pdf" is accepted with any device name,
// null included.
bool IsOurs(LPCSTR driver, LPCSTR device) {
  if (device != nullptr && strcasecmp(device, kDeviceName) == 0) return true;
  return driver != nullptr && (strcasecmp(driver, kDriverName) == 0 || strcasecmp(driver, kDeviceName) == 0);
}

std::string DefaultFolder() {
  char dev[64], drv[64], port[1024];
  // The port counts only if the profile's default printer is this one; the folder of another
  // printer must not receive the PDF files.
  if (VokaGetDefaultPrinter(dev, sizeof dev, drv, sizeof drv, port, sizeof port) &&
      strcasecmp(dev, kDeviceName) == 0 && port[0] != 0 && strcasecmp(port, "pdf") != 0)
    return VokaHostPath(port);
  return VokaPrintDir();
}

// Without a DEVMODE, or for fields it does not flag, the page is upright Letter at the record's
// scale of 100 percent. An unlisted paper id also leaves Letter in place.
void ApplyDevMode(PrinterDc* p, const DEVMODEA* dm) {
  int w = 2159, h = 2794;
  bool landscape = false;
  if (dm != nullptr) {
    if (dm->dmFields & DM_PAPERSIZE)
      for (const Paper& paper : kPapers)
        if (paper.id == dm->dmPaperSize) w = paper.w_mm10, h = paper.h_mm10;
    // An explicit width or length overrides the paper id, each on its own, so a DEVMODE may change
    // just one side.
    if ((dm->dmFields & DM_PAPERWIDTH) && dm->dmPaperWidth > 0) w = dm->dmPaperWidth;
    if ((dm->dmFields & DM_PAPERLENGTH) && dm->dmPaperLength > 0) h = dm->dmPaperLength;
    if (dm->dmFields & DM_ORIENTATION) landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
    if ((dm->dmFields & DM_SCALE) && dm->dmScale > 0) p->scale = std::clamp<int>(dm->dmScale, 25, 400);
  }
  // The swap comes after all size fields are read, so explicit widths and lengths are turned too.
  // Landscape turns whatever was chosen: Ledger, 4318 by 2794, becomes 2794 by 4318.
  if (landscape) std::swap(w, h);
  p->paper_w_mm10 = w;
  p->paper_h_mm10 = h;
  // At a scale below 100 percent the program draws on a larger page that
  // is shrunk onto the paper.
  double k = kPrinterDpi / 254.0 * 100.0 / p->scale;
  // Letter at 100 percent gives 2159 * 600 / 254 = 5100 by 6600 pixels; at 50 percent both sides
  // double to 10200 by 13200.
  p->width_px = int(std::lround(w * k));
  p->height_px = int(std::lround(h * k));
  if (int64_t(p->width_px) * p->height_px > kMaxPagePixels) {
    // Both sides shrink by one factor, so the page keeps its proportions and EmitPage, which
    // scales by width_px, still fills the paper. Letter at 50 percent has 134640000 pixels against
    // a limit of 83886080, so f is about 0.789 and the page becomes 8051 by 10419.
    double f = std::sqrt(double(kMaxPagePixels) / (double(p->width_px) * p->height_px));
    p->width_px = int(p->width_px * f);
    p->height_px = int(p->height_px * f);
  }
}

// Returns 0 for names that are not this printer's. An information context gets the same folder and
// page size as a printing DC, but StartDocA refuses it because of its kind.
HDC MakePrinter(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devmode, bool info) {
  if (!IsOurs(driver, device)) return 0;
  auto rec = std::make_unique<PrinterDc>();
  rec->kind = info ? DcKind::Info : DcKind::Printer;
  // A port that names a folder is where the jobs go; other ports ("pdf",
  // "LPT1:") mean the printer's own folder.
  bool folder = port != nullptr && (strchr(port, '/') != nullptr || strchr(port, '\\') != nullptr);
  rec->folder = folder ? VokaHostPath(port) : DefaultFolder();
  ApplyDevMode(rec.get(), static_cast<const DEVMODEA*>(devmode));
  return DcIssue(std::move(rec));
}

// False means the question is not answered here and value is untouched. For a printer DC the
// answer is always true, with 0 for an index the switch does not list.
bool PrinterCaps(DcRecord* dc, int index, int* value) {
  // Metafile DCs answer as the display does, except for what they are.
  if (dc->kind == DcKind::Metafile && index == TECHNOLOGY) {
    *value = DT_METAFILE;
    return true;
  }
  auto* p = dynamic_cast<PrinterDc*>(dc);
  if (p == nullptr) return false;
  int v = 0;
  switch (index) {
    case DRIVERVERSION: v = 0x0400; break;
    case TECHNOLOGY: v = DT_RASPRINTER; break;
    // Millimetres of the page the program draws on, not of the paper: Letter at 50 percent reports
    // 432 rather than 216, which matches its doubled HORZRES.
    case HORZSIZE: v = int(std::lround(p->paper_w_mm10 / 10.0 * 100.0 / p->scale)); break;
    case VERTSIZE: v = int(std::lround(p->paper_h_mm10 / 10.0 * 100.0 / p->scale)); break;
    case HORZRES:
    case PHYSICALWIDTH: v = p->width_px; break;
    case VERTRES:
    case PHYSICALHEIGHT: v = p->height_px; break;
    case LOGPIXELSX:
    case LOGPIXELSY: v = kPrinterDpi; break;
    case BITSPIXEL: v = 24; break;
    case PLANES: v = 1; break;
    case NUMCOLORS: v = -1; break;
    case ASPECTX:
    case ASPECTY: v = kPrinterDpi; break;
    // The diagonal of a 600 by 600 square, 848.5, rounded to 849.
    case ASPECTXY: v = int(std::lround(kPrinterDpi * std::sqrt(2.0))); break;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: v = 0; break;
    case SCALINGFACTORX:
    case SCALINGFACTORY: v = 0; break;
    case CLIPCAPS: v = CP_RECTANGLE; break;
    case RASTERCAPS:
      v = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT |
          RC_STRETCHDIB | RC_BANDING;
      break;
    case CURVECAPS: v = 0xFF; break;
    case LINECAPS: v = 0xFE; break;
    case POLYGONALCAPS: v = 0xFF; break;
    case COLORRES: v = 24; break;
    default: v = 0; break;
  }
  *value = v;
  return true;
}

}  // namespace

void PrinterEnsureInstalled();

void PrinterEnsureInstalled() {
  // The flag is local to the function, so a call during another file's static initialisation finds
  // it ready, and repeated calls register nothing twice.
  static std::once_flag once;
  std::call_once(once, [] {
    GdiSetDeviceFactory(&MakePrinter);
    GdiSetCapsHook(&PrinterCaps);
  });
}

// Installed when the library loads, so CreateDC of the printer works
// before any other printer call.
namespace {
struct Installer {
  Installer() { PrinterEnsureInstalled(); }
} g_installer;
}  // namespace

// Information contexts come back non-null as well, so a caller that needs a printing DC must check
// kind, as StartDocA does.
PrinterDc* PrinterGet(HDC hdc) { return dynamic_cast<PrinterDc*>(DcGet(hdc)); }

// FinishJob clears pdf, so it is still set here only when the DC goes away in the middle of a job.
// That job is dropped: the surface is finished first, which ends its writing, and then the
// temporary file is removed, so nothing appears under the job's name.
PrinterDc::~PrinterDc() {
  if (pdf != nullptr) {
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
    if (!temp.empty()) std::remove(temp.c_str());
  }
}

}  // namespace voka

using namespace voka;

BOOL VokaGetDefaultPrinter(LPSTR device, int device_size, LPSTR driver, int driver_size, LPSTR port,
                           int port_size) {
  char value[1024] = {};
  GetProfileString("windows", "device", "VOKA PDF,pdf,", value, sizeof value);
  std::string v = value, parts[3];
  size_t a = v.find(','), b = a == std::string::npos ? a : v.find(',', a + 1);
  // Both commas are required, though the port after the second may be empty. Further commas stay
  // in the port, and on FALSE the caller's buffers are left as they were.
  if (a == std::string::npos || b == std::string::npos) return FALSE;
  parts[0] = v.substr(0, a);
  parts[1] = v.substr(a + 1, b - a - 1);
  parts[2] = v.substr(b + 1);
  if (parts[0].empty() || parts[1].empty()) return FALSE;
  if (parts[2].empty()) parts[2] = VokaPrintDir();
  // Cuts text that is too long and always ends it with a null. A null buffer or a size of zero is
  // skipped, so a caller can ask for just one of the parts.
  auto put = [](LPSTR out, int size, const std::string& s) {
    if (out == nullptr || size <= 0) return;
    size_t n = std::min(s.size(), size_t(size - 1));
    std::memcpy(out, s.data(), n);
    out[n] = 0;
  };
  put(device, device_size, parts[0]);
  put(driver, driver_size, parts[1]);
  put(port, port_size, parts[2]);
  return TRUE;
}

void VokaDefaultDevMode(DEVMODEA* dm) {
  if (dm == nullptr) return;
  *dm = {};
  // The record was zeroed above, so copying at most CCHDEVICENAME - 1 characters leaves the name
  // terminated.
  std::strncpy(reinterpret_cast<char*>(dm->dmDeviceName), kDeviceName, CCHDEVICENAME - 1);
  dm->dmSpecVersion = 0x0401;
  dm->dmSize = sizeof(DEVMODEA);
  // The paper width and length flags stay off, so ApplyDevMode takes the size from dmPaperSize
  // until a caller sets them.
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_COLOR;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = DMPAPER_LETTER;
  dm->dmScale = 100;
  dm->dmCopies = 1;
  dm->dmPrintQuality = kPrinterDpi;
  dm->dmColor = DMCOLOR_COLOR;
  dm->dmYResolution = kPrinterDpi;
}
