// PrintDlg: the print dialog and the print set-up dialog over the layer's
// printers, with the DEVMODE and DEVNAMES blocks the caller keeps between
// calls.
#include "commdlg_internal.h"
#include "control_internal.h"

#include "platform/memory.h"
#include "platform/printer.h"
#include "platform/resources.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace voka;

namespace {

// Runs both print dialogs from one PrintState: PrintDlgA settles on a printer and a DEVMODE,
// builds a layout or parses the caller's template, and runs PrintProc modally. PrintProc fills the
// controls from the state, and on OK AcceptPrint or AcceptSetup copies the answers back. Finish
// then writes the two blocks and opens a device context when one is asked for. With
// PD_RETURNDEFAULT the dialog is skipped and Finish runs at once on the default printer.
struct Printer {
  std::string device, driver, port;
};

// Lives on PrintDlgA's stack and reaches PrintProc through a pointer in DWLP_USER, so it must
// outlast the modal loop. The dialog changes dm here, and the caller's own DEVMODE block stays
// untouched until Finish, so a cancel leaves it as it was.
struct PrintState {
  PRINTDLGA* pd = nullptr;
  bool setup = false;
  DEVMODEA dm = {};
  Printer printer;
};

struct Paper {
  short code;
  const char* name;
};
// The order matters: PrintProc adds the names in this order to a combo box without CBS_SORT, and
// AcceptSetup uses the selected index straight into this table. Index 2, for example, gives
// DMPAPER_A4.
const Paper kPapers[] = {{DMPAPER_LETTER, "Letter"}, {DMPAPER_LEGAL, "Legal"}, {DMPAPER_A4, "A4"},
                         {DMPAPER_A3, "A3"},         {DMPAPER_A5, "A5"},       {DMPAPER_B5, "B5"},
                         {DMPAPER_EXECUTIVE, "Executive"}, {DMPAPER_TABLOID, "Tabloid"}};

bool DefaultPrinter(Printer* p) {
  char dev[CCHDEVICENAME * 2] = {}, drv[64] = {}, port[MAX_PATH] = {};
  if (!VokaGetDefaultPrinter(dev, sizeof dev, drv, sizeof drv, port, sizeof port)) return false;
  *p = {dev, drv, port};
  return true;
}

// The printers of the layer: the profile's default and the PDF printer.
bool PrinterExists(const Printer& p, const Printer* def) {
  bool known = strcasecmp(p.device.c_str(), "VOKA PDF") == 0 ||
               (def != nullptr && strcasecmp(p.device.c_str(), def->device.c_str()) == 0);
  if (!known) return false;
  // A known name is not enough: opening an information context shows that driver, device and port
  // work together, and the context is deleted at once.
  HDC ic = CreateICA(p.driver.c_str(), p.device.c_str(), p.port.c_str(), nullptr);
  if (ic == 0) return false;
  DeleteDC(ic);
  return true;
}

// The three names of a DEVNAMES block, every offset checked against it.
bool ReadDevNames(HGLOBAL h, Printer* p, WORD* def) {
  SIZE_T size = GlobalSize(h);
  const char* b = static_cast<const char*>(GlobalLock(h));
  if (b == nullptr) return false;
  bool ok = size >= sizeof(DEVNAMES);
  WORD off[4] = {};
  if (ok) memcpy(off, b, sizeof off);
  // An offset counts bytes from the start of the block. One that points into the header or at or
  // past the end is refused, and strnlen stops at the block's end, so a name without a terminator
  // is not read beyond it.
  auto name = [&](WORD o, std::string* out) {
    if (o < sizeof(DEVNAMES) || o >= size) return false;
    *out = std::string(b + o, strnlen(b + o, size - o));
    return true;
  };
  ok = ok && name(off[0], &p->driver) && name(off[1], &p->device) && name(off[2], &p->port);
  if (def != nullptr) *def = off[3];
  GlobalUnlock(h);
  return ok;
}

HGLOBAL MakeDevNames(const Printer& p, bool is_default) {
  // Header, three names and three terminators. With names of 8, 8 and 4 characters that is 8 + 20
  // + 3 = 31 bytes, and the names start at 8, 17 and 26; the last terminator is byte 30.
  size_t size = sizeof(DEVNAMES) + p.driver.size() + p.device.size() + p.port.size() + 3;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  char* b = static_cast<char*>(GlobalLock(h));
  if (b == nullptr) return 0;
  WORD off[4];
  off[0] = sizeof(DEVNAMES);
  off[1] = static_cast<WORD>(off[0] + p.driver.size() + 1);
  off[2] = static_cast<WORD>(off[1] + p.device.size() + 1);
  off[3] = is_default ? DN_DEFAULTPRN : 0;
  memcpy(b, off, sizeof off);
  memcpy(b + off[0], p.driver.c_str(), p.driver.size() + 1);
  memcpy(b + off[1], p.device.c_str(), p.device.size() + 1);
  memcpy(b + off[2], p.port.c_str(), p.port.size() + 1);
  GlobalUnlock(h);
  return h;
}

// Writes the settings into the caller's DEVMODE block (grown when small)
// or a new one.
HGLOBAL StoreDevMode(HGLOBAL h, const DEVMODEA& dm) {
  // GlobalReAlloc may move the block, so callers must take the returned handle and drop the old
  // one. A larger block keeps its size and the bytes past the DEVMODEA.
  if (h != 0 && GlobalSize(h) < sizeof dm) {
    HGLOBAL bigger = GlobalReAlloc(h, sizeof dm, GMEM_MOVEABLE);
    if (bigger == 0) {
      GlobalFree(h);
      h = 0;
    } else {
      h = bigger;
    }
  }
  if (h == 0) h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof dm);
  void* p = GlobalLock(h);
  if (p == nullptr) return 0;
  memcpy(p, &dm, sizeof dm);
  GlobalUnlock(h);
  return h;
}

// Picks the set-up hook or the print hook by the dialog being shown. The flag and the pointer must
// both be set; otherwise the result is 0, which PrintProc takes as not handled.
UINT_PTR CallHook(PrintState* ps, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  PRINTDLGA* pd = ps->pd;
  if (ps->setup) {
    if ((pd->Flags & PD_ENABLESETUPHOOK) && pd->lpfnSetupHook != nullptr) return pd->lpfnSetupHook(h, msg, wp, lp);
  } else if ((pd->Flags & PD_ENABLEPRINTHOOK) && pd->lpfnPrintHook != nullptr) {
    return pd->lpfnPrintHook(h, msg, wp, lp);
  }
  return 0;
}

// Checks the controls and writes the answers to the caller's record. False means that a message
// was shown and the dialog must stay open; pd->Flags is then unchanged, since the new value is
// built in a local first.
bool AcceptPrint(HWND h, PrintState* ps) {
  PRINTDLGA* pd = ps->pd;
  BOOL ok = FALSE;
  UINT copies = GetDlgItemInt(h, edt3, &ok, FALSE);
  if (!ok || copies < 1 || copies > 9999) {
    MessageBoxA(h, "Enter a number of copies from 1 to 9999.", "Print", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The flags the user decides are cleared first. PD_ALLPAGES is zero, so choosing All needs no
  // bit of its own.
  DWORD flags = pd->Flags & ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
  if (IsDlgButtonChecked(h, rad3)) {
    BOOL a = FALSE, b = FALSE;
    UINT from = GetDlgItemInt(h, edt1, &a, FALSE), to = GetDlgItemInt(h, edt2, &b, FALSE);
    // With a range of 1 to 10, entries 3 and 7 pass, while 7 and 3, or 3 and 11, bring up the
    // message.
    if (!a || !b || from > to || from < pd->nMinPage || to > pd->nMaxPage) {
      std::string msg = "Enter page numbers from " + std::to_string(pd->nMinPage) + " to " +
                        std::to_string(pd->nMaxPage) + ".";
      MessageBoxA(h, msg.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    pd->nFromPage = static_cast<WORD>(from);
    pd->nToPage = static_cast<WORD>(to);
    flags |= PD_PAGENUMS;
  } else if (IsDlgButtonChecked(h, rad2)) {
    flags |= PD_SELECTION;
  }
  if (IsDlgButtonChecked(h, chx2)) flags |= PD_COLLATE;
  if (IsDlgButtonChecked(h, chx1)) flags |= PD_PRINTTOFILE;
  pd->Flags = flags;
  if (pd->Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
    // When the copies are to come from the DEVMODE, nCopies becomes 1, so that a program looping
    // over nCopies does not multiply them: for 3 copies dmCopies is 3 and nCopies 1.
    ps->dm.dmCopies = static_cast<short>(copies);
    ps->dm.dmCollate = (flags & PD_COLLATE) ? 1 : 0;
    ps->dm.dmFields |= DM_COPIES | DM_COLLATE;
    pd->nCopies = 1;
  } else {
    pd->nCopies = static_cast<WORD>(copies);
  }
  return true;
}

void AcceptSetup(HWND h, PrintState* ps) {
  ps->dm.dmOrientation = IsDlgButtonChecked(h, rad2) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  // CB_GETCURSEL gives -1 when no paper is chosen, for instance when the DEVMODE's size is not in
  // the table; dmPaperSize then keeps its value.
  int i = static_cast<int>(SendDlgItemMessageA(h, cmb2, CB_GETCURSEL, 0, 0));
  if (i >= 0 && static_cast<size_t>(i) < sizeof kPapers / sizeof kPapers[0]) ps->dm.dmPaperSize = kPapers[i].code;
  ps->dm.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
}

INT_PTR CALLBACK PrintProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(h, DWLP_USER, lp);
    PrintState* ps = reinterpret_cast<PrintState*>(lp);
    PRINTDLGA* pd = ps->pd;
    SetDlgItemTextA(h, stc4, ps->printer.device.c_str());
    if (ps->setup) {
      CheckRadioButton(h, rad1, rad2, ps->dm.dmOrientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
      for (const Paper& p : kPapers) {
        int i = static_cast<int>(SendDlgItemMessageA(h, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name)));
        if (p.code == ps->dm.dmPaperSize) SendDlgItemMessageA(h, cmb2, CB_SETCURSEL, i, 0);
      }
    } else {
      int range = (pd->Flags & PD_PAGENUMS) ? rad3 : (pd->Flags & PD_SELECTION) ? rad2 : rad1;
      CheckRadioButton(h, rad1, rad3, range);
      EnableWindow(GetDlgItem(h, rad2), !(pd->Flags & PD_NOSELECTION));
      EnableWindow(GetDlgItem(h, rad3), !(pd->Flags & PD_NOPAGENUMS));
      SetDlgItemInt(h, edt1, pd->nFromPage, FALSE);
      SetDlgItemInt(h, edt2, pd->nToPage, FALSE);
      WORD copies = (pd->Flags & PD_USEDEVMODECOPIESANDCOLLATE) && ps->dm.dmCopies > 0
                        ? static_cast<WORD>(ps->dm.dmCopies)
                        : std::max<WORD>(1, pd->nCopies);
      SetDlgItemInt(h, edt3, copies, FALSE);
      CheckDlgButton(h, chx2, (pd->Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(h, chx1, (pd->Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
      if (pd->Flags & PD_HIDEPRINTTOFILE) ShowWindow(GetDlgItem(h, chx1), SW_HIDE);
      if (pd->Flags & PD_DISABLEPRINTTOFILE) EnableWindow(GetDlgItem(h, chx1), FALSE);
    }
    // The hook runs after the controls are filled, so it can change what they show. It gets the
    // caller's record as its lParam, and its result is ignored here.
    CallHook(ps, h, WM_INITDIALOG, wp, reinterpret_cast<LPARAM>(pd));
    return TRUE;
  }
  PrintState* ps = reinterpret_cast<PrintState*>(GetWindowLongPtrA(h, DWLP_USER));
  if (ps == nullptr) return FALSE;
  // A nonzero answer ends the handling, so a hook can take over OK or Cancel; the answers are then
  // not copied back by this procedure.
  if (CallHook(ps, h, msg, wp, lp) != 0) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wp)) {
    case IDOK:
      if (ps->setup) {
        AcceptSetup(h, ps);
        EndDialog(h, IDOK);
      } else if (AcceptPrint(h, ps)) {
        EndDialog(h, IDOK);
      }
      return TRUE;
    case IDCANCEL:
      EndDialog(h, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

// Items are in tab order, and a label stands right before its control so that its mnemonic leads
// there. WS_GROUP starts the radio buttons' group and the next one, which bounds the walk that
// unchecks the other buttons.
DlgSpec PrintLayout(bool setup) {
  DlgSpec d = CdDialog(setup ? "Print Setup" : "Print", 240, setup ? 110 : 130);
  d.items.push_back(CdItem(0x82, SS_LEFT, 6, 6, 40, 9, 0xFFFF, "Printer:"));
  d.items.push_back(CdItem(0x82, SS_LEFT | SS_NOPREFIX, 48, 6, 120, 9, stc4));
  if (setup) {
    d.items.push_back(CdItem(0x80, BS_GROUPBOX, 6, 20, 100, 44, 0xFFFF, "Orientation"));
    d.items.push_back(CdItem(0x80, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 32, 80, 10, rad1, "Po&rtrait"));
    d.items.push_back(CdItem(0x80, BS_AUTORADIOBUTTON, 12, 46, 80, 10, rad2, "&Landscape"));
    d.items.push_back(CdItem(0x82, SS_LEFT, 114, 22, 60, 9, 0xFFFF, "Si&ze:"));
    d.items.push_back(CdItem(0x85, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 114, 32, 70, 80, cmb2));
  } else {
    d.items.push_back(CdItem(0x80, BS_GROUPBOX, 6, 20, 130, 70, 0xFFFF, "Print range"));
    d.items.push_back(CdItem(0x80, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 32, 60, 10, rad1, "&All"));
    d.items.push_back(CdItem(0x80, BS_AUTORADIOBUTTON, 12, 46, 60, 10, rad2, "S&election"));
    d.items.push_back(CdItem(0x80, BS_AUTORADIOBUTTON, 12, 60, 40, 10, rad3, "&Pages"));
    d.items.push_back(CdItem(0x82, SS_LEFT, 54, 61, 16, 9, 0xFFFF, "&from:"));
    d.items.push_back(CdItem(0x81, WS_BORDER | WS_TABSTOP | WS_GROUP | ES_NUMBER, 72, 59, 22, 12, edt1));
    d.items.push_back(CdItem(0x82, SS_LEFT, 98, 61, 10, 9, 0xFFFF, "&to:"));
    d.items.push_back(CdItem(0x81, WS_BORDER | WS_TABSTOP | ES_NUMBER, 110, 59, 22, 12, edt2));
    d.items.push_back(CdItem(0x82, SS_LEFT, 144, 24, 40, 9, 0xFFFF, "&Copies:"));
    d.items.push_back(CdItem(0x81, WS_BORDER | WS_TABSTOP | ES_NUMBER, 186, 22, 26, 12, edt3));
    d.items.push_back(CdItem(0x80, BS_AUTOCHECKBOX | WS_TABSTOP, 144, 40, 80, 10, chx2, "C&ollate copies"));
    d.items.push_back(CdItem(0x80, BS_AUTOCHECKBOX | WS_TABSTOP, 144, 54, 80, 10, chx1, "Print to fi&le"));
  }
  int y = setup ? 88 : 108;
  d.items.push_back(CdItem(0x80, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 124, y, 50, 14, IDOK, "OK"));
  d.items.push_back(CdItem(0x80, BS_PUSHBUTTON | WS_TABSTOP, 180, y, 50, 14, IDCANCEL, "Cancel"));
  return d;
}

// Takes over the caller's two handles: the DEVMODE block may move and the old DEVNAMES block is
// freed, so the caller must use the handles in the record afterwards. They are replaced even when
// the device context then fails to open.
BOOL Finish(PRINTDLGA* pd, const PrintState& ps, bool is_default) {
  HGLOBAL dm = StoreDevMode(pd->hDevMode, ps.dm);
  if (dm == 0) {
    CommDlgSetError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
  pd->hDevMode = dm;
  if (pd->hDevNames != 0) GlobalFree(pd->hDevNames);
  pd->hDevNames = MakeDevNames(ps.printer, is_default);
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    const Printer& p = ps.printer;
    pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDCA(p.driver.c_str(), p.device.c_str(), p.port.c_str(), &ps.dm)
                                         : CreateICA(p.driver.c_str(), p.device.c_str(), p.port.c_str(), &ps.dm);
    if (pd->hDC == 0) {
      CommDlgSetError(PDERR_CREATEICFAILURE);
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

BOOL PrintDlgA(LPPRINTDLGA pd) {
  CommDlgSetError(0);
  if (pd == nullptr || pd->lStructSize < 66) {
    CommDlgSetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  PrintState ps;
  ps.pd = pd;
  ps.setup = (pd->Flags & PD_PRINTSETUP) != 0;
  Printer def;
  bool have_default = DefaultPrinter(&def);
  if (pd->Flags & PD_RETURNDEFAULT) {
    if (pd->hDevMode != 0 || pd->hDevNames != 0) {
      CommDlgSetError(PDERR_RETDEFFAILURE);
      return FALSE;
    }
    if (!have_default) {
      CommDlgSetError(PDERR_NODEFAULTPRN);
      return FALSE;
    }
    ps.printer = def;
    VokaDefaultDevMode(&ps.dm);
    return Finish(pd, ps, true);
  }
  bool is_default = true;
  if (pd->hDevNames != 0) {
    WORD flags = 0;
    if (!ReadDevNames(pd->hDevNames, &ps.printer, &flags)) {
      CommDlgSetError(PDERR_INITFAILURE);
      return FALSE;
    }
    // A block marked as the default printer's is refused once the default is another one, as the
    // caller's names would then be out of date.
    if ((flags & DN_DEFAULTPRN) && (!have_default || strcasecmp(ps.printer.device.c_str(), def.device.c_str()) != 0)) {
      CommDlgSetError(PDERR_DEFAULTDIFFERENT);
      return FALSE;
    }
    if (!PrinterExists(ps.printer, have_default ? &def : nullptr)) {
      CommDlgSetError(PDERR_PRINTERNOTFOUND);
      return FALSE;
    }
    is_default = have_default && strcasecmp(ps.printer.device.c_str(), def.device.c_str()) == 0;
  } else if (have_default) {
    ps.printer = def;
  } else {
    CommDlgSetError(PDERR_NODEFAULTPRN);
    return FALSE;
  }
  // Defaults come first, so a missing or too small block still gives a complete DEVMODE.
  VokaDefaultDevMode(&ps.dm);
  if (pd->hDevMode != 0 && GlobalSize(pd->hDevMode) >= sizeof(DEVMODEA)) {
    const void* p = GlobalLock(pd->hDevMode);
    if (p != nullptr) memcpy(&ps.dm, p, sizeof ps.dm);
    GlobalUnlock(pd->hDevMode);
  }
  DlgSpec spec = PrintLayout(ps.setup);
  DWORD tmpl_flag = ps.setup ? PD_ENABLESETUPTEMPLATE : PD_ENABLEPRINTTEMPLATE;
  if (pd->Flags & tmpl_flag) {
    LPCSTR name = ps.setup ? pd->lpSetupTemplateName : pd->lpPrintTemplateName;
    HRSRC r = FindResourceA(pd->hInstance, name, RT_DIALOG);
    const void* p = r != 0 ? LockResource(LoadResource(pd->hInstance, r)) : nullptr;
    if (p == nullptr || !ParseDialogTemplate(p, SizeofResource(pd->hInstance, r), &spec)) {
      // No such resource gives CDERR_FINDRESFAILURE; one that is found but cannot be loaded or
      // parsed gives CDERR_NOTEMPLATE.
      CommDlgSetError(r == 0 ? CDERR_FINDRESFAILURE : CDERR_NOTEMPLATE);
      return FALSE;
    }
    // Cleared so that a template marked as a child or visible still makes a hidden top-level
    // window.
    spec.style &= ~(WS_CHILD | WS_VISIBLE);
  }
  HWND owner = pd->hwndOwner != 0 && IsWindow(pd->hwndOwner) ? GetAncestor(pd->hwndOwner, GA_ROOT) : 0;
  HWND dlg = DlgCreateFromSpec(pd->hInstance, spec, owner, PrintProc, reinterpret_cast<LPARAM>(&ps), true);
  if (dlg == 0) {
    CommDlgSetError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  // Cancel returns FALSE with the extended error still 0, which is how a caller tells it from a
  // failure.
  if (DlgRunModal(dlg, owner) != IDOK) return FALSE;
  return Finish(pd, ps, is_default);
}
