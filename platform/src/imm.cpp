// The input method: one keyboard layout per process and, when a test has
// installed one, one scripted input method with a single input context
// shared by every window. Without one the layout has an empty description
// and the context calls answer 0, as they do for a keyboard without an
// input method.
#include "platform/handles.h"
#include "platform/imm.h"

#include <cstring>
#include <string>

namespace {

// Keyboard layout identifiers: the plain US layout, and a layout of the
// input-method range (high word 0xE0xx) for the installed method.
constexpr HKL kPlainLayout = 0x04090409u;
constexpr HKL kImeLayout = 0xE0010411u;

struct InputMethod {
  bool installed = false;
  std::string description;
  HIMC context = 0;
  BOOL open = FALSE;
  DWORD conversion = 0;
  DWORD sentence = 0;
  LOGFONTA font{};
  COMPOSITIONFORM window{};
  std::string composition;
  std::string result;
  int set_count = 0;
};

InputMethod& Ime() {
  static InputMethod ime;
  return ime;
}

// The installed method when context names its context, else null.
InputMethod* Of(HIMC context) {
  InputMethod& ime = Ime();
  if (!ime.installed || context == 0 || context != ime.context) return nullptr;
  return &ime;
}

}  // namespace

HKL GetKeyboardLayout(DWORD) { return Ime().installed ? kImeLayout : kPlainLayout; }

UINT ImmGetDescriptionA(HKL layout, LPSTR buffer, UINT size) {
  const InputMethod& ime = Ime();
  if (!ime.installed || layout != kImeLayout) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return 0;
  }
  UINT length = static_cast<UINT>(ime.description.size());
  if (buffer == nullptr || size == 0) return length;
  UINT n = length < size - 1 ? length : size - 1;
  std::memcpy(buffer, ime.description.data(), n);
  buffer[n] = 0;
  return n;
}

BOOL ImmIsIME(HKL layout) { return Ime().installed && layout == kImeLayout ? TRUE : FALSE; }

HIMC ImmGetContext(HWND) { return Ime().installed ? Ime().context : 0; }

BOOL ImmReleaseContext(HWND, HIMC context) { return Of(context) != nullptr ? TRUE : FALSE; }

BOOL ImmGetOpenStatus(HIMC context) {
  InputMethod* ime = Of(context);
  return ime != nullptr && ime->open ? TRUE : FALSE;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
  InputMethod* ime = Of(context);
  if (ime == nullptr) return FALSE;
  ime->open = open ? TRUE : FALSE;
  // Closing an input method throws away what was being composed.
  if (!open) ime->composition.clear();
  return TRUE;
}

BOOL ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence) {
  InputMethod* ime = Of(context);
  if (ime == nullptr) return FALSE;
  if (conversion != nullptr) *conversion = ime->conversion;
  if (sentence != nullptr) *sentence = ime->sentence;
  return TRUE;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence) {
  InputMethod* ime = Of(context);
  if (ime == nullptr) return FALSE;
  ime->conversion = conversion;
  ime->sentence = sentence;
  return TRUE;
}

BOOL ImmGetCompositionFontA(HIMC context, LPLOGFONTA font) {
  InputMethod* ime = Of(context);
  if (ime == nullptr || font == nullptr) return FALSE;
  *font = ime->font;
  return TRUE;
}

BOOL ImmSetCompositionFontA(HIMC context, LPLOGFONTA font) {
  InputMethod* ime = Of(context);
  if (ime == nullptr || font == nullptr) return FALSE;
  ime->font = *font;
  ime->font.lfFaceName[LF_FACESIZE - 1] = 0;
  ++ime->set_count;
  return TRUE;
}

BOOL ImmGetCompositionWindow(HIMC context, LPCOMPOSITIONFORM form) {
  InputMethod* ime = Of(context);
  if (ime == nullptr || form == nullptr) return FALSE;
  *form = ime->window;
  return TRUE;
}

BOOL ImmSetCompositionWindow(HIMC context, LPCOMPOSITIONFORM form) {
  InputMethod* ime = Of(context);
  if (ime == nullptr || form == nullptr) return FALSE;
  ime->window = *form;
  ++ime->set_count;
  return TRUE;
}

LONG ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD size) {
  InputMethod* ime = Of(context);
  if (ime == nullptr) return 0;
  const std::string* s = nullptr;
  if (index == GCS_COMPSTR)
    s = &ime->composition;
  else if (index == GCS_RESULTSTR)
    s = &ime->result;
  else
    return IMM_ERROR_GENERAL;
  LONG length = static_cast<LONG>(s->size());
  if (buffer == nullptr || size == 0) return length;
  // A buffer too small for the whole string receives nothing.
  if (size < s->size()) return IMM_ERROR_GENERAL;
  std::memcpy(buffer, s->data(), s->size());
  return length;
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD) {
  InputMethod* ime = Of(context);
  if (ime == nullptr || action != NI_COMPOSITIONSTR) return FALSE;
  if (index == CPS_COMPLETE) {
    ime->result = ime->composition;
    ime->composition.clear();
    return TRUE;
  }
  if (index == CPS_CANCEL) {
    ime->composition.clear();
    return TRUE;
  }
  return FALSE;
}

void VokaImeInstall(const VokaInputMethod* method) {
  VokaImeRemove();
  if (method == nullptr || method->description == nullptr || method->description[0] == 0)
    return;
  InputMethod& ime = Ime();
  ime.context = voka::HandleIssue(voka::HandleKind::ImeContext, &ime);
  if (ime.context == 0) return;
  ime.installed = true;
  ime.description = method->description;
  ime.open = method->open ? TRUE : FALSE;
  ime.conversion = method->conversion;
  ime.sentence = method->sentence;
}

void VokaImeRemove() {
  InputMethod& ime = Ime();
  if (ime.context != 0) voka::HandleRelease(ime.context, voka::HandleKind::ImeContext);
  ime = InputMethod{};
}

void VokaImeSetComposition(const char* composition) {
  Ime().composition = composition != nullptr ? composition : "";
}

void VokaImeSetResult(const char* result) { Ime().result = result != nullptr ? result : ""; }

int VokaImeSetCount() { return Ime().set_count; }
