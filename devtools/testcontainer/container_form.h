// The container's form window: controls placed on it get their windows
// through their object's verb, the agent's mouse reaches them there, and
// the form can be written as a PNG.
#pragma once

#include "devtools/testcontainer/test_container.h"
#include "platform/metafile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testcontainer {

class ContainerForm {
 public:
  ~ContainerForm();
  HWND Window();  // made on first use
  // The control's window at x, y, width, height (pixels) on the form. The
  // control is first given that size as its extent; a control that keeps
  // another size gets a window of the size it answers.
  HRESULT Show(PlacedControl* control, const RECT& r);
  // Where a control's window lies on the form (empty when not shown).
  RECT Placement(PlacedControl* control) const;
  // The control drawn by the container into bounds (pixels at 96 dpi, made
  // printer units) of one page of the default printer; the file the job
  // wrote in *file.
  HRESULT Print(PlacedControl* control, const RECT& bounds, std::string* file);
  // The control's picture for the container's cache: drawn into a
  // metafile of the bounds.
  HRESULT Snapshot(PlacedControl* control, const RECT& bounds, HMETAFILE* out);
  // The form (and every control window on it) drawn and written.
  bool WritePng(const std::string& path);
  // A click of the left or right button at x, y of the control's window.
  bool Click(PlacedControl* control, int x, int y, bool right);
  // The verbs the control lists for the form's object menu (number, text).
  bool Verbs(PlacedControl* control, std::vector<std::pair<LONG, std::string>>* verbs);
  // One verb run on the control, in place where the form shows it.
  HRESULT RunVerb(PlacedControl* control, LONG verb);

 private:
  HWND window_ = 0;
};

// The menu bar of a form window while a control on it is active in place:
// the control's menu (0 for none), whose popups and commands go to the
// control's window.
void ShowObjectMenu(HWND form, HMENU menu, HWND activeObject);

// The script's window commands:
//   show NAME X Y W H        the control's window on the form
//   png FILE                 the form as a PNG
//   click NAME X Y [right]   a click in the control's window
//   verbs NAME               the verbs the control lists
//   verb NAME N              verb N run on the control
//   print NAME W H           the control printed in a box of W x H pixels
//   snapshot NAME FILE W H   the control's cache picture as a metafile file
// True when the command was one of them (*ok says whether it worked).
bool RunFormCommand(TestContainer* form, const std::vector<std::string>& words, FILE* out, bool* ok);

}  // namespace testcontainer
