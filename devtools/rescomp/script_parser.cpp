/*
 * Reads the preprocessed tokens from front to back and turns each statement into resources or
 * strings in a ResourceSet. Run reads a name, and Resource picks the method for the type word that
 * follows, with RawData taking types of the script's own. The value readers check the range before
 * they narrow a number, and a failed check throws a CompileError at the token concerned. The
 * methods share one cursor, so each must leave it just past what it has read.
 */
#include "devtools/rescomp/script_parser.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "devtools/rescomp/image_files.h"
#include "devtools/rescomp/predefined_names.h"
#include "devtools/rescomp/text_encoding.h"

namespace rescomp {

// cur_ is built from the member tokens_, so the class has to declare tokens_ before it. out and
// files_read are written to during Run and must live that long.
ScriptParser::ScriptParser(const std::vector<Token>& tokens, std::string script_dir,
                           ResourceSet* out, std::vector<std::string>* files_read)
    : tokens_(tokens),
      cur_(tokens_),
      script_dir_(std::move(script_dir)),
      out_(out),
      files_read_(files_read) {}

void ScriptParser::Fail(const Token& at, const std::string& message) const {
  throw CompileError(at.pos, message);
}

namespace {

std::string Describe(const Token& t) {
  switch (t.kind) {
    case TokenKind::End:
      return "end of file";
    case TokenKind::String:
      return "a string";
    default:
      return "'" + t.text + "'";
  }
}

}  // namespace

// Macros are replaced before the parser sees a token, so a name that gets here is either
// predefined or a mistake.
int64_t ScriptParser::ResolveName(const Token& t) const {
  int64_t v = 0;
  if (LookupPredefinedName(t.text, &v)) return v;
  throw CompileError(t.pos, "unknown name '" + t.text + "' (not #defined)");
}

NameResolver ScriptParser::Resolver() const {
  return [this](const Token& t) { return ResolveName(t); };
}

int64_t ScriptParser::Value(const char* what) {
  const Token& t = cur_.Peek();
  if (!StartsExpression(t)) Fail(t, std::string("expected ") + what + ", found " + Describe(t));
  return ParseExpression(&cur_, Resolver()).value;
}

// Takes signed and unsigned spellings alike: -1 is stored as 0xFFFF, and 65536 is refused. Short,
// by contrast, keeps the sign and so stops at 32767.
uint16_t ScriptParser::Word(const char* what) {
  const Token& t = cur_.Peek();
  int64_t v = Value(what);
  if (v < -32768 || v > 65535)
    Fail(t, std::string(what) + " " + std::to_string(v) + " does not fit in 16 bits");
  return static_cast<uint16_t>(v);
}

int16_t ScriptParser::Short(const char* what) {
  const Token& t = cur_.Peek();
  int64_t v = Value(what);
  if (v < -32768 || v > 32767)
    Fail(t, std::string(what) + " " + std::to_string(v) + " is outside -32768..32767");
  return static_cast<int16_t>(v);
}

uint32_t ScriptParser::Dword(const char* what) {
  const Token& t = cur_.Peek();
  int64_t v = Value(what);
  if (v < -2147483648ll || v > 4294967295ll)
    Fail(t, std::string(what) + " does not fit in 32 bits");
  return static_cast<uint32_t>(v);
}

// Applies the terms to base from left to right, NOT clearing bits and the others setting them:
// base 0x50000000 with NOT 0x10000000 | 0x00800000 gives 0x40800000. Each '|' has to be left to
// this loop, since a NOT may follow it.
uint32_t ScriptParser::Style(uint32_t base) {
  uint32_t v = base;
  do {
    bool negate = cur_.AcceptWord("NOT");
    const Token& t = cur_.Peek();
    if (!StartsExpression(t)) Fail(t, "expected a style, found " + Describe(t));
    int64_t x = ParseExpression(&cur_, Resolver(), true).value;
    if (x < -2147483648ll || x > 4294967295ll) Fail(t, "style does not fit in 32 bits");
    uint32_t bits = static_cast<uint32_t>(x);
    v = negate ? (v & ~bits) : (v | bits);
  } while (cur_.Accept("|"));
  return v;
}

// Accepts a number, a string or a bare word. "#12" is the number 12, while "#12a" stays a text. A
// word that is neither a macro nor predefined becomes a text name, so a misspelt id is not
// reported here.
ResId ScriptParser::ParseResId(const char* what) {
  const Token& t = cur_.Peek();
  if (t.kind == TokenKind::String) {
    cur_.Next();
    if (t.bytes.empty()) Fail(t, std::string(what) + " is an empty string");
    if (t.bytes[0] == '#' && t.bytes.size() > 1 &&
        t.bytes.find_first_not_of("0123456789", 1) == std::string::npos) {
      long n = std::strtol(t.bytes.c_str() + 1, nullptr, 10);
      if (n > 65535) Fail(t, std::string(what) + " " + t.bytes + " does not fit in 16 bits");
      return ResId::Number(static_cast<uint16_t>(n));
    }
    return ResId::Text(t.bytes);
  }
  if (t.kind == TokenKind::Ident) {
    int64_t v = 0;
    if (!LookupPredefinedName(t.text, &v)) {
      cur_.Next();
      return ResId::Text(t.text);
    }
  }
  int64_t v = Value(what);
  if (v < 0 || v > 65535)
    Fail(t, std::string(what) + " " + std::to_string(v) + " is outside 0..65535");
  return ResId::Number(static_cast<uint16_t>(v));
}

// Adjacent strings are joined, so "ab" "cd" reads as abcd.
std::string ScriptParser::ParseText(const char* what) {
  const Token& t = cur_.Peek();
  if (t.kind != TokenKind::String)
    Fail(t, std::string("expected ") + what + ", found " + Describe(t));
  std::string s;
  while (cur_.Peek().kind == TokenKind::String) s += cur_.Next().bytes;
  return s;
}

// String tokens hold code page 1252, so the name goes back to UTF-8 for the file system. The path
// is recorded before the file is opened, so one that cannot be read is listed too.
std::string ScriptParser::FilePath(const Token& t) const {
  std::string name = Cp1252ToUtf8(t.bytes);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (name.empty()) Fail(t, "empty file name");
  std::string path = name[0] == '/' ? name : script_dir_ + "/" + name;
  files_read_->push_back(path);
  return path;
}

bool ScriptParser::AtBegin() const {
  return cur_.Peek().IsWord("BEGIN") || cur_.Peek().IsPunct("{");
}

bool ScriptParser::AtEnd() const { return cur_.Peek().IsWord("END") || cur_.Peek().IsPunct("}"); }

void ScriptParser::ExpectBegin(const char* statement) {
  if (!AtBegin())
    Fail(cur_.Peek(),
         std::string("expected BEGIN of ") + statement + ", found " + Describe(cur_.Peek()));
  cur_.Next();
}

void ScriptParser::SkipMemoryOptions() {
  static const char* kOptions[] = {"DISCARDABLE", "MOVEABLE",   "FIXED",  "PURE",     "IMPURE",
                                   "PRELOAD",     "LOADONCALL", "SHARED", "NONSHARED"};
  // The words may come in any order, so the list is gone through until a pass finds nothing: with
  // PURE DISCARDABLE the first pass takes only PURE.
  for (;;) {
    bool any = false;
    for (const char* o : kOptions) {
      if (cur_.AcceptWord(o)) any = true;
    }
    if (!any) return;
  }
}

// The values must be well formed but are then dropped. The result tells callers that a statement
// was consumed and another may follow.
bool ScriptParser::OptionalStatement() {
  if (cur_.AcceptWord("LANGUAGE")) {
    Value("language");
    cur_.Expect(",", "',' between language and sublanguage");
    Value("sublanguage");
    return true;
  }
  if (cur_.AcceptWord("CHARACTERISTICS") || cur_.AcceptWord("VERSION")) {
    Value("number");
    return true;
  }
  return false;
}

void ScriptParser::Run() {
  while (!cur_.AtEnd()) {
    const Token& t = cur_.Peek();
    // Statements without a name in front are tried before ParseResId, which would take their first
    // word for a resource name.
    if (t.IsWord("STRINGTABLE")) {
      cur_.Next();
      StringTable();
      continue;
    }
    if (OptionalStatement()) continue;
    SourcePos pos = t.pos;
    ResId name = ParseResId("resource name");
    Resource(name, pos);
  }
}

void ScriptParser::StringTable() {
  SkipMemoryOptions();
  while (OptionalStatement()) {
  }
  ExpectBegin("STRINGTABLE");
  while (!AtEnd()) {
    const Token& at = cur_.Peek();
    if (at.kind == TokenKind::End) Fail(at, "missing END of STRINGTABLE");
    int64_t id = Value("string id");
    if (id < 0 || id > 65535) Fail(at, "string id " + std::to_string(id) + " is outside 0..65535");
    cur_.Accept(",");
    std::string text = ParseText("the string's text");
    // ResourceSet::Finish stores the length in 16 bits, so a longer text would get a wrong count.
    if (text.size() > 65535) Fail(at, "string " + std::to_string(id) + " is too long");
    out_->AddString(static_cast<uint16_t>(id), text, at.pos);
  }
  cur_.Next();
}

void ScriptParser::Resource(const ResId& name, const SourcePos& pos) {
  const Token& t = cur_.Peek();
  if (t.kind == TokenKind::Ident) {
    static const char* kUnsupported[] = {"MENUEX",  "VERSIONINFO", "MESSAGETABLE", "FONT",
                                         "FONTDIR", "HTML",        "TEXTINCLUDE",  "DLGINIT",
                                         "TOOLBAR", "STRINGTABLE"};
    // Caught by name because other words fall through to ParseResId below, and the resource would
    // be stored as raw data under a type of that name.
    for (const char* u : kUnsupported) {
      if (t.IsWord(u)) Fail(t, std::string("resource statement ") + u + " is not supported");
    }
    if (t.IsWord("RCDATA")) {
      cur_.Next();
      RawData(ResId::Number(kRtRcdata), name, pos);
      return;
    }
    if (t.IsWord("DIALOG") || t.IsWord("DIALOGEX")) {
      cur_.Next();
      Dialog(name, t.IsWord("DIALOGEX"), pos);
      return;
    }
    if (t.IsWord("MENU")) {
      cur_.Next();
      Menu(name, pos);
      return;
    }
    if (t.IsWord("ACCELERATORS")) {
      cur_.Next();
      Accelerators(name, pos);
      return;
    }
    if (t.IsWord("BITMAP")) {
      cur_.Next();
      Bitmap(name, pos);
      return;
    }
    if (t.IsWord("ICON") || t.IsWord("CURSOR")) {
      cur_.Next();
      IconGroup(name, t.IsWord("CURSOR"), pos);
      return;
    }
    if (t.IsWord("BEGIN") || t.IsWord("END"))
      Fail(t, "expected a resource type, found " + Describe(t));
  }
  if (t.kind != TokenKind::Ident && t.kind != TokenKind::String && t.kind != TokenKind::Number)
    Fail(t, "expected a resource type after " + name.Describe() + ", found " + Describe(t));
  ResId type = ParseResId("resource type");
  // ResourceSet::Finish appends its string blocks without the duplicate check in Add, so a string
  // resource must not come in this way.
  if (type.is_number &&
      (type.number == kRtString || type.number == kRtGroupIcon || type.number == kRtGroupCursor)) {
    Fail(t, "resource type " + std::to_string(type.number) +
                " is written by STRINGTABLE, ICON or CURSOR statements");
  }
  RawData(type, name, pos);
}

void ScriptParser::RawData(const ResId& type, const ResId& name, const SourcePos& pos) {
  SkipMemoryOptions();
  while (OptionalStatement()) {
  }
  // Qualified because inside the class the plain name Resource means the method.
  rescomp::Resource r;
  r.type = type;
  r.name = name;
  r.pos = pos;
  const Token& t = cur_.Peek();
  if (t.kind == TokenKind::String) {
    cur_.Next();
    r.data = ReadWholeFile(FilePath(t), t.pos);
  } else {
    ExpectBegin("the data");
    DataList(&r.data);
    cur_.Next();
  }
  out_->Add(std::move(r));
}

// Appends items up to END, which is left for the caller. A width word holds until the next one,
// commas are optional, and nothing is aligned or terminated: BYTE 1, 2 WORD 3 "ab" gives 01 02 03
// 00 61 62.
void ScriptParser::DataList(std::vector<uint8_t>* out) {
  enum class Mode { Byte, Word, Dword, Float, Double } mode = Mode::Word;
  while (!AtEnd()) {
    const Token& t = cur_.Peek();
    if (t.kind == TokenKind::End) Fail(t, "missing END of the data");
    if (cur_.AcceptWord("BYTE")) {
      mode = Mode::Byte;
    } else if (cur_.AcceptWord("WORD")) {
      mode = Mode::Word;
    } else if (cur_.AcceptWord("DWORD")) {
      mode = Mode::Dword;
    } else if (cur_.AcceptWord("FLOAT")) {
      mode = Mode::Float;
    } else if (cur_.AcceptWord("DOUBLE")) {
      mode = Mode::Double;
    } else if (cur_.AcceptWord("PADDED")) {
      cur_.Expect("(", "'(' after PADDED");
      int64_t width = Value("field width");
      if (width < 1 || width > 65535) Fail(t, "PADDED width must be 1..65535");
      cur_.Expect(",", "',' after the field width");
      const Token& s = cur_.Peek();
      std::string text = ParseText("a string");
      if (static_cast<int64_t>(text.size()) > width)
        Fail(s, "text of " + std::to_string(text.size()) + " bytes does not fit in a field of " +
                    std::to_string(width));
      cur_.Expect(")", "')' after PADDED text");
      out->insert(out->end(), text.begin(), text.end());
      // PADDED(5, "abc") writes three bytes and two zeros; a text that fills the field gets no
      // zero at all.
      out->insert(out->end(), static_cast<size_t>(width) - text.size(), 0);
    } else if (t.kind == TokenKind::String) {
      cur_.Next();
      if (t.wide) {
        for (uint16_t u : Cp1252ToUtf16(t.bytes)) Put16(out, u);
      } else {
        out->insert(out->end(), t.bytes.begin(), t.bytes.end());
      }
    } else if (mode == Mode::Float || mode == Mode::Double) {
      // The tokenizer makes the minus a token of its own, and one number is read here, not an
      // expression. Integer tokens carry real as well, so FLOAT 1 works.
      bool negative = cur_.Accept("-");
      const Token& n = cur_.Next();
      if (n.kind != TokenKind::Float && n.kind != TokenKind::Number)
        Fail(n, "expected a number, found " + Describe(n));
      double v = negative ? -n.real : n.real;
      uint64_t bits = 0;
      if (mode == Mode::Float) {
        float f = static_cast<float>(v);
        if (std::isinf(f)) Fail(n, "number out of range for FLOAT");
        uint32_t b32 = 0;
        std::memcpy(&b32, &f, 4);
        Put32(out, b32);
      } else {
        std::memcpy(&bits, &v, 8);
        // Low half first: 1.0 is 0x3FF0000000000000 and is stored as 00 00 00 00 00 00 F0 3F.
        Put32(out, static_cast<uint32_t>(bits));
        Put32(out, static_cast<uint32_t>(bits >> 32));
      }
    } else {
      if (t.kind == TokenKind::Float)
        Fail(t, "a fractional number needs FLOAT or DOUBLE before it");
      if (!StartsExpression(t)) Fail(t, "expected data, found " + Describe(t));
      ExprValue v = ParseExpression(&cur_, Resolver());
      // An L suffix widens this value alone: after BYTE, 5L takes four bytes and the next plain
      // number one again.
      Mode m = v.is_long ? Mode::Dword : mode;
      int64_t lo = m == Mode::Byte ? -128 : m == Mode::Word ? -32768 : -2147483648ll;
      int64_t hi = m == Mode::Byte ? 255 : m == Mode::Word ? 65535 : 4294967295ll;
      const char* width = m == Mode::Byte ? "BYTE" : m == Mode::Word ? "WORD" : "DWORD";
      if (v.value < lo || v.value > hi)
        Fail(t, std::to_string(v.value) + " does not fit in a " + width);
      if (m == Mode::Byte) {
        Put8(out, static_cast<uint8_t>(v.value));
      } else if (m == Mode::Word) {
        Put16(out, static_cast<uint16_t>(v.value));
      } else {
        Put32(out, static_cast<uint32_t>(v.value));
      }
    }
    cur_.Accept(",");
  }
}

void ScriptParser::Bitmap(const ResId& name, const SourcePos& pos) {
  SkipMemoryOptions();
  const Token& t = cur_.Peek();
  rescomp::Resource r;
  r.type = ResId::Number(kRtBitmap);
  r.name = name;
  r.pos = pos;
  if (AtBegin()) {
    // The device-independent bitmap written out: header, colours, bits.
    cur_.Next();
    DataList(&r.data);
    cur_.Next();
    // Checked before the header size is read from the first four bytes. That little-endian value
    // must be 12 or at least 40, and no more than the data holds.
    if (r.data.size() < 12) Fail(t, "an inline BITMAP needs at least a bitmap header");
    uint32_t header =
        r.data[0] | (r.data[1] << 8) | (r.data[2] << 16) | (static_cast<uint32_t>(r.data[3]) << 24);
    if ((header != 12 && header < 40) || header > r.data.size())
      Fail(t, "an inline BITMAP starts with its header size (12, or 40 and more)");
  } else {
    if (t.kind != TokenKind::String)
      Fail(t, "BITMAP needs a file name in quotes or BEGIN and the bitmap's bytes");
    cur_.Next();
    r.data = ReadBitmapFile(FilePath(t), t.pos);
  }
  out_->Add(std::move(r));
}

// Makes one resource per image and a group that lists them. The group has a 6-byte head (zero,
// kind, count) and 14 bytes per image, so three images give 6 + 3 * 14 = 48 bytes.
void ScriptParser::IconGroup(const ResId& name, bool cursor, const SourcePos& pos) {
  SkipMemoryOptions();
  const Token& t = cur_.Peek();
  if (t.kind != TokenKind::String)
    Fail(t, std::string(cursor ? "CURSOR" : "ICON") + " needs a file name in quotes");
  cur_.Next();
  std::vector<IconImage> images = ReadIconFile(FilePath(t), cursor, t.pos);
  uint16_t image_type = cursor ? kRtCursor : kRtIcon;
  rescomp::Resource group;
  group.type = ResId::Number(cursor ? kRtGroupCursor : kRtGroupIcon);
  group.name = name;
  group.pos = pos;
  Put16(&group.data, 0);
  Put16(&group.data, cursor ? 2 : 1);
  Put16(&group.data, static_cast<uint16_t>(images.size()));
  for (const IconImage& img : images) {
    rescomp::Resource r;
    r.type = ResId::Number(image_type);
    r.name = ResId::Number(out_->NextImageId(image_type));
    r.pos = pos;
    if (cursor) {
      Put16(&r.data, img.hot_x);
      Put16(&r.data, img.hot_y);
      Put16(&group.data, img.width);
      // Cursor entries hold 16-bit sizes, and the height counts both masks, so 32 is written as
      // 64.
      Put16(&group.data, static_cast<uint16_t>(img.height * 2));
    } else {
      Put8(&group.data, img.width);
      Put8(&group.data, img.height);
      Put8(&group.data, img.colors);
      Put8(&group.data, 0);
    }
    r.data.insert(r.data.end(), img.data.begin(), img.data.end());
    Put16(&group.data, img.planes);
    Put16(&group.data, img.bit_count);
    // Taken from r.data, so a cursor's size includes the 4 hot spot bytes put before the image.
    // The entry has to be finished before r is moved into Add.
    Put32(&group.data, static_cast<uint32_t>(r.data.size()));
    Put16(&group.data, r.name.number);
    out_->Add(std::move(r));
  }
  out_->Add(std::move(group));
}

// "AB" becomes 41 00 42 00 00 00, and an empty string just the two zero bytes.
void PutUtf16String(std::vector<uint8_t>* b, const std::string& cp1252) {
  for (uint16_t u : Cp1252ToUtf16(cp1252)) Put16(b, u);
  Put16(b, 0);
}

// The first 16 bits tell the two forms apart: the number 101 becomes FF FF 65 00, a text its
// UTF-16 units and a closing zero.
void PutNameOrOrdinal(std::vector<uint8_t>* b, const ResId& id) {
  if (id.is_number) {
    Put16(b, 0xFFFF);
    Put16(b, id.number);
  } else {
    PutUtf16String(b, id.text);
  }
}

}  // namespace rescomp
