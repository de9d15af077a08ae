// The dialog manager's item calls: texts, numbers and buttons by control id.
#include "control_internal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

using namespace voka;

// A missing control gives 0, which cannot be told from a control that answers 0.
LRESULT SendDlgItemMessageA(HWND hDlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND c = GetDlgItem(hDlg, id);
  return c != 0 ? SendMessageA(c, msg, wp, lp) : 0;
}

BOOL SetDlgItemTextA(HWND hDlg, int id, LPCSTR s) {
  HWND c = GetDlgItem(hDlg, id);
  return c != 0 ? SetWindowTextA(c, s != nullptr ? s : "") : FALSE;
}

UINT GetDlgItemTextA(HWND hDlg, int id, LPSTR s, int n) {
  // Emptied before the lookup, so the caller has a terminated string even when the control is
  // missing.
  if (s != nullptr && n > 0) s[0] = '\0';
  HWND c = GetDlgItem(hDlg, id);
  if (c == 0 || s == nullptr || n <= 0) return 0;
  return static_cast<UINT>(GetWindowTextA(c, s, n));
}

BOOL SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL is_signed) {
  // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
  std::string t = is_signed ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextA(hDlg, id, t.c_str());
}

// Accepts blanks, a sign, digits and blanks again, nothing else. The result 0 is ambiguous, so *ok
// turns TRUE only once the whole text has passed.
UINT GetDlgItemInt(HWND hDlg, int id, BOOL* ok, BOOL is_signed) {
  if (ok != nullptr) *ok = FALSE;
  HWND c = GetDlgItem(hDlg, id);
  if (c == 0) return 0;
  char buf[64];
  GetWindowTextA(c, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  bool neg = false;
  // In an unsigned read the minus is not skipped, so the digit test below refuses the text.
  if (*p == '-' && is_signed) {
    neg = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  unsigned long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p - '0');
    // Tested after each digit, so v stays far from overflowing its 64 bits however long the number
    // is.
    if (v > 0xFFFFFFFFull) return 0;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '\0') return 0;  // letters after the number
  if (is_signed) {
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is refused.
    if ((!neg && v > INT_MAX) || (neg && v > static_cast<unsigned long long>(INT_MAX) + 1)) return 0;
    long long sv = neg ? -static_cast<long long>(v) : static_cast<long long>(v);
    if (ok != nullptr) *ok = TRUE;
    return static_cast<UINT>(static_cast<int>(sv));
  }
  if (ok != nullptr) *ok = TRUE;
  return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND hDlg, int id, UINT check) {
  HWND c = GetDlgItem(hDlg, id);
  if (c == 0) return FALSE;
  SendMessageA(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int id) {
  HWND c = GetDlgItem(hDlg, id);
  return c != 0 ? static_cast<UINT>(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

// Checks one button and clears the others with ids from first to last. If check lies outside that
// range, all of them end up cleared.
BOOL CheckRadioButton(HWND hDlg, int first, int last, int check) {
  if (!IsWindow(hDlg)) return FALSE;
  for (HWND c = GetWindow(hDlg, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(c);
    if (id < first || id > last) continue;
    SendMessageA(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
