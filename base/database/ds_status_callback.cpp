// DSStatusCallback answers each status report of the data-source layer at
// once: it draws progress, polls for an interrupt, asks the user or keeps
// a value for later reports. Texts of a report come from DSStatusText.
// Passwords are wiped as soon as the layer has them (unless Configure
// Database asked to reuse one) and are never written anywhere.
#include "base/database/status_callback.h"

#include "base/database/status_dialogs.h"
#include "base/forms/form_record.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/clock.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/settings/settings_records.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/triggers/database_pl.h"
#include "base/triggers/pl_work_queue.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_utils.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/query/q_language.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The database status dialog and the export status dialog share the one window slot in
// StatusState, so at most one of them is up at a time.
constexpr int32_t kStatusDialog = 4520;
constexpr int32_t kExportStatusDialog = 183;
constexpr int32_t kStatusLine = 7;
constexpr int32_t kExportLine0 = 100;
constexpr int32_t kExportLine1 = 101;
constexpr int32_t kExportLine2 = 102;
// Longest text for the status line, also used to cut the password prompt's loaded text.
constexpr int32_t kStatusLineMax = 120;
constexpr int32_t kPasswordMax = 15;
constexpr int32_t kAnswerMax = 256;
constexpr int32_t kMsgText = 5239;  // "%Fs"
constexpr int32_t kCountField1 = 1;
constexpr int32_t kCountField3 = 3;
constexpr int32_t kHostRequestDialog = 4530;
constexpr int32_t kHostRegisterDialog = 4578;
constexpr int32_t kNetworkConnectionDialog = 4543;
// Smallest handle NetworkConnection accepts. A smaller one is refused before it is locked, so the
// dialog cannot edit past its end.
constexpr int32_t kConnBlockBytes = 260;
constexpr int32_t kLoadLogStrings = 5450;
constexpr const char* kInterruptText = "Interrupt in progress...";
constexpr int32_t kMsgWaitForOtherUser = 5051;
constexpr int kLockWaitQuietMs = 1500;

// What one report leaves behind for later ones. The layer sends totals, levels and formats in
// reports of their own, and the progress reports that follow read them here, so the order of
// reports matters.
struct StatusState {
  QELWindowRecord* window = nullptr;
  // A latch: once Poll sets it, each later Poll answers stop until TakeUserInterrupt clears it or
  // a report of code 2, 25 or 43 overwrites it.
  int32_t interrupt = 0;
  // Set by code 46. It silences the counts of codes 4 and 5 only; interrupts are still polled
  // while it is on.
  int32_t quiet = 0;
  int32_t checkEmbeddedPL = 1;
  // Divisor for the percentages of codes 33 and 44. Zero means no total is known, and both then
  // skip their line.
  int32_t percentTotal = 0;
  // Code 31 empties this and code 45 fills it, so 45 has to follow 31 for code 44 to show
  // anything.
  std::string percentFormat;
  // Zero is the root level. It decides which total code 39 stores and which line code 34 writes.
  int32_t sublevel = 0;
  int32_t rootTotal = 0;
  int32_t sublevelTotal = 0;
  // Holds a password between reports only while reusePassword is on. The extra byte is for the
  // terminating zero.
  char password[kPasswordMax + 1] = {};
  int32_t reusePassword = 0;
  std::string proposed;
  int32_t hostErrorsUp = 0;
  int32_t searchRedisplay = 0;
};

// Built on first use, so it is ready however early a caller reaches it.
StatusState& State() {
  static StatusState state;
  return state;
}

// Overwrites a secret so that it does not linger in memory.
void Wipe(char* buffer, size_t size) {
  // Volatile keeps the compiler from dropping these writes as dead stores to a buffer that is not
  // read again.
  volatile char* p = buffer;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

std::string LoadText(int32_t id) {
  // Starts empty, so a load that writes nothing yields an empty string.
  char text[400] = "";
  QELLoadString(id, text, sizeof text);
  return text;
}

// The string's one "%s" (or "%Fs") replaced by the argument; "%%" is a
// percent sign.
std::string Format(const std::string& format, const std::string& argument) {
  // One pass over the format, so percent signs inside the argument are copied as they are.
  // "Opening %s, 50%%" with "a%s" gives "Opening a%s, 50%". The "%%" test comes first, so "%%s"
  // comes out as a literal "%s" and does not take the argument.
  std::string out;
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (!used && format.compare(i, 2, "%s") == 0) {
      out += argument;
      used = true;
      ++i;
    } else if (!used && format.compare(i, 3, "%Fs") == 0) {
      out += argument;
      used = true;
      // Two here and one from the loop step pass the three characters of "%Fs".
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

// Returns 1 to go on and 0 to stop. The interrupt key is no longer asked for once the latch is
// set, so a stop stays a stop for the reports that follow.
int32_t Poll() {
  StatusState& s = State();
  if (s.interrupt != 1 && QELUserInterrupt()) s.interrupt = 1;
  return s.interrupt ? 0 : 1;
}

// A wait for another user's lock: short waits pass unseen; one that goes
// on (another program holding a new record open, or an import) asks the
// user once whether to wait on, so the window never hangs without a word.
// Yes waits until the other program lets go; the interrupt key still ends
// the wait.
bool LockWaitGoesOn(QELWindowRecord* active, int32_t attempt) {
  // Kept between calls, because one wait is a series of reports. Attempt 0 marks a new wait and
  // restarts both the clock and the consent.
  static ULONGLONG started = 0;
  static bool agreed = false;
  if (attempt == 0) {
    started = GetTickCount64();
    agreed = false;
  }
  // Polled before the time and consent tests, so an interrupt also ends a wait the user has agreed
  // to.
  if (!Poll()) return false;
  // With a wait begun at tick 10000, calls up to 11499 pass unseen and the first one at 11500 or
  // later asks.
  if (agreed || GetTickCount64() - started < kLockWaitQuietMs) return true;
  agreed = QELYesNo(active != nullptr ? active : GetCurFormWindow(), kMsgWaitForOtherUser, nullptr, nullptr) != 0;
  return agreed;
}

void SetLine(int32_t line, const std::string& text) {
  if (State().window != nullptr) QELSetDlgItemText2(State().window, line, text.c_str());
}

void OpenStatusWindow(int32_t templateId) {
  // A window already up is kept whatever template is asked for; a different one needs
  // CloseStatusDialog first.
  if (State().window == nullptr)
    State().window = QELModelessDialogBox(nullptr, templateId, DatabaseStatusDlgProc);
}

// Count fields are written with the active window as the drawing target.
void WriteCount(QELWindowRecord* active, int32_t field, int32_t number, bool progress) {
  // The pop below depends on this result, so a failed push does not take someone else's drawing
  // target off the stack.
  bool pushed = active != nullptr && QELPushWindow(active);
  if (progress) {
    SetStatusProgress(field, number);
  } else {
    ShowStatusCount(field, number);
  }
  if (pushed) QELPopWindow();
}

void StatusText(QELWindowRecord* active, const char* text) {
  bool pushed = active != nullptr && QELPushWindow(active);
  ShowStatusText(text);
  if (pushed) QELPopWindow();
}

// The current record shown between the hits of a running search.
void RedisplayDuringSearch(QELWindowRecord* active) {
  // Redrawing a record can move the database's search position, so the position is saved first and
  // put back last, after the window is repainted. Without a saved state the redisplay is skipped
  // and the search goes on undisturbed.
  QELGlobalHandle state = DSSaveDBSearchState();
  if (state == 0) return;
  // Lets code reached from the redisplay learn through IsSearchRedisplay that a search is still
  // running. It must be cleared again before the search resumes.
  SetSearchRedisplay(1);
  if (active != nullptr) {
    FormWindowRecord* record = PushFormWindow(active);
    if (record != nullptr) RedisplayFormRecord(record->form, IsQueryMode(record->mode), 0, 1);
    PopFormWindow(record);
  }
  SetSearchRedisplay(0);
  if (active != nullptr) QELUpdateWindow(active);
  DSRestoreDBSearchState(state);
}

int32_t Progress(int32_t code, int32_t value, QELWindowRecord* active, bool noFormWindow) {
  StatusState& s = State();
  // Even with nothing to draw on, the poll still runs, so a quiet operation can be interrupted.
  if (s.quiet || noFormWindow) return Poll();
  // Code 5 writes its value to both count fields, code 4 to field 3 alone.
  if (code == 5) WriteCount(active, kCountField1, value, false);
  WriteCount(active, kCountField3, value, false);
  int32_t answer = Poll();
  if (answer == 0) {
    if (DSRemote()) StatusText(active, kInterruptText);
    return answer;
  }
  if (code == 5 && value > 0 && GetGoToBrowseSetting()) RedisplayDuringSearch(active);
  if (code == 4) QELWaitCursor();
  return answer;
}

// Returns 1 once the layer has a password and 0 when the prompt was cancelled. With reuse on, a
// password kept from an earlier prompt is handed over without asking.
int32_t AskPassword(int32_t code, QELWindowRecord* active) {
  StatusState& s = State();
  if (s.reusePassword && s.password[0] != '\0') {
    DSSetUserResponse(s.password);
    return 1;
  }
  // The prompt box gets this buffer, so nothing of an earlier password may remain in it.
  Wipe(s.password, sizeof s.password);
  std::string prompt = LoadText(code == 10 ? 5082 : 5083).substr(0, kStatusLineMax);
  std::string user = DSStatusText();
  if (code == 10 && !user.empty()) prompt = Format(prompt, user);
  int32_t ok = QELPWDPromptBox(active, prompt.c_str(), s.password, kPasswordMax);
  if (ok) DSSetUserResponse(s.password);
  // This must come after DSSetUserResponse, which reads the buffer. A cancelled prompt is wiped
  // even with reuse on, so a half-typed password is not offered to the next request.
  if (!ok || !s.reusePassword) Wipe(s.password, sizeof s.password);
  return ok ? 1 : 0;
}

// The value's range picks the answer: 100 and up shows an error and returns 0, 1 to 99 shows a
// warning with the number and returns 1, and zero or below lets the user decide.
int32_t DatabaseFull(int32_t value, QELWindowRecord* active) {
  int32_t answer = 0;
  if (value >= 100) {
    QELErrorWindow(active, 5256, nullptr, nullptr);
  } else if (value >= 1) {
    QELErrorWindow(active, 5265, std::to_string(value).c_str(), nullptr);
    answer = 1;
  } else {
    // Only the last three digits of the magnitude are shown: -2005 becomes 2005 and then 5.
    std::string text = Format(LoadText(5225), std::to_string(std::abs(value) % 1000));
    answer = QELYesNo(active, kMsgText, text.c_str(), nullptr) ? 1 : 0;
  }
  if (active != nullptr) QELUpdateWindow(active);
  if (QELMasterWindow() != nullptr) QELUpdateWindow(QELMasterWindow());
  return answer;
}

int32_t ExportProgress(int32_t value, QELWindowRecord* active, bool noFormWindow) {
  StatusState& s = State();
  char line[160];
  if (s.window == nullptr) {
    // Without a status window the count goes to the form window's status line, if there is one.
    if (!noFormWindow) WriteCount(active, kCountField1, value, false);
  } else if (s.sublevel == 0) {
    if (s.rootTotal > 0) {
      std::snprintf(line, sizeof line, "Root record %d of %d", value, s.rootTotal);
    } else {
      std::snprintf(line, sizeof line, "Root record %d of UNKNOWN", value);
    }
    SetLine(kExportLine1, line);
    // A new root record makes the sublevel line stale, so it is blanked until a sublevel reports
    // again.
    SetLine(kExportLine2, "");
  } else {
    // The root line stays as it was. Level 2, value 7 and a total of 40 give "sublevel 2 record 7
    // of 40"; without a total the line ends in UNKNOWN.
    if (s.sublevelTotal > 0) {
      std::snprintf(line, sizeof line, "sublevel %d record %d of %d", s.sublevel, value,
                    s.sublevelTotal);
    } else {
      std::snprintf(line, sizeof line, "sublevel %d record %d of UNKNOWN", s.sublevel, value);
    }
    SetLine(kExportLine2, line);
  }
  QELWaitCursor();
  return Poll();
}

// The zero-ended text of a handle the layer passed, read no further than
// the block reaches; empty without a handle.
std::string HandleText(QELGlobalHandle handle) {
  if (handle == 0) return std::string();
  int32_t size = QELGlobalSize(handle);
  const char* p = static_cast<const char*>(QELGlobalLock(handle));
  // The length is bounded by the block size, so a block of four bytes with no zero in it gives
  // four characters. The text is copied before the unlock, after which the pointer may no longer
  // be used.
  std::string text = p != nullptr && size > 0 ? std::string(p, strnlen(p, static_cast<size_t>(size))) : std::string();
  QELGlobalUnlock(handle);
  return text;
}

// Code 47: the prompt is the status text, the proposed answer comes as
// the third value, a handle of its text.
int32_t HostRegister(QELWindowRecord* active, QELGlobalHandle proposed) {
  // With promptRegister set the user answers in a dialog. Otherwise the proposed text is sent back
  // unasked, except when the prompt contains the duplicate message: proposing the same text again
  // would not help, so it is held back.
  StatusState& s = State();
  s.proposed = HandleText(proposed);
  std::string prompt = DSStatusText();
  ProgramSettings* settings = GetSessionSettings();
  if (settings != nullptr && settings->promptRegister)
    return RunHostRequestDialog(active, kHostRegisterDialog, prompt.c_str(), s.proposed.c_str());
  std::string duplicate = LoadText(5764);
  // The empty test matters because find locates an empty string in any prompt, which would make
  // each one look like a duplicate.
  bool isDuplicate = !duplicate.empty() && prompt.find(duplicate) != std::string::npos;
  DSSetUserResponse(isDuplicate ? "" : s.proposed.c_str());
  return 1;
}

// Code 19: the layer's connection block, a handle of its 260 bytes, is the
// block the Network Connection dialog edits while it runs; the block that
// was current before (a New or Configure Database command's own) is
// current again afterwards.
int32_t NetworkConnection(QELWindowRecord* active, QELGlobalHandle handle) {
  if (handle == 0 || QELGlobalSize(handle) < kConnBlockBytes) return 0;
  DSConnBlock block = QELGlobalLock(handle);
  if (block == nullptr) return 0;
  DSConnBlock previous = GetCurrentConnBlock();
  // The dialog edits the layer's memory directly, so the handle stays locked until it closes. The
  // previous block is made current before the unlock, leaving no current pointer into unlocked
  // memory.
  SetCurrentConnBlock(block);
  int32_t result = RunNetworkDialog(active, kNetworkConnectionDialog, NetworkConnectionDlgProc);
  SetCurrentConnBlock(previous);
  QELGlobalUnlock(handle);
  // Only a result of exactly 1 counts as accepted; any other result is reported as 0.
  return result == 1 ? 1 : 0;
}

int32_t TextAnswer(QELWindowRecord* active) {
  char answer[kAnswerMax + 1] = {};
  std::string prompt = DSStatusText();
  int32_t ok = QELPWDPromptBox(active, prompt.c_str(), answer, kAnswerMax);
  // A cancelled prompt hands the layer nothing: an empty text would read
  // as an answer.
  if (ok) DSSetUserResponse(answer);
  // Wiped on cancel too, since the answer may be a secret and the box works directly on this
  // buffer.
  Wipe(answer, sizeof answer);
  return ok ? 1 : 0;
}

}  // namespace

// The meaning of value, third and the result depends on the code. Value may be a count, a flag, a
// field or a handle. For most questions and polls nonzero means go on, but code 30 answers the
// other way round and code 18 returns a string number. Codes outside 1 to 54, and 28 and 40, get
// 0.
int32_t DSStatusCallback(int32_t code, int32_t value, int32_t third) {
  StatusState& s = State();
  QELWindowRecord* active = QELGetActiveWindow();
  int32_t current = DSGetCurDBID();
  // True when no database is current or the current one has no form window; the counts then have
  // no status line to go to.
  bool noFormWindow = current < 0 || FindFormWindowEntry(current) < 0;
  // A proposed answer belongs to one code 47 report, so each new report starts without one.
  s.proposed.clear();
  if (code < 1 || code > 54) return 0;
  switch (code) {
    case 1:
      QELWaitCursor();
      OpenStatusWindow(kStatusDialog);
      SetLine(kStatusLine, LoadText(5401));
      return 0;
    case 2: {
      OpenStatusWindow(kStatusDialog);
      std::string format = LoadText(5402);
      std::string name = DSStatusText();
      // Shortens a long name so the line fits. With a format of 20 characters there is room for
      // 100, so a name of 130 is cut to 96 plus the three dots. The final substr still holds the
      // line to 120.
      int32_t room = kStatusLineMax - static_cast<int32_t>(format.size());
      if (static_cast<int32_t>(name.size()) > room) {
        int32_t keep = 116 - static_cast<int32_t>(format.size());
        name = name.substr(0, static_cast<size_t>(keep > 0 ? keep : 0)) + "...";
      }
      SetLine(kStatusLine, Format(format, name).substr(0, kStatusLineMax));
      // Assigned rather than latched, so an interrupt left from an earlier operation does not stop
      // this one.
      s.interrupt = QELUserInterrupt() ? 1 : 0;
      return s.interrupt ? 0 : 1;
    }
    case 3:
      if (s.window != nullptr) SetLine(kStatusLine, Format(LoadText(5403), DSStatusText()));
      return 0;
    case 4:
    case 5: return Progress(code, value, active, noFormWindow);
    case 6:
      if (!noFormWindow) WriteCount(active, kCountField3, value, false);
      QELWaitCursor();
      return Poll();
    // Codes 7 and 8 share one dialog: 7 passes the duplicate's sketch and no text, 8 passes its
    // text and no sketch.
    case 7: return active != nullptr ? RunDuplicateRecordDialog(active, nullptr, DSGetDupSketch()) : 0;
    case 8: {
      if (active == nullptr) return 0;
      char id[81] = {};
      DSGetDupText(id, sizeof id);
      return RunDuplicateRecordDialog(active, id, nullptr);
    }
    case 9:
      if (active != nullptr) {
        QELWindowRecord* window = GetCurFormWindow();
        RedisplayFormRecord(GetCurForm(), IsQueryMode(GetWindowFormMode(window)) ? 1 : 0, value, 1);
      }
      return 0;
    case 10:
    case 11: return AskPassword(code, active);
    case 12: return RunHostRequestDialog(active, kHostRequestDialog, DSStatusText(), nullptr);
    case 13: return DatabaseFull(value, active);
    case 14: {
      // The kind of error, then the evaluator's own words on where it is.
      char detail[200] = {};
      // QGetError returns the error's offset from message 5301 and fills detail in the same call,
      // so it has to run before detail is read.
      std::string text = LoadText(5301 + QGetError(detail, sizeof detail));
      if (detail[0] != '\0') text += std::string(text.empty() ? "" : " ") + detail;
      QELErrorWindow(active, kMsgText, text.c_str(), nullptr);
      return 0;
    }
    case 15: {
      char title[256] = {};
      if (active != nullptr) QELGetWindowTitle(active, title, sizeof title);
      QELErrorWindow(active, 5096, title, nullptr);
      return 0;
    }
    case 16:
      if (s.window != nullptr) {
        SetLine(kStatusLine, DSStatusText());
      } else if (!s.interrupt && active != nullptr) {
        StatusText(active, DSStatusText());
        QELWaitCursor();
      }
      return 0;
    case 17:
      if (GetShowHostErrorsSetting() && DSGetHostErrorCount() > 0) {
        s.hostErrorsUp = 1;
        // The status window is closed before the errors dialog runs. Lines set afterwards go
        // nowhere until another report opens a window.
        CloseStatusDialog();
        RunHostErrorsDialog(active);
        s.hostErrorsUp = 0;
      }
      return 0;
    case 18: return kLoadLogStrings;
    case 19: return NetworkConnection(active, static_cast<QELGlobalHandle>(value));
    case 20: return QELYesNo(active, 5136, nullptr, nullptr) ? 1 : 0;
    case 21: return TextAnswer(active);
    case 22:
      QELWaitCursor();
      // The report itself gets 0 either way; the interrupt takes effect at the next Poll, which
      // finds the latch set.
      if (DSRemote() && QELUserInterrupt()) {
        StatusText(active, kInterruptText);
        s.interrupt = 1;
      }
      return 0;
    case 23: QELErrorWindow(active, 5301 + value, nullptr, nullptr); return 0;
    case 24: {
      char path[256] = {};
      DSGetPathName(path, sizeof path, value);
      QELErrorWindow(active, 5222, path, nullptr);
      return 0;
    }
    case 25:
      QELUserInterrupt();
      // The latch follows value alone; the result of the key check above is dropped.
      s.interrupt = value > 0 ? 1 : 0;
      return 0;
    case 26: return QELYesNo(active, 5145, DSStatusText(), nullptr) ? 1 : 0;
    case 27: {
      char name[64] = {};
      DSGetFieldName(name, value);
      return QELYesNo(active, 5234, name, nullptr) ? 1 : 0;
    }
    case 29: return RunUpgradeDatabaseDialog(active, DSStatusText());
    case 30:
      // Here 1 means give up and 0 means keep trying, hence the inversion. For a lock wait, value
      // is the attempt number, and 0 starts a new wait.
      if (third == kStatusBusyLockWait) return LockWaitGoesOn(active, value) ? 0 : 1;
      return Poll() ? 0 : 1;
    case 31:
      QELWaitCursor();
      OpenStatusWindow(kStatusDialog);
      s.percentTotal = value;
      s.percentFormat.clear();
      return 0;
    case 32:
    case 37: CloseStatusDialog(); return 0;
    case 33:
      QELWaitCursor();
      // Redrawn at each tenth value only. With a total of 200, value 50 shows 25 percent; 51 to 59
      // leave the line alone.
      if (s.window != nullptr && value % 10 == 0 && s.percentTotal != 0) {
        char line[80];
        std::snprintf(line, sizeof line, "Upgrading %u%% completed.",
                      static_cast<unsigned>(value * 100 / s.percentTotal));
        SetLine(kStatusLine, line);
      }
      return 0;
    case 34: return ExportProgress(value, active, noFormWindow);
    case 35: {
      if (noFormWindow) return Poll();
      // Value goes to field 1 and third to field 3. A value of zero or less leaves field 1
      // untouched and skips the redisplay.
      if (value > 0) WriteCount(active, kCountField1, value, true);
      WriteCount(active, kCountField3, third, true);
      int32_t answer = Poll();
      if (answer == 0) {
        if (DSRemote()) StatusText(active, kInterruptText);
      } else if (value > 0 && GetGoToBrowseSetting()) {
        RedisplayDuringSearch(active);
        QELWaitCursor();
      }
      if (value <= 0) QELWaitCursor();
      return answer;
    }
    case 36:
      if (s.window == nullptr) {
        OpenStatusWindow(kExportStatusDialog);
        QELWaitCursor();
        SetLine(kExportLine0, "Local Database Export Status:");
        SetLine(kExportLine1, "");
        SetLine(kExportLine2, "");
      }
      return 0;
    // Has to come before the code 39 and 34 reports of that level, which read it.
    case 38: s.sublevel = value; return 0;
    case 39:
      if (s.sublevel == 0) {
        s.rootTotal = value;
      } else {
        s.sublevelTotal = value;
      }
      return 0;
    case 41:
    case 42: return 1;
    case 43: s.interrupt = value > 0 ? 1 : 0; return 0;
    case 44:
      QELWaitCursor();
      // Same steps of ten as code 33, but in the layer's own wording: 150 of 600 puts 25 into the
      // format.
      if (!s.percentFormat.empty() && s.window != nullptr && value % 10 == 0 && s.percentTotal != 0)
        SetLine(kStatusLine, Format(s.percentFormat, std::to_string(value * 100 / s.percentTotal)));
      return 0;
    case 45: s.percentFormat = DSStatusText(); return 0;
    case 46: s.quiet = value; return 0;
    case 47: return HostRegister(active, static_cast<QELGlobalHandle>(third));
    case 48:
      // Refuses with a message when the embedded version begins with '1'. If no version can be
      // read, or code 49 has turned the check off, the answer is 1.
      if (s.checkEmbeddedPL) {
        char version[8] = {};
        if (GetEmbeddedPLVersion(version, sizeof version) && version[0] == '1') {
          QELErrorWindow(active, 26915, nullptr, nullptr);
          return 0;
        }
      }
      return 1;
    case 49: s.checkEmbeddedPL = value; return 1;
    case 50: QELErrorWindow(active, third == 0 ? 5774 : 5787, DSStatusText(), nullptr); return 0;
    case 51: DumpPLQueue(); return 1;
    case 52: CloseStatusDialog(); return 1;
    // Once delete-all is set the conflict dialog is skipped and the answer is 1, until code 54
    // clears the setting.
    case 53: return GetRAFDeleteAll() ? 1 : RunRAFConflictDialog(value);
    case 54: SetRAFDeleteAll(0); return 1;
    default: return 0;  // 28, 40
  }
}

// Clearing the pointer makes later SetLine calls do nothing and lets the next OpenStatusWindow
// create a fresh window. A second call in a row has no effect.
void CloseStatusDialog() {
  if (State().window == nullptr) return;
  QELEndModelessDialog(State().window);
  State().window = nullptr;
}

// Reads and clears in one step, so an interrupt is reported once. Until this is called, Poll keeps
// answering stop.
int32_t TakeUserInterrupt() {
  int32_t flag = State().interrupt;
  State().interrupt = 0;
  return flag;
}

void SetSearchRedisplay(int32_t flag) { State().searchRedisplay = flag; }
int32_t IsSearchRedisplay() { return State().searchRedisplay; }

// Cancel is claimed as handled but does not close the window, which stays up until
// CloseStatusDialog.
int32_t DatabaseStatusDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) return 1;
  return event->message == WM_COMMAND && LOWORD(event->wparam) == IDCANCEL ? 1 : 0;
}

QELWindowRecord* StatusDialogForTest() { return State().window; }
int32_t IsHostErrorsDialogUp() { return State().hostErrorsUp; }

// Turning reuse on keeps the next password typed in AskPassword for later requests. Turning it off
// wipes it, so whoever turns it on must also turn it off when done.
void SetPasswordReuse(int32_t on) {
  State().reusePassword = on;
  if (!on) Wipe(State().password, sizeof State().password);
}

int32_t CheckEmbeddedPLFlagForTest() { return State().checkEmbeddedPL; }
