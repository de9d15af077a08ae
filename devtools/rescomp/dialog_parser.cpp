// DIALOG and DIALOGEX statements, written in the binary dialog template
// layouts: a header (DLGTEMPLATE, or the extended form with its 1, 0xFFFF
// signature), the menu, class and title arrays, the font when the style has
// DS_SETFONT, then one item per control, each starting on a 4-byte
// boundary of the template.
#include <strings.h>

#include "devtools/rescomp/script_parser.h"

namespace rescomp {
namespace {

// Parses one dialog and builds its binary template. Dialog first collects the optional statements
// in local variables, because they may come in any order while the header has a fixed one. It then
// lets DialogControl append each control to a separate buffer, since the header holds the control
// count and that is known only at END. Header and items are joined last, and the finished resource
// goes to out_. The classic and extended layouts differ in field order and widths, so the extended
// flag steers both the parsing and the writing.
constexpr uint32_t kWsChild = 0x40000000;
constexpr uint32_t kWsVisible = 0x10000000;
constexpr uint32_t kWsPopup = 0x80000000;
constexpr uint32_t kWsBorder = 0x00800000;
constexpr uint32_t kWsSysmenu = 0x00080000;
constexpr uint32_t kWsCaption = 0x00C00000;
constexpr uint32_t kWsTabstop = 0x00010000;
constexpr uint32_t kWsGroup = 0x00020000;
constexpr uint32_t kDsSetFont = 0x40;

// The numbers by which a dialog template refers to the built-in window classes instead of by name.
enum Ordinal : uint16_t {
  kButton = 0x80,
  kEdit = 0x81,
  kStatic = 0x82,
  kListBox = 0x83,
  kScrollBar = 0x84,
  kComboBox = 0x85,
};

// What a control keyword stands for. When has_text is false the statement has no text operand and
// starts directly with the control id.
struct ControlKind {
  const char* keyword;
  Ordinal cls;
  uint32_t style;  // besides WS_CHILD | WS_VISIBLE
  bool has_text;
};

constexpr uint32_t kComboKindBits = 0x3;  // simple, drop-down, drop-down list

// DEFPUSHBUTTON, for example, starts from 0x50000000 (child and visible) and becomes 0x50010001.
// CONTROL and ICON are absent because DialogControl parses their different operand lists itself.
const ControlKind kKinds[] = {
    {"LTEXT", kStatic, 0x0 | kWsGroup, true},
    {"RTEXT", kStatic, 0x2 | kWsGroup, true},
    {"CTEXT", kStatic, 0x1 | kWsGroup, true},
    {"PUSHBUTTON", kButton, 0x0 | kWsTabstop, true},
    {"DEFPUSHBUTTON", kButton, 0x1 | kWsTabstop, true},
    {"PUSHBOX", kButton, 0xA | kWsTabstop, true},
    {"CHECKBOX", kButton, 0x2 | kWsTabstop, true},
    {"AUTOCHECKBOX", kButton, 0x3 | kWsTabstop, true},
    {"RADIOBUTTON", kButton, 0x4 | kWsTabstop, true},
    {"AUTORADIOBUTTON", kButton, 0x9 | kWsTabstop, true},
    {"STATE3", kButton, 0x5 | kWsTabstop, true},
    {"AUTO3STATE", kButton, 0x6 | kWsTabstop, true},
    {"GROUPBOX", kButton, 0x7, true},
    {"EDITTEXT", kEdit, 0x0 | kWsBorder | kWsTabstop, false},
    {"LISTBOX", kListBox, 0x1 | kWsBorder, false},
    {"COMBOBOX", kComboBox, 0x1 | kWsTabstop, false},
    {"SCROLLBAR", kScrollBar, 0x0, false},
};

// The comparison ignores case, so "Button" and BUTTON both give 0x80. A name outside the table is
// kept as text, which lets a script use window classes registered by a program.
ResId ClassFromName(const std::string& name) {
  static const struct {
    const char* name;
    Ordinal ord;
  } kClasses[] = {{"button", kButton},   {"edit", kEdit},           {"static", kStatic},
                  {"listbox", kListBox}, {"scrollbar", kScrollBar}, {"combobox", kComboBox}};
  for (const auto& c : kClasses) {
    if (strcasecmp(name.c_str(), c.name) == 0) return ResId::Number(c.ord);
  }
  return ResId::Text(name);
}

}  // namespace

// Expects the name and keyword to be consumed already, and reads from the memory options through
// END. The resource is added only as the last step, so a fault on the way leaves none behind.
void ScriptParser::Dialog(const ResId& name, bool extended, const SourcePos& pos) {
  const char* kw = extended ? "DIALOGEX" : "DIALOG";
  SkipMemoryOptions();
  int16_t x = Short("x");
  cur_.Expect(",", "',' after x");
  int16_t y = Short("y");
  cur_.Expect(",", "',' after y");
  int16_t cx = Short("width");
  cur_.Expect(",", "',' after width");
  int16_t cy = Short("height");
  uint32_t help_id = 0;
  if (cur_.Accept(",")) {
    if (!extended) Fail(cur_.Peek(), "a help id needs DIALOGEX");
    help_id = Dword("help id");
  }

  bool have_style = false;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  bool have_caption = false;
  std::string caption;
  bool have_font = false;
  uint16_t point_size = 0;
  uint16_t weight = 0;
  uint8_t italic = 0;
  // Stays 1 when an extended FONT statement stops after the face name. The classic layout does not
  // write it.
  uint8_t charset = 1;
  std::string face;
  ResId menu = ResId::Number(0);
  bool have_menu = false;
  ResId cls = ResId::Number(0);
  bool have_class = false;

  // A repeated STYLE, CAPTION, MENU or CLASS replaces the earlier value.
  while (!AtBegin()) {
    const Token& t = cur_.Peek();
    if (t.kind == TokenKind::End) Fail(t, std::string("missing BEGIN of ") + kw);
    if (OptionalStatement()) continue;
    if (cur_.AcceptWord("STYLE")) {
      style = Style(0);
      have_style = true;
    } else if (cur_.AcceptWord("EXSTYLE")) {
      ex_style = Style(0);
    } else if (cur_.AcceptWord("CAPTION")) {
      caption = ParseText("the caption text");
      have_caption = true;
    } else if (cur_.AcceptWord("FONT")) {
      point_size = Word("point size");
      cur_.Expect(",", "',' after the point size");
      face = ParseText("the font face name");
      // Weight, italic flag and character set form a group: once the weight is given, the other
      // two are required.
      if (cur_.Accept(",")) {
        if (!extended) Fail(cur_.Peek(), "font weight, italic and charset need DIALOGEX");
        weight = Word("font weight");
        cur_.Expect(",", "',' after the font weight");
        int64_t it = Value("italic flag");
        if (it < 0 || it > 255) Fail(t, "italic flag must be 0..255");
        italic = static_cast<uint8_t>(it);
        cur_.Expect(",", "',' after the italic flag");
        int64_t cs = Value("character set");
        if (cs < 0 || cs > 255) Fail(t, "character set must be 0..255");
        charset = static_cast<uint8_t>(cs);
      }
      have_font = true;
    } else if (cur_.AcceptWord("MENU")) {
      menu = ParseResId("menu name");
      have_menu = true;
    } else if (cur_.AcceptWord("CLASS")) {
      cls = ParseResId("class name");
      have_class = true;
    } else {
      Fail(t, std::string("unknown ") + kw + " statement " +
                  (t.kind == TokenKind::String ? "(a string)" : "'" + t.text + "'"));
    }
  }
  cur_.Next();

  // The default applies only without a STYLE statement, so an explicit style of 0 is kept. CAPTION
  // and FONT add their bits in either case: the default 0x80880000 becomes 0x80C80000 with a
  // caption and 0x80C80040 with a font as well.
  if (!have_style) style = kWsPopup | kWsBorder | kWsSysmenu;
  if (have_caption) style |= kWsCaption;
  if (have_font) style |= kDsSetFont;
  // DS_SETFONT tells the reader of the template that font fields follow the title. With the bit
  // set and no fields, the bytes after the title would be taken for a font.
  if ((style & kDsSetFont) && !have_font)
    throw CompileError(pos, std::string(kw) + " style has DS_SETFONT but no FONT statement");

  std::vector<uint8_t> items;
  int count = 0;
  while (!AtEnd()) {
    if (cur_.Peek().kind == TokenKind::End) Fail(cur_.Peek(), std::string("missing END of ") + kw);
    DialogControl(extended, &items);
    ++count;
    // The header stores the count in 16 bits, where 65536 would wrap to 0.
    if (count > 65535) Fail(cur_.Peek(), "too many controls");
  }
  cur_.Next();

  rescomp::Resource r;
  r.type = ResId::Number(kRtDialog);
  r.name = name;
  r.pos = pos;
  std::vector<uint8_t>& b = r.data;
  // The two style fields swap places between the layouts: the extended one puts the extended style
  // first, the classic one the plain style. DialogControl follows the same order for its items.
  if (extended) {
    Put16(&b, 1);
    Put16(&b, 0xFFFF);
    Put32(&b, help_id);
    Put32(&b, ex_style);
    Put32(&b, style);
  } else {
    Put32(&b, style);
    Put32(&b, ex_style);
  }
  Put16(&b, static_cast<uint16_t>(count));
  Put16(&b, static_cast<uint16_t>(x));
  Put16(&b, static_cast<uint16_t>(y));
  Put16(&b, static_cast<uint16_t>(cx));
  Put16(&b, static_cast<uint16_t>(cy));
  // A missing menu is a lone zero word, which is not the same as a menu numbered 0; hence the
  // separate flag. The class below works the same way.
  if (have_menu) {
    PutNameOrOrdinal(&b, menu);
  } else {
    Put16(&b, 0);
  }
  if (have_class) {
    PutNameOrOrdinal(&b, cls);
  } else {
    Put16(&b, 0);
  }
  PutUtf16String(&b, caption);
  if (style & kDsSetFont) {
    Put16(&b, point_size);
    if (extended) {
      Put16(&b, weight);
      Put8(&b, italic);
      Put8(&b, charset);
    }
    PutUtf16String(&b, face);
  }
  // Items were laid out from offset 0; both offsets are multiples of four
  // after padding, so their alignment holds in the template.
  PadTo(&b, 4);
  b.insert(b.end(), items.begin(), items.end());
  out_->Add(std::move(r));
}

// Parses one control statement with its optional creation data, and only then appends the item.
// Padding goes in front of an item, so the buffer may end unaligned after the last one.
void ScriptParser::DialogControl(bool extended, std::vector<uint8_t>* items) {
  const Token& kw = cur_.Next();
  if (kw.kind != TokenKind::Ident)
    Fail(kw, "expected a control, found " +
                 (kw.kind == TokenKind::String ? std::string("a string") : "'" + kw.text + "'"));

  ResId cls;
  ResId text = ResId::Text("");
  // Starts true so that kinds without a text operand, such as EDITTEXT, get an empty title.
  bool text_is_empty = true;
  uint32_t style = kWsChild | kWsVisible;
  uint32_t ex_style = 0;
  uint32_t help_id = 0;
  int64_t id = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;

  // A string becomes the title and a number a resource ordinal. An unquoted name is accepted only
  // for ICON.
  auto read_text = [&](bool allow_bare_name) {
    const Token& t = cur_.Peek();
    if (t.kind == TokenKind::String) {
      text = ResId::Text(ParseText("control text"));
      text_is_empty = text.text.empty();
    } else if (allow_bare_name && t.kind == TokenKind::Ident) {
      cur_.Next();
      text = ResId::Text(t.text);
      text_is_empty = false;
    } else {
      text = ResId::Number(Word("control text or resource id"));
      text_is_empty = false;
    }
  };
  // The range spans both the signed and the unsigned reading of the stored field. An id of -1
  // therefore passes and is stored as 0xFFFF in the classic layout and 0xFFFFFFFF in the extended
  // one.
  auto read_id = [&]() {
    const Token& t = cur_.Peek();
    id = Value("control id");
    int64_t lo = extended ? -2147483648ll : -32768;
    int64_t hi = extended ? 4294967295ll : 65535;
    if (id < lo || id > hi) Fail(t, "control id " + std::to_string(id) + " does not fit");
  };
  // With size_optional, used by ICON, the statement may end after y, and width and height stay 0.
  // A comma after y always introduces the width, so an icon's style can be given only after a
  // size.
  auto read_rect = [&](bool size_optional) {
    x = Short("x");
    cur_.Expect(",", "',' after x");
    y = Short("y");
    if (size_optional && !cur_.Peek().IsPunct(",")) return;
    cur_.Expect(",", "',' after y");
    cx = Short("width");
    cur_.Expect(",", "',' after width");
    cy = Short("height");
  };
  // The operands are positional: a help id can be written only after an extended style.
  auto read_tail = [&]() {
    if (cur_.Accept(",")) {
      ex_style = Style(0);
      if (cur_.Accept(",")) {
        if (!extended) Fail(cur_.Peek(), "a control help id needs DIALOGEX");
        help_id = Dword("help id");
      }
    }
  };

  if (kw.IsWord("CONTROL")) {
    read_text(false);
    cur_.Expect(",", "',' after the control text");
    read_id();
    cur_.Expect(",", "',' after the control id");
    const Token& c = cur_.Peek();
    if (c.kind == TokenKind::String) {
      cls = ClassFromName(ParseText("class name"));
    } else if (c.kind == TokenKind::Ident) {
      cur_.Next();
      cls = ClassFromName(c.text);
    } else {
      cls = ResId::Number(Word("class ordinal"));
    }
    cur_.Expect(",", "',' after the class");
    // Unlike in the keyword forms, the style is required, stands before the rectangle and gets no
    // class-specific defaults such as a tab stop or border.
    style = Style(kWsChild | kWsVisible);
    cur_.Expect(",", "',' after the style");
    read_rect(false);
    read_tail();
  } else if (kw.IsWord("ICON")) {
    cls = ResId::Number(kStatic);
    read_text(true);
    cur_.Expect(",", "',' after the icon name");
    read_id();
    cur_.Expect(",", "',' after the control id");
    read_rect(true);
    style |= 0x3;  // SS_ICON
    if (cur_.Accept(",")) {
      style = Style(style);
      read_tail();
    }
  } else {
    const ControlKind* kind = nullptr;
    for (const ControlKind& k : kKinds) {
      if (kw.IsWord(k.keyword)) kind = &k;
    }
    if (!kind) Fail(kw, "unknown control '" + kw.text + "'");
    cls = ResId::Number(kind->cls);
    style |= kind->style;
    if (kind->has_text) {
      read_text(false);
      cur_.Expect(",", "',' after the control text");
    }
    read_id();
    cur_.Expect(",", "',' after the control id");
    read_rect(false);
    if (cur_.Accept(",")) {
      if (kind->cls == kComboBox) {
        // A combo box's kind is one value in the two low bits, not two
        // flags: a kind written replaces the default simple one instead of
        // adding to it (simple plus drop-down would read as a drop-down
        // list without a field).
        style = Style(style & ~kComboKindBits);
        // If the written style names no kind, as with a scroll bar flag alone, the two bits are
        // still 0 and the default simple kind is put back.
        if ((style & kComboKindBits) == 0) style |= kind->style & kComboKindBits;
      } else {
        style = Style(style);
      }
      read_tail();
    }
  }

  std::vector<uint8_t> data;
  // The dialog's own BEGIN is already consumed, so one found here can only open this control's
  // creation data.
  if (AtBegin()) {
    cur_.Next();
    DataList(&data);
    cur_.Next();
    // The classic count word includes its own two bytes, and 65533 + 2 = 65535 is the most it can
    // hold. The extended layout shares the limit.
    if (data.size() > 65533) Fail(kw, "creation data too long");
  }

  // A classic EDITTEXT without creation data takes 18 fixed bytes, 4 for the class, 2 for the
  // title and 2 for the count. The item after these 26 bytes needs two bytes of padding.
  PadTo(items, 4);
  if (extended) {
    Put32(items, help_id);
    Put32(items, ex_style);
    Put32(items, style);
  } else {
    Put32(items, style);
    Put32(items, ex_style);
  }
  Put16(items, static_cast<uint16_t>(x));
  Put16(items, static_cast<uint16_t>(y));
  Put16(items, static_cast<uint16_t>(cx));
  Put16(items, static_cast<uint16_t>(cy));
  // The field widths match the ranges checked in read_id, so neither cast loses part of an
  // accepted id.
  if (extended) {
    Put32(items, static_cast<uint32_t>(id));
  } else {
    Put16(items, static_cast<uint16_t>(id));
  }
  PutNameOrOrdinal(items, cls);
  if (text_is_empty) {
    Put16(items, 0);
  } else {
    PutNameOrOrdinal(items, text);
  }
  // The count word of the creation data: in the extended layout the number
  // of data bytes; in the classic layout the size including the word itself.
  if (data.empty()) {
    Put16(items, 0);
  } else {
    // Three data bytes are counted as 3 in the extended layout and 5 in the classic one. Without
    // data the word is 0 in both, not 2.
    Put16(items, static_cast<uint16_t>(extended ? data.size() : data.size() + 2));
    items->insert(items->end(), data.begin(), data.end());
  }
}

}  // namespace rescomp
