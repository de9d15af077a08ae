// The structure-activity table add-in's application: the framework of the
// PL's extension libraries with the add-in's host calls, its error state,
// the quiet mode of commands without dialogs and the dispatch of its 19
// intrinsics (13000 to 13018).
#pragma once

#include "addins/quadrel/host_calls.h"

#include <cstdint>

namespace quadrel {

// Error categories of ReportError.
enum ErrorCategory : int16_t {
  kCategoryGeneral = 1,
  kCategoryClipboard = 2,
  kCategoryDatabase = 3,
  kCategoryFile = 4,
  kCategoryDefinition = 5,
  kCategoryDialog = 6,
  kCategorySubstituents = 7,
};

class CQuadrelApp : public CQuadrelHost {
 public:
  CQuadrelApp();
  ~CQuadrelApp() override;

  // Records an error for 13001 and, unless quiet, shows its string.
  // Severity 1 (and 0) stop, 2 exclamation, 3 information.
  void ReportError(int16_t category, int32_t id, bool withHelp, int32_t severity);
  // The same with a text of the caller's in place of the string.
  void ReportErrorText(int16_t category, int32_t id, const char* text, bool withHelp,
                       int32_t severity);
  // The string with "%1" replaced by arg.
  std::string FormatStringId(int32_t id, const char* arg) const;

  // Draws a host sketch into a child window of a dialog: background, frame
  // and the sketch's metafile scaled to fit (or at true size) and aligned
  // by the bits 2/4 (centre/right) and 0x20/0x40 (centre/bottom). 0 when
  // the window is null, else 1.
  int DrawSketchPreview(HWND window, int32_t sketch, bool fit, int32_t align);

  int32_t interrupted = 0;
  uint16_t lastMessageId = 0;
  uint16_t lastCategory = 0;
  int32_t quiet = 0;
  int32_t genericAtomType = 0;

 protected:
  void OnFirstIntrinsicCall() override;
  void BeforeIntrinsic() override;
  void DispatchIntrinsic(uint16_t index, XILArgs* args) override;
};

// The add-in's one application object (made at the first call).
CQuadrelApp& TheApp();
// Gives the add-in's libraries the application's services (TheApp does).
void InstallApplicationServices();

// Sets quiet for a scope and gives the caller's value back at its end.
class QuietScope {
 public:
  QuietScope(CQuadrelApp& app, int32_t value) : app_(app), saved_(app.quiet) {
    app.quiet = value;
  }
  ~QuietScope() { app_.quiet = saved_; }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  CQuadrelApp& app_;
  int32_t saved_;
};

}  // namespace quadrel
