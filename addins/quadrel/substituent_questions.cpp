/*
 * Answers the R-group code's questions with the dialogs of one installed application. Installing
 * keeps a pointer to the application and registers a callback that reads this pointer at each
 * call, so the latest one installed answers. For a missing value, AskSubstituentValue picks the
 * sketch to show and passes PromptForSubstituentValue a callback, which runs the dialog and copies
 * the answers back into the question.
 */
#include "addins/quadrel/substituent_questions.h"

#include "addins/common/host_call.h"
#include "addins/quadrel/dialogs/rgroup/add_rgroups_dialog.h"
#include "addins/quadrel/dialogs/rgroup/enter_value_dialog.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/rgroup/rgroup_seam.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/substituents/substituent_value_prompt.h"

namespace quadrel {
namespace {

CQuadrelApp* g_app = nullptr;

constexpr int32_t kSetDefaultTextFont = 3026;
constexpr int32_t kCreateText = 2025;

// A new sketch holding the text "H", for a hydrogen substituent; 0 when the
// host makes none.
int32_t HydrogenSketch(CQuadrelApp& app) {
  int32_t sketch = CreateSketch();
  if (sketch <= 0) return 0;
  HostCall font;
  font.Str(0, "Arial");
  font.Int(1, 80);
  font.Int(2, 0);
  app.CallHost(font, kSetDefaultTextFont);
  HostCall text;
  text.Int(0, sketch);
  for (int slot = 1; slot <= 4; ++slot) text.Real(slot, 0.0);
  text.Bool(5, true);  // sized to its text
  text.Int(6, 1);
  text.Str(7, "H");
  text.IntResult(0);
  app.CallHost(text, kCreateText);
  if (text.ReadInt() <= 0) {
    DeleteSketch(sketch);
    return 0;
  }
  return sketch;
}

}  // namespace

void InstallSubstituentQuestions(CQuadrelApp& app) {
  g_app = &app;
  SetAddRgroupsQuestion([](HWND parent, int32_t query, const int32_t* counts) {
    return g_app != nullptr && AskAddRgroupsWithDialog(*g_app, parent, query, counts);
  });
}

void RemoveSubstituentQuestions(CQuadrelApp& app) {
  // An application that has since been replaced must not remove its successor: if A and then B
  // were installed, removing A changes nothing.
  if (g_app != &app) return;
  g_app = nullptr;
  SetAddRgroupsQuestion(nullptr);
}

CQuadrelApp* QuestionApp() { return g_app; }

int32_t AskSubstituentValue(CQuadrelApp& app, const std::string& label, int32_t sketch, int32_t dbField,
                            int32_t type, std::string* text, const std::function<int32_t()>& refind) {
  // hydrogen is nonzero only for a sketch made here, which is deleted at the end; the caller's own
  // sketch is left alone.
  int32_t hydrogen = sketch == 0 ? HydrogenSketch(app) : 0;
  int32_t shown = sketch != 0 ? sketch : hydrogen;
  // The lambda captures locals by reference, so it must not be kept beyond this call.
  AskValue ask = [&](ValueQuestion* question) {
    app.EndBusy(true);
    app.CloseStatusWindow(true);
    std::string buffer;
    CEnterSubstValueDlg dialog(app, shown, label, type, &buffer, question->ifNoAbbreviation, question->prompt,
                               question->include, hydrogen == 0, app.mainWindow);
    question->ok = dialog.DoModal() == IDOK;
    app.ResumeBusy();
    app.RestoreStatusWindow();
    question->value = buffer;
    question->ifNoAbbreviation = dialog.IfNoAbbreviation();
    question->prompt = dialog.Prompt();
    question->include = dialog.Include();
  };
  int32_t code = PromptForSubstituentValue(SubstituentDatabase(), dbField, type, text, refind, ask);
  if (hydrogen != 0) DeleteSketch(hydrogen);
  return code;
}

}  // namespace quadrel
