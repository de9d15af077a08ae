// Writing a value into a field of the current record. Every typed, pasted
// or default value passes here: the search-domain rule for the main
// structure fields, query structures and duplicates refused, unique IDs
// and vocabularies checked, and the Vocabulary dialog for a refused value.
#include "base/forms/field_values.h"

#include "base/forms/box_record.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/memory/small_alloc.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/query/q_language.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kValueEdit = 20;
constexpr int32_t kOverrideButton = 21;
constexpr int32_t kMinimumText = 22;
constexpr int32_t kMaximumText = 23;
constexpr int32_t kMinimumLabel = 24;
constexpr int32_t kMaximumLabel = 25;

// Values of these types are stored as typed; the others go through ConvertFieldText first.
bool IsTextType(int32_t type) { return type == 1 || type == 2 || type == 11; }

// A converted value in the layout DSPutField takes.
struct FieldValue {
  int32_t integer = 0;
  // Receives the converted bytes whatever the type: an int32 at the start, one double, or both
  // doubles for a range.
  double real[2] = {0, 0};
  const void* pointer = nullptr;
  int32_t length = -1;
};

// Empty text counts as blank. The cast is needed because isspace is undefined for negative char
// values.
bool Blank(const char* text) {
  for (; *text; ++text)
    if (!std::isspace(static_cast<unsigned char>(*text))) return false;
  return true;
}

// The field of an external name, or -1.
int32_t AltField(const char* name) { return DSGetFieldFromAltName(name); }

// For type 10 the name "*rxn" wins, and "*reaction" is tried only when it is missing.
// PutFieldValue has already refused field -1, so a missing name cannot match by accident.
bool IsMainStructureField(int32_t field, int32_t type) {
  if (type == 9) return field == AltField("*structure");
  if (type == 10) {
    int32_t rxn = AltField("*rxn");
    return field == (rxn >= 0 ? rxn : AltField("*reaction"));
  }
  return false;
}

bool Convert(int32_t type, const char* text, FieldValue* out, int32_t report) {
  return ConvertFieldText(type, text, out->real, &out->length, report) == 1;
}

// The dialog's state while it is open.
struct VocabularyState {
  int32_t field;
  int32_t type;
  std::string text;
};
// The dialog procedure gets only the event, so VocabularyDialog passes its state through this
// pointer. It is null while no dialog is open, and the procedure then handles nothing.
VocabularyState* g_dialog = nullptr;

void ShowVocabularyLimits(HWND dialog, const VocabularyState& s) {
  char low[64] = "", high[64] = "";
  // Stays 0 unless the vocabulary call sets it, which leaves the Override button disabled.
  int32_t allow = 0;
  if (s.type == 3) {
    int32_t a = 0, b = 0;
    if (DSGetLongVocab(s.field, &a, &b, &allow)) {
      std::snprintf(low, sizeof low, "%d", a);
      std::snprintf(high, sizeof high, "%d", b);
    }
  } else if (s.type == 4 || s.type == 5) {
    double a = 0, b = 0;
    if (DSGetRealVocab(s.field, &a, &b, &allow)) {
      std::snprintf(low, sizeof low, "%.6g", a);
      std::snprintf(high, sizeof high, "%.6g", b);
    }
  } else if (s.type == 6) {
    int32_t a = 0, b = 0;
    if (DSGetDateVocab(s.field, &a, &b, &allow)) {
      // Dates are packed as year * 10000 + month * 100 + day: 20240315 gives 3, 15 and 2024, shown
      // as 3/15/2024. A zero limit stays blank.
      if (a) std::snprintf(low, sizeof low, "%d/%d/%d", a / 100 % 100, a % 100, a / 10000);
      if (b) std::snprintf(high, sizeof high, "%d/%d/%d", b / 100 % 100, b % 100, b / 10000);
    }
  } else {
    int32_t attribute = 0;
    // Only the allow flag is wanted here, so the word list is freed at once. Text has no minimum
    // or maximum, hence the disabled labels.
    QELSTable words = DSGetTextVocab(s.field, &attribute, &allow);
    if (words) QELFreeSTable(words);
    EnableWindow(GetDlgItem(dialog, kMinimumLabel), FALSE);
    EnableWindow(GetDlgItem(dialog, kMaximumLabel), FALSE);
  }
  SetDlgItemText(dialog, kMinimumText, low);
  SetDlgItemText(dialog, kMaximumText, high);
  EnableWindow(GetDlgItem(dialog, kOverrideButton), allow ? TRUE : FALSE);
}

std::string ReadValue(HWND dialog) {
  char text[kVocabularyTextMax + 1] = {};
  GetDlgItemText(dialog, kValueEdit, text, static_cast<int>(sizeof text));
  return text;
}

// Ends the dialog with 1 for an accepted or overridden value and 0 for Cancel. s->text changes
// only when the value is taken.
int32_t VocabularyDialogProc(QELEvent* event) {
  VocabularyState* s = g_dialog;
  HWND dialog = event->record ? event->record->window : 0;
  if (!s) return 0;
  if (event->message == WM_INITDIALOG) {
    SetDlgItemText(dialog, kValueEdit, s->text.c_str());
    SendDlgItemMessage(dialog, kValueEdit, EM_SETSEL, 0, -1);
    ShowVocabularyLimits(dialog, *s);
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  switch (LOWORD(event->wparam)) {
    case IDOK: {
      std::string text = ReadValue(dialog);
      bool ok;
      if (IsTextType(s->type)) {
        ok = DSCheckVocabulary(s->field, text.c_str()) == 1;
      } else {
        FieldValue value;
        // Conversion runs without its own message, so a badly formed number and a value outside
        // the vocabulary both give the one error below, and the dialog stays open.
        ok = Convert(s->type, text.c_str(), &value, 0) && DSCheckVocabulary(s->field, text.c_str()) == 1;
      }
      if (ok) {
        s->text = text;
        QELEndDialog(event->record, 1);
      } else {
        QELErrorWindow(event->record, kMsgNotInVocabulary, nullptr, nullptr);
      }
      return 1;
    }
    case IDCANCEL:
      QELEndDialog(event->record, 0);
      return 1;
    case kOverrideButton: {
      std::string text = ReadValue(dialog);
      FieldValue value;
      // Override skips the vocabulary check but not the conversion: text that cannot become the
      // field's type could not be written at all, so it is reported and the dialog stays open.
      if (IsTextType(s->type) || Convert(s->type, text.c_str(), &value, 1)) {
        s->text = text;
        QELEndDialog(event->record, 1);
      }
      return 1;
    }
    default:
      return 0;
  }
}

// The handle now holds the text.
void RefillHandle(QELGlobalHandle* handle, const std::string& text) {
  // One byte more for the terminator. If resizing fails, the caller's handle keeps its old text;
  // PutFieldValue writes from its own string and is not affected.
  QELGlobalHandle resized = qelGlobalReAlloc(*handle, static_cast<int32_t>(text.size()) + 1);
  if (!resized) return;
  *handle = resized;
  std::memcpy(QELGlobalLock(resized), text.c_str(), text.size() + 1);
  QELGlobalUnlock(resized);
}

}  // namespace

int ConvertFieldText(int32_t type, const char* text, void* out, int32_t* length, int32_t report) {
  double* real = static_cast<double*>(out);
  bool ok = false;
  if (type == 5) {
    // A range is "low - high" or one number standing for both ends.
    char* end = nullptr;
    // "5 - 10" gives low 5, then the dash, then high 10; "5" alone gives 5 and 5. In "-5 - -2" the
    // first minus belongs to the number, and only a dash after the first number separates the
    // ends.
    double low = std::strtod(text, &end);
    if (end != text) {
      while (*end == ' ') ++end;
      double high = low;
      if (*end == '-') {
        const char* rest = end + 1;
        high = std::strtod(rest, &end);
        // A dash with no number after it, as in "5 -", is refused.
        ok = end != rest;
      } else {
        ok = true;
      }
      while (ok && *end == ' ') ++end;
      // Anything left over refuses the whole text: "5 10" stops at the 1 and fails.
      ok = ok && *end == '\0';
      real[0] = low;
      real[1] = high;
    }
    *length = 16;
  } else {
    QData data{};
    int32_t kind = QConvertData(type, text, &data);
    ok = kind > 0;
    if (ok && (type == 3 || type == 6)) {
      *reinterpret_cast<int32_t*>(out) = data.integer;
      *length = 4;
    } else if (ok && type == 4) {
      real[0] = data.real;
      *length = 8;
    }
    // The results are copied out above because the data is released here, with the kind
    // QConvertData returned.
    QFreeData(&data, kind);
  }
  if (!ok && report) QELErrorWindow(nullptr, kMsgDataFormat, DSGetTypeName(type), nullptr);
  return ok ? 1 : 0;
}

// text is both input and output, and is overwritten only when the dialog ends with 1. Input beyond
// 300 characters is cut before it is shown.
int VocabularyDialog(int32_t field, char* text, int32_t size) {
  VocabularyState state{field, DSGetFieldType(field), std::string(text).substr(0, kVocabularyTextMax)};
  if (!IsTextType(state.type)) {
    // Outer spaces are trimmed for types that get converted; text of spaces alone becomes empty.
    // Text types keep their spaces, which may be part of the value.
    size_t first = state.text.find_first_not_of(' ');
    size_t last = state.text.find_last_not_of(' ');
    state.text = first == std::string::npos ? "" : state.text.substr(first, last - first + 1);
  }
  // The previous state is put back afterwards, so a dialog opened while another is running does
  // not lose the outer one's state.
  VocabularyState* outer = g_dialog;
  g_dialog = &state;
  int32_t answer = QELDialogBox(nullptr, kVocabularyDialog, VocabularyDialogProc);
  g_dialog = outer;
  if (answer != 1) return 0;
  std::snprintf(text, static_cast<size_t>(size), "%s", state.text.c_str());
  return 1;
}

// Refusals that need no entry come first, then graphic fields take their own path. Text is checked
// for format, unique ID and vocabulary in that order, and DSPutField runs last.
int PutFieldValue(int32_t field, QELGlobalHandle* handle) {
  if (field == -1 || !handle) return 0;
  int32_t type = DSGetFieldType(field);
  bool local = DSRemote() == 0;
  if (local && DSDomainIsSet() && IsMainStructureField(field, type)) {
    QELErrorWindow(nullptr, kMsgSetSearchDomain, nullptr, nullptr);
    return 0;
  }
  // An index past the entries there are (an empty hit list, a deleted
  // entry) is no longer valid either: the value then goes into a new entry.
  int32_t index = DSGetCursorIndex();
  // Valid indexes run from 1 to the total: index 0, or 4 in a list of 3, starts a new entry. The
  // search-domain refusal above comes earlier, so it creates none.
  if (index < 1 || index > DSGetCursorTot(1)) DSNewEntry();

  if (DSGraphicType(field)) {
    Sketch* sketch = *handle ? LockSketch(*handle) : nullptr;
    // A null handle clears the field. Nothing is locked at this point, so the early return needs
    // no unlock.
    if (!sketch) return DSPutField(field, nullptr, 0) == 1 ? 1 : 0;
    int result = 0;
    // A query structure is refused outright, while a duplicate is only asked about and stored if
    // the user agrees. The duplicate search runs just for the main structure field of a local
    // database.
    if (DSQueryStruct(sketch, 1)) {
      QELErrorWindow(nullptr, kMsgQueryNotStored, nullptr, nullptr);
    } else if (local && IsMainStructureField(field, type) && DSDupStruct(field, sketch) &&
               !QELYesNo(nullptr, kMsgDuplicateStructure, nullptr, nullptr)) {
      result = 0;
    } else {
      result = DSPutField(field, sketch, -1) == 1;
    }
    UnlockSketch(sketch);
    return result;
  }

  std::string text;
  if (*handle) {
    // Copied into a string because the pointer is good only while the handle is locked.
    text = static_cast<const char*>(QELGlobalLock(*handle));
    QELGlobalUnlock(*handle);
  }
  if (text.empty() || Blank(text.c_str())) {
    // The ID field of a local record may not be emptied; the layer refuses
    // it too, but without a word to the user.
    if (field == 1 && local) return 0;
    // Blank input means clearing the field, so the format, ID and vocabulary checks do not apply.
    return DSPutField(field, nullptr, 0) == 1 ? 1 : 0;
  }
  FieldValue value;
  if (IsTextType(type)) {
    value.pointer = nullptr;
  } else if (!Convert(type, text.c_str(), &value, 1)) {
    return 0;
  }
  if (!DSIDCheck(field, text.c_str())) {
    QELErrorWindow(nullptr, kMsgNotUniqueId, text.c_str(), nullptr);
    return 0;
  }
  if (DSCheckVocabulary(field, text.c_str()) != 1) {
    char typed[kVocabularyTextMax + 1];
    std::snprintf(typed, sizeof typed, "%s", text.c_str());
    // The dialog has either checked the new text or let the user override the check, so the
    // vocabulary is not tested again. Cancel leaves the field unwritten.
    if (!VocabularyDialog(field, typed, static_cast<int32_t>(sizeof typed))) return 0;
    text = typed;
    // value still holds the bytes of the refused text and must be converted again from the new
    // one.
    if (!IsTextType(type) && !Convert(type, text.c_str(), &value, 0)) return 0;
    RefillHandle(handle, text);
  }
  int32_t written;
  // The length of a text leaves out the terminator. Other types pass the converted bytes with the
  // length ConvertFieldText set.
  if (IsTextType(type)) written = DSPutField(field, text.c_str(), static_cast<int32_t>(text.size()));
  else written = DSPutField(field, value.real, value.length);
  return written == 1 ? 1 : 0;
}
