// Writing a classic dialog template.
#include "platform/dialog_builder.h"

#include <cstring>
#include <strings.h>

// Bytes are laid down in the order a classic template is read: two style words of 32 bits, count,
// rectangle, menu, class, caption, font. DS_SETFONT is forced on because the point size and face
// name always follow the caption; without the flag a reader would take them for the first item.
VokaDialogBuilder::VokaDialogBuilder(const char* caption, int x, int y, int cx, int cy, DWORD style) {
  Dword(style | DS_SETFONT);
  Dword(0);
  Word(0);  // the item count, filled in as items come
  Word(static_cast<WORD>(x));
  Word(static_cast<WORD>(y));
  Word(static_cast<WORD>(cx));
  Word(static_cast<WORD>(cy));
  Word(0);  // no menu
  Word(0);  // the standard dialog class
  Text(caption);
  Word(8);
  Text("MS Sans Serif");
}

// Low byte first whatever the host's order: 0x1234 is stored as 34 12. Dword builds on this by
// writing its low half first.
void VokaDialogBuilder::Word(WORD w) {
  bytes_.push_back(static_cast<uint8_t>(w & 0xFF));
  bytes_.push_back(static_cast<uint8_t>(w >> 8));
}

void VokaDialogBuilder::Dword(DWORD d) {
  Word(static_cast<WORD>(d & 0xFFFF));
  Word(static_cast<WORD>(d >> 16));
}

// Texts are 16-bit characters; the dialogs' texts are plain ASCII.
void VokaDialogBuilder::Text(const char* s) {
  // Reading through unsigned char keeps a byte above 0x7F from being sign-extended. A null pointer
  // writes just the terminator, like an empty text.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); p != nullptr && *p != 0; ++p) Word(*p);
  Word(0);
}

// Items start on a 4-byte boundary counted from the start of the template, so 30 bytes are padded
// to 32.
void VokaDialogBuilder::Align() {
  while (bytes_.size() % 4 != 0) bytes_.push_back(0);
}

VokaDialogBuilder& VokaDialogBuilder::Item(const char* cls, const char* text, int id, int x, int y, int cx, int cy,
                                           DWORD style) {
  Align();
  Dword(style | WS_CHILD | WS_VISIBLE);
  Dword(0);
  Word(static_cast<WORD>(x));
  Word(static_cast<WORD>(y));
  Word(static_cast<WORD>(cx));
  Word(static_cast<WORD>(cy));
  Word(static_cast<WORD>(id));
  static const struct {
    const char* name;
    WORD atom;
  } kAtoms[] = {{"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84},
                {"COMBOBOX", 0x85}};
  WORD atom = 0;
  for (const auto& a : kAtoms)
    if (strcasecmp(a.name, cls) == 0) atom = a.atom;
  if (atom != 0) {
    // 0xFFFF announces a class number in place of a name; other classes are spelled out.
    Word(0xFFFF);
    Word(atom);
  } else {
    Text(cls);
  }
  Text(text);
  Word(0);  // no creation data
  ++count_;
  // The count sits after the two leading 32-bit fields, at bytes 8 and 9, so it is patched there
  // and the template is complete after each item.
  bytes_[8] = static_cast<uint8_t>(count_ & 0xFF);
  bytes_[9] = static_cast<uint8_t>(count_ >> 8);
  return *this;
}

VokaDialogBuilder& VokaDialogBuilder::Static(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("STATIC", text, id, x, y, cx, cy, style);
}
VokaDialogBuilder& VokaDialogBuilder::Edit(int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("EDIT", "", id, x, y, cx, cy, style);
}
VokaDialogBuilder& VokaDialogBuilder::Button(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("BUTTON", text, id, x, y, cx, cy, style);
}
VokaDialogBuilder& VokaDialogBuilder::Combo(int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("COMBOBOX", "", id, x, y, cx, cy, style);
}
