// The box's two font properties as font objects: a change made through an
// object is the box's own change (new layout; the text font also redraws).
#include "controls/qelbox/box_control.h"

#include "platform/font_object.h"

IDispatch* CVOKACtrl::FontObject(bool molecule) {
  VokaFontObject*& object = molecule ? moleculeFontObject_ : textFontObject_;
  const VokaFontDesc& desc = molecule ? state_.moleculeFont : state_.textFont;
  if (object == nullptr) object = VokaFontObject::Create(desc, [this, molecule] {
      VokaFontObject* changed = molecule ? moleculeFontObject_ : textFontObject_;
      (molecule ? state_.moleculeFont : state_.textFont) = changed->desc();
      FontChanged(molecule);
      modified_ = true;
    });
  else object->SetDesc(desc);  // a load or reset may have replaced the font
  return object;
}

void CVOKACtrl::FontChanged(bool molecule) {
  VokaFontObject* object = molecule ? moleculeFontObject_ : textFontObject_;
  if (object != nullptr) object->SetDesc(molecule ? state_.moleculeFont : state_.textFont);
  CurrentHolder().MarkLayoutNeeded();
  if (!molecule) Redraw();
}

// A font object may outlive the box in a script's hands: it stops
// reporting to the box.
void CVOKACtrl::ReleaseFontObjects() {
  for (VokaFontObject** object : {&textFontObject_, &moleculeFontObject_}) {
    if (*object == nullptr) continue;
    (*object)->Detach();
    (*object)->Release();
    *object = nullptr;
  }
}
