// Writes a styled text as the RTF subset that the reader takes back. Font
// numbers are the handles the font cache gives each entry's look, so equal
// looks share a number.
#include "core/locale/country.h"
#include "core/strings/char_class.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/styledtext/edit_text_measure.h"
#include "core/styledtext/edit_text_rtf.h"

#include <vector>

namespace {

void RunHeader(FILE* out, const EditTextFont& f, int32_t id) {
  // The reader multiplies the \fs number by 5 again: size 120 is written as 24 and comes back as
  // 120, while 123 also becomes 24 and returns as 120.
  std::fprintf(out, "\\f%d\\fs%d", id, f.size / 5);
  if (f.style == 0) {
    // A blank must end the last control word, or the reader would take the first characters of the
    // run as part of it.
    std::fputs(" ", out);
    return;
  }
  static const struct {
    uint8_t bit;
    const char* word;
  } kWords[] = {{kEditTextBold, "\\b "},      {kEditTextItalic, "\\i "},
                {kEditTextSuperscript, "\\up6 "}, {kEditTextSubscript, "\\dn6 "},
                {kEditTextUnderline, "\\ul "}, {kEditTextFormula, "\\m "}};
  for (const auto& w : kWords)
    if (f.style & w.bit) std::fputs(w.word, out);
}

}  // namespace

void QELEditTextWriteRtf(EditTextHandle text, FILE* out) {
  if (out == nullptr || std::ferror(out)) return;
  EditTextLock t(text);
  if (!t.ok()) return;
  std::vector<HFONT> fonts(size_t(t.rec->font_count), 0);
  // One element more than there are fonts, because qelEditTextFontOf answers 0 even for an empty
  // table.
  std::vector<int32_t> ids(fonts.size() + 1, 0);
  for (int32_t i = 0; i < t.rec->font_count; ++i) {
    EditTextFontMetrics m;
    qelEditTextLoadMetrics(t.fonts[i], &m, &fonts[size_t(i)]);
    ids[size_t(i)] = static_cast<int32_t>(fonts[size_t(i)]);
  }
  std::fputs("\n{\\rtf1\\defformat\\pc \n", out);
  std::fputs("{\\fonttbl \n", out);
  for (int32_t i = 0; i < t.rec->font_count; ++i)
    std::fprintf(out, "   {\\f%d\\nil %.31s;}\n", ids[size_t(i)], t.fonts[i].face);
  std::fputs("}\n", out);
  std::fputs("\\plain \n", out);
  // Starting from the first character's attribute keeps the loop from writing a second header
  // before it.
  uint8_t run = t.rec->length > 0 ? t.chars[1] : 0;
  int32_t entry = qelEditTextFontOf(t, run);
  RunHeader(out, t.fonts[entry], ids[size_t(entry)]);
  bool japanese = QELGetCountry() == 81;
  bool after_lead = false;
  for (int32_t i = 0; i < t.rec->length; ++i) {
    uint8_t code = t.chars[2 * i];
    uint8_t attribute = t.chars[2 * i + 1];
    // The whole attribute byte is compared, not just the font index, so a change in another bit
    // also starts a new run.
    if (attribute != run) {
      run = attribute;
      entry = qelEditTextFontOf(t, run);
      std::fputs("\n\\plain \n", out);
      RunHeader(out, t.fonts[entry], ids[size_t(entry)]);
    }
    bool special = code == '\\' || code == '{' || code == '}';
    if (code == 10) {
      std::fputs("\\par\n", out);
      after_lead = false;
    } else if (japanese) {
      // The second byte of a double-byte character can equal a backslash or brace, as in 83 5C. It
      // is written bare because the reader takes the byte after a lead byte unexamined.
      if (special && !after_lead) std::fputc('\\', out);
      std::fputc(code, out);
      after_lead = !after_lead && QELIsLeadByte(code);
    } else if (special) {
      std::fprintf(out, "\\%c", code);
    } else if (code >= 128) {
      std::fprintf(out, "\\'%02x", code);
    } else {
      std::fputc(code, out);
    }
  }
  std::fputs("\n}", out);
  // The fonts are held until here, after the last use of the numbers taken from their handles.
  for (HFONT f : fonts) qelEditTextReleaseFont(f);
}
