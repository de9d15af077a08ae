/*
 * Builds a dialog template byte by byte in the layout of a Win32 DLGTEMPLATE and registers it as a
 * resource of the program. The constructor appends the header, caption and font to one buffer,
 * then a record for each control, and registers the finished bytes; the destructor takes the
 * registration back. The helpers append at the buffer's end, so the order of the calls is the
 * layout.
 */
#include "core/dialogs/tests/dialog_test_templates.h"

#include "platform/charset.h"

namespace {

// Low byte first: 0x1234 is stored as 34 12.
void Put16(std::vector<unsigned char>* b, uint16_t v) {
  b->push_back(static_cast<unsigned char>(v & 0xFF));
  b->push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>* b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v & 0xFFFF));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
// Texts are written in the process code page, stored as UTF-16 as a
// resource compiler stores them.
void PutText(std::vector<unsigned char>* b, const char* text) {
  for (char16_t c : VokaToUtf16(text, CP_ACP)) Put16(b, static_cast<uint16_t>(c));
  Put16(b, 0);
}
// Pads with zeros to the next multiple of four, as each control record must start there: 30 bytes
// become 32, and 32 stay 32.
void Align(std::vector<unsigned char>* b) {
  while (b->size() % 4 != 0) b->push_back(0);
}

}  // namespace

TestDialogResource::TestDialogResource(uint16_t id, const char* caption,
                                       const std::vector<TestControl>& controls, int16_t cx,
                                       int16_t cy, uint32_t style) {
  uint32_t dialog_style = style != 0 ? style : (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
  // Set even when the caller gives a style, because the font size and face are written below in
  // any case; without the bit a reader would take them for the first control.
  dialog_style |= DS_SETFONT;
  Put32(&bytes_, dialog_style);
  Put32(&bytes_, 0);
  Put16(&bytes_, static_cast<uint16_t>(controls.size()));
  Put16(&bytes_, 0);
  Put16(&bytes_, 0);
  Put16(&bytes_, static_cast<uint16_t>(cx));
  Put16(&bytes_, static_cast<uint16_t>(cy));
  Put16(&bytes_, 0);  // no menu
  Put16(&bytes_, 0);  // default class
  PutText(&bytes_, caption);
  Put16(&bytes_, 8);
  PutText(&bytes_, "MS Sans Serif");
  for (const TestControl& c : controls) {
    Align(&bytes_);
    Put32(&bytes_, c.style | WS_CHILD | WS_VISIBLE);
    Put32(&bytes_, 0);
    Put16(&bytes_, static_cast<uint16_t>(c.x));
    Put16(&bytes_, static_cast<uint16_t>(c.y));
    Put16(&bytes_, static_cast<uint16_t>(c.cx));
    Put16(&bytes_, static_cast<uint16_t>(c.cy));
    Put16(&bytes_, static_cast<uint16_t>(c.id));
    PutText(&bytes_, c.cls);
    PutText(&bytes_, c.text);
    // The classic layout counts the size word in the creation data's size.
    Put16(&bytes_, static_cast<uint16_t>(c.data.empty() ? 0 : c.data.size() + 2));
    // Three bytes of data are preceded by a size of 5, no data by a size of 0.
    bytes_.insert(bytes_.end(), c.data.begin(), c.data.end());
  }
  // The entry keeps a pointer into bytes_, so it is filled after the last append; a later one
  // could move the buffer.
  entry_ = VokaResourceEntry{nullptr, 5, nullptr, id, bytes_.data(),
                             static_cast<uint32_t>(bytes_.size())};
  VokaRegisterResources("", &entry_, 1);
}

// Runs before the members are destroyed, so the entry is withdrawn while its bytes still exist.
TestDialogResource::~TestDialogResource() { VokaUnregisterResources(&entry_); }
