// The box's persisted property set. It is read in sequence, so the order
// and the version conditions below are part of the format.
#include "controls/qelbox/box_control.h"

#include "controls/qelbox/box_ids.h"
#include "platform/dialogs.h"

bool CVOKACtrl::DoPropExchange(CPropExchange* px) {
  if (px == nullptr) return false;
  const bool loading = px->IsLoading();
  State& s = state_;
  // Loading works on a copy: values not read yet keep what the box had.
  State v = s;
  const uint32_t version = loading ? px->GetVersion() : qelbox::kBoxVersion;
  VokaFontDesc defaultFont;
  bool ok = px->ok();
  // The common control properties first, in an order of our own.
  ok = ok && px->Long("BackColor", &v.backColor, static_cast<int32_t>(0x80000005u));
  ok = ok && px->Long("ForeColor", &v.foreColor, static_cast<int32_t>(0x80000008u));
  ok = ok && px->Short("BorderStyle", &v.borderStyle, 0);
  ok = ok && px->String("FieldName", &v.fieldName, "");
  ok = ok && px->Long("ScaleType", &v.scaleType, 0);
  ok = ok && px->Long("Hydrogens", &v.hydrogens, 0);
  ok = ok && px->Long("AtomNumbers", &v.atomNumbers, 0);
  ok = ok && px->Long("RxnCenter", &v.rxnCenter, 0);
  ok = ok && px->Bool("DataOrQuery", &v.dataOrQuery, true);
  if (version <= 0x10004) ok = ok && px->Bool("DataOrQuery", &v.dataOrQuery, true);
  ok = ok && px->Bool("QueryHighlight", &v.queryHighlight, false);
  ok = ok && px->Long("QueryHighlightColor", &v.highlightColor, 255);
  ok = ok && px->Font("TextFont", &v.textFont, defaultFont);
  ok = ok && px->Font("MoleculeFont", &v.moleculeFont, defaultFont);
  ok = ok && px->Long("Alignment", &v.alignment, 0);
  ok = ok && px->Bool("TextWrap", &v.textWrap, true);
  ok = ok && px->Double("StdBondLength", &v.stdBondLength, 0.3);
  ok = ok && px->Bool("EnableDataEdit", &v.enableDataEdit, false);
  ok = ok && px->Bool("EnableQueryEdit", &v.enableQueryEdit, true);
  ok = ok && px->Bool("AutoPaste", &v.autoPaste, true);
  ok = ok && px->String("QueryOperator", &v.queryOperator, "");
  ok = ok && px->String("Name", &v.name, "");
  ok = ok && px->String("SameRecordName", &v.sameRecordName, "");
  ok = ok && px->String("NextRecordName", &v.nextRecordName, "");
  ok = ok && px->String("ParentOfName", &v.parentOfName, "");
  ok = ok && px->String("DBControlName", &v.dbControlName, "");
  ok = ok && px->Bool("EnableDrag", &v.enableDrag, true);
  ok = ok && px->Long("Digits", &v.digits, 2);
  ok = ok && px->Bool("ScientificNotation", &v.scientific, false);
  if (version >= 0x10004) ok = ok && px->Bool("SwapMenu", &v.swapMenus, true);
  if (version >= 0x10006) {
    ok = ok && px->Short("ScrollBarWidth", &v.scrollBarWidth, 17);
    ok = ok && px->Bool("AllowScrollBars", &v.allowScrollBars, false);
  }
  if (version >= 0x10007) ok = ok && px->Long("NavigationButtons", &v.navigationButtons, 0);
  if (version >= 0x1000D) ok = ok && px->Bool("OrientStructureToQuery", &v.orientToQuery, false);
  // A failure of the last two exchanges is ignored.
  if (ok) {
    std::string app = v.applicationName;
    if (px->String("ApplicationName", &app, "")) v.applicationName = app;
    bool defer = v.deferExternalLinking;
    if (px->Bool("DeferExternalLinking", &defer, false)) v.deferExternalLinking = defer;
  }
  if (!loading) return true;
  // What was read before a failure is kept; the rest keeps its values.
  s = v;
  if (!ok) MessageBoxA(0, "QEL Form Box Control:  Error reading properties", kBoxTypeName(), MB_OK);
  if (client_ == nullptr) Connect();
  voka_controls::ClientTraceLine("BOX:  PropExchange\n");
  state_.linkingPending = true;
  LinkAfterLoad();
  // The loaded values through their setters; loading leaves the box as
  // unmodified as it found it.
  const bool modified = modified_;
  SetDataOrQueryFlag(state_.dataOrQuery ? 1 : 0);
  bars_.SetAllowed(state_.allowScrollBars);
  if (state_.navigationButtons >= 0 && state_.navigationButtons <= 10) SetNavigationButtons(state_.navigationButtons);
  modified_ = modified;
  return ok;
}
