// MENU and ACCELERATORS statements. A menu is written in the classic menu
// template layout: a header of two zero words, then the items, each an
// option word, an id word (not for popups) and a UTF-16 text; the last item
// of every level carries MF_END. An accelerator table is a run of 8-byte
// entries (flags, key, id, padding), the last flagged 0x80.
#include <cctype>

#include "devtools/rescomp/script_parser.h"

namespace rescomp {
namespace {

constexpr uint16_t kMfGrayed = 0x0001;
constexpr uint16_t kMfDisabled = 0x0002;
constexpr uint16_t kMfChecked = 0x0008;
constexpr uint16_t kMfPopup = 0x0010;
constexpr uint16_t kMfMenuBarBreak = 0x0020;
constexpr uint16_t kMfMenuBreak = 0x0040;
constexpr uint16_t kMfEnd = 0x0080;
constexpr uint16_t kMfOwnerDraw = 0x0100;
constexpr uint16_t kMfHelp = 0x4000;
constexpr int kMaxMenuDepth = 16;

struct Option {
  const char* word;
  uint16_t flag;
};
const Option kMenuOptions[] = {{"GRAYED", kMfGrayed},
                               {"INACTIVE", kMfDisabled},
                               {"CHECKED", kMfChecked},
                               {"MENUBARBREAK", kMfMenuBarBreak},
                               {"MENUBREAK", kMfMenuBreak},
                               {"OWNERDRAW", kMfOwnerDraw},
                               {"HELP", kMfHelp}};

constexpr uint16_t kFVirtKey = 0x01;
constexpr uint16_t kFNoInvert = 0x02;
constexpr uint16_t kFShift = 0x04;
constexpr uint16_t kFControl = 0x08;
constexpr uint16_t kFAlt = 0x10;
constexpr uint16_t kAccelLast = 0x80;

}  // namespace

// Writes the two header words, then leaves the items and the closing END to MenuItems. The
// resource reaches out_ only after that call has returned.
void ScriptParser::Menu(const ResId& name, const SourcePos& pos) {
  SkipMemoryOptions();
  while (OptionalStatement()) {
  }
  rescomp::Resource r;
  r.type = ResId::Number(kRtMenu);
  r.name = name;
  r.pos = pos;
  Put16(&r.data, 0);
  Put16(&r.data, 0);
  ExpectBegin("MENU");
  MenuItems(&r.data, 0);
  out_->Add(std::move(r));
}

// Reads items up to and including the END of one level.
void ScriptParser::MenuItems(std::vector<uint8_t>* out, int depth) {
  const Token& begin = cur_.Peek();
  // The menu itself is depth 0, so 16 popups may nest inside one another and the seventeenth is
  // refused.
  if (depth > kMaxMenuDepth) Fail(begin, "menus nested too deeply");
  // An offset, not a pointer: the vector may move as items are appended. It is local to this
  // level, so a nested popup's items leave it on the popup.
  size_t last_option_at = 0;
  bool any = false;
  while (!AtEnd()) {
    const Token& t = cur_.Peek();
    // The loop condition watches for the END keyword; running out of script is a different case
    // and must be caught here.
    if (t.kind == TokenKind::End) Fail(t, "missing END of MENU");
    // Reads options with or without a comma before each. When no option word follows, the cursor
    // goes back to mark, which leaves a comma just accepted unread. GRAYED, CHECKED gives 0x0001 |
    // 0x0008 = 0x0009.
    auto options = [&](uint16_t* flags) {
      for (;;) {
        size_t mark = cur_.position();
        cur_.Accept(",");
        bool matched = false;
        for (const Option& o : kMenuOptions) {
          if (cur_.AcceptWord(o.word)) {
            *flags |= o.flag;
            matched = true;
            break;
          }
        }
        if (!matched) {
          cur_.set_position(mark);
          return;
        }
      }
    };
    if (cur_.AcceptWord("MENUITEM")) {
      last_option_at = out->size();
      any = true;
      if (cur_.AcceptWord("SEPARATOR")) {
        // Option word, id and the zero that ends an empty text.
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        continue;
      }
      std::string text = ParseText("the menu item text");
      cur_.Expect(",", "',' after the menu item text");
      uint16_t id = Word("menu item id");
      uint16_t flags = 0;
      options(&flags);
      // The script names the id before the options, but the template stores the option word first.
      Put16(out, flags);
      Put16(out, id);
      PutUtf16String(out, text);
    } else if (cur_.AcceptWord("POPUP")) {
      last_option_at = out->size();
      any = true;
      std::string text = ParseText("the popup text");
      uint16_t flags = kMfPopup;
      options(&flags);
      Put16(out, flags);
      PutUtf16String(out, text);
      ExpectBegin("POPUP");
      // Tested here so that the message can name the popup; the test after the loop serves the
      // top-level menu.
      if (AtEnd()) Fail(cur_.Peek(), "popup \"" + text + "\" has no items");
      // Consumes the popup's own END, so the loop goes on with the item after the popup.
      MenuItems(out, depth + 1);
    } else {
      Fail(t, "expected MENUITEM, POPUP or END, found " +
                  (t.kind == TokenKind::String ? std::string("a string") : "'" + t.text + "'"));
    }
  }
  if (!any) Fail(begin, "menu has no items");
  cur_.Next();
  // Which item is last is known only at END, so its option word is read back low byte first,
  // flagged and stored again: a closing popup's 0x0010 becomes 0x0090.
  uint16_t option =
      static_cast<uint16_t>((*out)[last_option_at] | ((*out)[last_option_at + 1] << 8));
  option |= kMfEnd;
  (*out)[last_option_at] = static_cast<uint8_t>(option);
  (*out)[last_option_at + 1] = static_cast<uint8_t>(option >> 8);
}

void ScriptParser::Accelerators(const ResId& name, const SourcePos& pos) {
  SkipMemoryOptions();
  while (OptionalStatement()) {
  }
  rescomp::Resource r;
  r.type = ResId::Number(kRtAccelerator);
  r.name = name;
  r.pos = pos;
  ExpectBegin("ACCELERATORS");
  while (!AtEnd()) {
    const Token& t = cur_.Peek();
    if (t.kind == TokenKind::End) Fail(t, "missing END of ACCELERATORS");
    uint16_t key = 0;
    bool from_string = false;
    bool control_char = false;
    if (t.kind == TokenKind::String) {
      cur_.Next();
      from_string = true;
      const std::string& s = t.bytes;
      if (s.size() == 2 && s[0] == '^') {
        // toupper needs the unsigned char cast for bytes above 0x7F. ^c and ^C both give 'C' - 'A'
        // + 1 = 3.
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
        if (c < 'A' || c > 'Z') Fail(t, "a control character is ^ and a letter");
        key = static_cast<uint16_t>(c - 'A' + 1);
        control_char = true;
      } else if (s.size() == 1) {
        key = static_cast<unsigned char>(s[0]);
      } else {
        Fail(t, "an accelerator key string holds one character or ^ and a letter");
      }
    } else {
      key = Word("accelerator key");
    }
    cur_.Expect(",", "',' after the accelerator key");
    uint16_t id = Word("accelerator id");
    uint16_t flags = 0;
    // Kept out of flags because an entry without VIRTKEY already means a character key; this only
    // serves the conflict test below.
    bool ascii = false;
    while (cur_.Accept(",")) {
      const Token& o = cur_.Next();
      if (o.IsWord("VIRTKEY")) {
        flags |= kFVirtKey;
      } else if (o.IsWord("ASCII")) {
        ascii = true;
      } else if (o.IsWord("NOINVERT")) {
        flags |= kFNoInvert;
      } else if (o.IsWord("SHIFT")) {
        flags |= kFShift;
      } else if (o.IsWord("CONTROL")) {
        flags |= kFControl;
      } else if (o.IsWord("ALT")) {
        flags |= kFAlt;
      } else {
        Fail(o, "unknown accelerator option " +
                    (o.kind == TokenKind::String ? std::string("(a string)") : "'" + o.text + "'"));
      }
    }
    if (ascii && (flags & kFVirtKey)) Fail(t, "an accelerator is ASCII or VIRTKEY, not both");
    if (!(flags & kFVirtKey) && (flags & (kFShift | kFControl)))
      Fail(t, "SHIFT and CONTROL need VIRTKEY");
    if ((flags & kFVirtKey) && control_char) Fail(t, "a ^ control character cannot be VIRTKEY");
    // Virtual key codes of letters are the capitals' codes, so "a" with VIRTKEY becomes 0x41.
    // Numeric keys are left alone: VK_F1 is 0x70, the code of 'p', and would otherwise turn into
    // 0x50.
    if ((flags & kFVirtKey) && from_string && key >= 'a' && key <= 'z')
      key = static_cast<uint16_t>(key - 'a' + 'A');
    Put16(&r.data, flags);
    Put16(&r.data, key);
    Put16(&r.data, id);
    Put16(&r.data, 0);
  }
  cur_.Next();
  // Must come before the line below, which would index before the start of an empty table.
  if (r.data.empty()) throw CompileError(pos, "accelerator table has no entries");
  // The last entry's flags begin 8 bytes from the end: with two entries, 16 bytes, that is index
  // 8.
  r.data[r.data.size() - 8] |= kAccelLast;
  out_->Add(std::move(r));
}

}  // namespace rescomp
