// Running the container's script.
#include "devtools/testcontainer/container_script.h"

#include "devtools/testcontainer/container_form.h"

#include "devtools/testcontainer/sample_database.h"
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdlib>

namespace testcontainer {

// Splits at blanks, tabs and carriage returns, so lines with CRLF endings need no trimming. The
// words are cleared first; a blank line gives true and no words. On false, the words found before
// the open quote are still in the vector.
bool SplitWords(const std::string& line, std::vector<std::string>* words) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string word;
    // Only a quote at the start of a word opens quoted text: a"b stays one plain word, while "a"b
    // gives two words, since the next one starts right behind the closing quote. There is no
    // escape for a quote inside quoted text.
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      // A quoted word is marked so that "5" stays text.
      word = "\x01" + line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words->push_back(word);
  }
  return true;
}

namespace {

// The mark is a \x01 byte in front of the text. Words keep it until Plain takes it off, so
// anything that goes to a control, a file name or the output passes through Plain first.
bool Quoted(const std::string& w) { return !w.empty() && w[0] == '\x01'; }
std::string Plain(const std::string& w) { return Quoted(w) ? w.substr(1) : w; }

// A script value: quoted text, True/False, a whole number, else text.
VARIANT ValueOf(const std::string& word) {
  VARIANT v;
  VariantInit(&v);
  std::string text = Plain(word);
  // Only unquoted words are tried as True, False or a number; the match is exact, so true in small
  // letters becomes text.
  if (!Quoted(word)) {
    if (text == "True" || text == "False") {
      v.vt = VT_BOOL;
      v.boolVal = text == "True" ? VARIANT_TRUE : VARIANT_FALSE;
      return v;
    }
    char* end = nullptr;
    // strtol reports overflow only through errno, which it never resets itself, so a stale ERANGE
    // would turn a good number into text.
    errno = 0;
    long n = strtol(text.c_str(), &end, 10);
    // The whole word must be digits with an optional sign and fit 32 bits: -12 becomes VT_I4,
    // while 12a stops at the a and 3000000000 is out of range, so both go on as text.
    if (!text.empty() && *end == '\0' && errno == 0 && n >= INT32_MIN && n <= INT32_MAX) {
      v.vt = VT_I4;
      v.lVal = static_cast<LONG>(n);
      return v;
    }
  }
  // The string belongs to the returned VARIANT; the caller frees it with VariantClear.
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(text.c_str());
  return v;
}

std::string HexCode(HRESULT hr) {
  char text[16];
  snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

}  // namespace

// Returns false in every case, so that a command can print its message and fail in one return
// statement.
bool ContainerScript::Fail(const std::string& message) {
  fprintf(out_, "error: %s\n", message.c_str());
  return false;
}

// Prints the error itself when the name is unknown; callers just return false and add no message
// of their own. The pointer is the form's and ends with the control's removal.
PlacedControl* ContainerScript::Control(const std::string& name) {
  PlacedControl* c = form_->Find(Plain(name));
  if (c == nullptr) Fail("no control named " + Plain(name));
  return c;
}

// Looks up every box before printing anything, so a wrong name gives only its error line. The list
// must not be empty, as the first box leads the walk; Run sees to that by asking for at least one
// word.
bool ContainerScript::Walk(const std::vector<std::string>& boxes) {
  std::vector<PlacedControl*> controls;
  for (const std::string& b : boxes) {
    PlacedControl* c = Control(b);
    if (c == nullptr) return false;
    controls.push_back(c);
  }
  // GetText answers an empty text when the property can't be read, and strtol makes that 0, so
  // such a box prints "0 hits" and the walk succeeds.
  long hits = strtol(controls[0]->GetText("TotRecords").c_str(), nullptr, 10);
  fprintf(out_, "%ld hit%s\n", hits, hits == 1 ? "" : "s");
  for (long i = 1; i <= hits; ++i) {
    // The box is already at the first hit after the search.
    if (i > 1) {
      // Only the first box is moved. The others are just read afterwards, so what they print
      // depends on their following it.
      HRESULT hr = controls[0]->PutLong("CursorIndex", static_cast<int32_t>(i));
      if (FAILED(hr)) return Fail("cannot move " + controls[0]->Name() + " to hit " + std::to_string(i));
    }
    fprintf(out_, "hit %ld:", i);
    for (PlacedControl* c : controls) fprintf(out_, "  %s = \"%s\"", c->Name().c_str(), c->GetText("DisplayString").c_str());
    fprintf(out_, "\n");
  }
  return true;
}

bool ContainerScript::Run(const std::string& line) {
  std::vector<std::string> w;
  if (!SplitWords(line, &w)) return Fail("unterminated quote: " + line);
  // A quoted first word is never a comment: "#x" in quotes is taken as a command name. An unquoted
  // word has at least one character, so looking at its first one is in range.
  if (w.empty() || (!Quoted(w[0]) && w[0][0] == '#')) return true;
  const std::string cmd = Plain(w[0]);
  // The count leaves out the command word: need(2) wants three entries in w, which makes w[1] and
  // w[2] valid. Extra words are accepted and left unread by the commands with a fixed form.
  auto need = [&](size_t n) { return w.size() >= n + 1 || Fail(cmd + " needs " + std::to_string(n) + " words"); };
  HRESULT hr = S_OK;
  bool windowOk = false;
  // The window commands are tried first, so a name known there would hide one of the same name
  // below. They get the words with their quote marks still on.
  if (RunFormCommand(form_, w, out_, &windowOk)) return windowOk || Fail(cmd + " failed");
  if (cmd == "echo") {
    std::string text;
    for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + Plain(w[i]);
    fprintf(out_, "%s\n", text.c_str());
    return true;
  }
  if (cmd == "register" || cmd == "unregister") {
    if (!need(1)) return false;
    hr = cmd == "register" ? form_->RegisterModule(Plain(w[1]).c_str()) : form_->UnregisterModule(Plain(w[1]).c_str());
    if (FAILED(hr)) return Fail(cmd + " " + Plain(w[1]) + ": " + HexCode(hr));
    // The format adds "ed" to the command word, giving "registered" or "unregistered".
    fprintf(out_, "%sed %s\n", cmd.c_str(), Plain(w[1]).c_str());
    return true;
  }
  if (cmd == "makedb") {
    if (!need(2)) return false;
    std::string error;
    if (!MakeDatabaseFromSDFile(Plain(w[1]), Plain(w[2]), &error)) return Fail("makedb: " + error);
    fprintf(out_, "made %s from %s\n", Plain(w[1]).c_str(), Plain(w[2]).c_str());
    return true;
  }
  if (cmd == "place") {
    if (!need(2)) return false;
    // Place sets hr before it returns null, and the message reads it after that.
    if (form_->Place(Plain(w[1]).c_str(), Plain(w[2]).c_str(), &hr) == nullptr)
      return Fail("place " + Plain(w[1]) + " " + Plain(w[2]) + ": " + HexCode(hr));
    return true;
  }
  if (cmd == "save") {
    if (!need(2)) return false;
    PlacedControl* c = Control(w[1]);
    std::vector<uint8_t> bytes;
    if (c == nullptr) return false;
    if (FAILED(hr = c->Save(&bytes))) return Fail("save " + c->Name() + ": " + HexCode(hr));
    if (!voka::WriteFileAtomically(Plain(w[2]), std::string(bytes.begin(), bytes.end())))
      return Fail("cannot write " + Plain(w[2]));
    return true;
  }
  if (cmd == "load") {
    if (!need(3)) return false;
    std::string data;
    // The reader is given 1u << 20 as its limit, the same figure main uses for the script itself.
    if (!voka::ReadWholeFile(Plain(w[3]), &data, 1u << 20)) return Fail("cannot read " + Plain(w[3]));
    std::vector<uint8_t> bytes(data.begin(), data.end());
    if (form_->PlaceSaved(Plain(w[1]).c_str(), Plain(w[2]).c_str(), bytes, &hr) == nullptr)
      return Fail("load " + Plain(w[2]) + ": " + HexCode(hr));
    return true;
  }
  if (cmd == "remove") {
    if (!need(1) || Control(w[1]) == nullptr) return false;
    form_->Remove(Plain(w[1]));
    return true;
  }
  if (cmd == "choices") {
    if (!need(2)) return false;
    PlacedControl* c = Control(w[1]);
    if (c == nullptr) return false;
    std::string shown;
    std::vector<std::string> texts;
    // Choices adds to the list it is given, so the vector starts out empty here.
    if (!c->Choices(Plain(w[2]).c_str(), &shown, &texts)) return Fail("no choices for " + c->Name() + "." + Plain(w[2]));
    std::string list;
    for (const std::string& t : texts) list += (list.empty() ? "" : ", ") + t;
    fprintf(out_, "%s.%s = %s [%s]\n", c->Name().c_str(), Plain(w[2]).c_str(), shown.c_str(), list.c_str());
    return true;
  }
  if (cmd == "choose") {
    if (!need(3)) return false;
    PlacedControl* c = Control(w[1]);
    if (c == nullptr) return false;
    if (FAILED(hr = c->Choose(Plain(w[2]).c_str(), Plain(w[3]))))
      return Fail("choose " + c->Name() + "." + Plain(w[2]) + ": " + HexCode(hr));
    return true;
  }
  if (cmd == "properties") {
    if (!need(1)) return false;
    PlacedControl* c = Control(w[1]);
    if (c == nullptr) return false;
    if (FAILED(hr = c->ShowProperties())) return Fail("properties " + c->Name() + ": " + HexCode(hr));
    return true;
  }
  if (cmd == "rename") {
    if (!need(2) || Control(w[1]) == nullptr) return false;
    if (FAILED(form_->Rename(Plain(w[1]), Plain(w[2])))) return Fail("cannot rename " + Plain(w[1]));
    return true;
  }
  if (cmd == "modal") {
    if (!need(1)) return false;
    if (Plain(w[1]) != "on" && Plain(w[1]) != "off") return Fail("modal needs on or off");
    form_->SetModal(Plain(w[1]) == "on");
    return true;
  }
  if (cmd == "usermode") {
    if (!need(1)) return false;
    // Any word but 0 turns user mode on, "off" included.
    form_->SetUserMode(Plain(w[1]) != "0");
    return true;
  }
  if (cmd == "set") {
    if (!need(3)) return false;
    PlacedControl* c = Control(w[1]);
    if (c == nullptr) return false;
    // ValueOf gets the raw word, not Plain's, because the quote mark decides whether 5 is sent as
    // a number or as text.
    VARIANT v = ValueOf(w[3]);
    hr = c->Put(Plain(w[2]).c_str(), v);
    // Put passes on only a shallow copy, so the value is still owned here and is cleared before
    // the result is looked at, on failure too.
    VariantClear(&v);
    if (FAILED(hr)) return Fail("set " + c->Name() + "." + Plain(w[2]) + ": " + HexCode(hr));
    return true;
  }
  if (cmd == "get") {
    if (!need(2)) return false;
    PlacedControl* c = Control(w[1]);
    if (c == nullptr) return false;
    VARIANT v;
    if (FAILED(hr = c->Get(Plain(w[2]).c_str(), &v))) return Fail("get " + c->Name() + "." + Plain(w[2]) + ": " + HexCode(hr));
    fprintf(out_, "%s.%s = %s\n", c->Name().c_str(), Plain(w[2]).c_str(), VariantText(v).c_str());
    VariantClear(&v);
    return true;
  }
  if (cmd == "call") {
    if (!need(2)) return false;
    PlacedControl* c = Control(w[1]);
    if (c == nullptr) return false;
    std::vector<VARIANT> args;
    std::string shown;
    // Arguments start at w[3], behind the command, the control and the method. They are kept in
    // the order written; PlacedControl::Call turns them round.
    for (size_t i = 3; i < w.size(); ++i) {
      args.push_back(ValueOf(w[i]));
      shown += (i > 3 ? ", " : "") + Plain(w[i]);
    }
    VARIANT result;
    VariantInit(&result);
    hr = c->Call(Plain(w[2]).c_str(), args.data(), static_cast<UINT>(args.size()), &result);
    for (VARIANT& a : args) VariantClear(&a);
    if (FAILED(hr)) return Fail("call " + c->Name() + "." + Plain(w[2]) + ": " + HexCode(hr));
    fprintf(out_, "%s.%s(%s) = %s\n", c->Name().c_str(), Plain(w[2]).c_str(), shown.c_str(), VariantText(result).c_str());
    VariantClear(&result);
    return true;
  }
  if (cmd == "walk") {
    if (!need(1)) return false;
    // The iterator range drops the command word, so the first box named becomes boxes[0].
    return Walk(std::vector<std::string>(w.begin() + 1, w.end()));
  }
  if (cmd == "events") {
    for (const EventRecord& e : form_->Events()) fprintf(out_, "event %s\n", e.Line().c_str());
    form_->ClearEvents();
    return true;
  }
  return Fail("unknown command " + cmd);
}

// Goes on after a failed line and only remembers it. A last line without a newline is run too, and
// a text that ends in a newline gives one more empty line, which Run accepts as nothing to do.
bool ContainerScript::RunAll(const std::string& text) {
  bool ok = true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (!Run(text.substr(start, end - start))) ok = false;
    // At the last line end is the size of the text, so start goes one past it and ends the loop.
    start = end + 1;
  }
  return ok;
}

}  // namespace testcontainer
