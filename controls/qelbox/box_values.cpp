// Writing the box's data and query values, and the events that announce
// them to the container.
#include "controls/qelbox/box_control.h"

#include "controls/common/link_calls.h"

#include <vector>

// Arguments come last first, as Invoke takes them; the containers
// connected to the event interface get them in declaration order.
void CVOKACtrl::RaiseEvent(DISPID id, VARIANT* args, UINT count) {
  std::vector<VARIANT> declared(count);
  for (UINT i = 0; i < count; ++i) declared[i] = args[count - 1 - i];
  FireEvent(id, declared.data(), count);
}

// A handler that writes the value again inside its own event gets no
// second event: the counter is raised while the event runs.
void CVOKACtrl::FireChanged(DISPID id, int* nesting) {
  if (*nesting > 0) return;
  ++*nesting;
  FireEvent(id);
  --*nesting;
}

void CVOKACtrl::CopyDisplayOptions() {
  for (CValueHolder* h : {&data_, &query_}) {
    h->SetDigits(state_.digits, state_.scientific);
    h->SetAlignment(state_.alignment);
    h->SetTextWrap(state_.textWrap);
    h->SetStructureOptions(state_.hydrogens, state_.atomNumbers, state_.stdBondLength, state_.scaleType,
                           state_.rxnCenter);
  }
}

// Sets a holder from a written value. Structures: the value is a sketch id
// the caller keeps; the holder gets a copy (passed through adjust). Other
// fields: the value in the field's type, unchanged when it does not convert.
bool CVOKACtrl::StoreValue(CValueHolder* holder, const VARIANT& v, bool data) {
  if (state_.fieldNumber < 0 && EnsureDatabase()) client_->PopDb();
  CopyDisplayOptions();
  if (v.vt == VT_EMPTY) {
    holder->ClearValues();
    return false;
  }
  VARIANT second;
  holder->GetSecondValue(&second);
  bool structure = false;
  if (CValueHolder::IsStructureType(state_.fieldType)) {
    VARIANT id;
    VariantInit(&id);
    if (client_ != nullptr && SUCCEEDED(VariantChangeType(&id, &v, 0, VT_I4)) && id.lVal != 0) {
      VARIANT copy;
      VariantInit(&copy);
      copy.vt = VT_I4;
      copy.lVal = client_->CopySketch(id.lVal);
      if (copy.lVal != 0) {
        if (data) copy.lVal = HighlightAndOrient(copy.lVal);
        else HighlightQuery(copy.lVal);
        holder->SetValues(state_.fieldType, &copy, &second);
        CopyDisplayOptions();
        structure = true;
      }
    }
  } else {
    VARIANT converted;
    VariantInit(&converted);
    if (SUCCEEDED(VariantChangeType(&converted, &v, 0, CValueHolder::ValueType(state_.fieldType))))
      holder->SetValues(state_.fieldType, &converted, &second);
    VariantClear(&converted);
  }
  VariantClear(&second);
  return structure;
}

void CVOKACtrl::SetDataValue(const VARIANT& v) {
  bool structure = StoreValue(&data_, v, true);
  FireChanged(kEventDataChanged, &dataNesting_);
  if (state_.dataOrQuery) ResetView();
  // A stored structure is the bound PackedCT property changing.
  if (state_.dataOrQuery && structure) object_.BoundPropertyChanged(51);
}

void CVOKACtrl::SetQueryValue(const VARIANT& v) {
  StoreValue(&query_, v, false);
  FireChanged(kEventQueryChanged, &queryNesting_);
  if (!state_.dataOrQuery) ResetView();
}

void CVOKACtrl::ResetView() {
  // The scroll bars are checked again at the next paint; the box is drawn
  // again.
  bars_.MarkDirty();
  Redraw();
}

// A new field: nothing of the old one's values stays, and the box is filled
// again at its record without touching linked boxes.
void CVOKACtrl::SetFieldName(const std::string& name) {
  if (name == state_.fieldName) return;
  state_.fieldName = name;
  state_.fieldNumber = -1;
  state_.fieldType = -1;
  query_.ClearValues();
  data_.ClearValues();
  if (state_.cursorIndex > 0) Fill(state_.cursorIndex, false, false, kModeFill, nullptr);
}
