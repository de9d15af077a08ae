// A settings root and a small database per test, forms built in them, and
// the comparison of every property the form pack keeps. The database:
// Root, ID (Integer), PREP (Parent) with NAME (Fixed Text 20), MOL
// (Structure) and RXN (Reaction).
#pragma once

#include "base/forms/box_record.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/files/tests/temp_home.h"
#include "core/fonts/font_list.h"
#include "core/memory/small_alloc.h"
#include "core/styledtext/edit_text.h"
#include "platform/byte_order.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace formpack_test {

// Field numbers are what WSCreateAddField returns in SetUp, counted from Root as 0: ID 1, PREP 2,
// NAME 3, MOL 4, RXN 5. Reordering the fields there means changing these constants; the assertions
// in SetUp catch a mismatch.
constexpr int32_t kFieldId = 1;
constexpr int32_t kFieldName = 3;
constexpr int32_t kFieldRxn = 5;

struct Record {
  int32_t code;
  int32_t offset;  // of the code byte
  // Counts its own two bytes and the payload but not the code byte. A record without payload has
  // length 2 and takes 3 bytes.
  int32_t length;  // the length word
};

// The records of a binary pack, read by their lengths.
inline std::vector<Record> Records(const std::vector<uint8_t>& bytes) {
  std::vector<Record> out;
  size_t at = 0;
  while (at + 3 <= bytes.size()) {
    Record r{bytes[at], static_cast<int32_t>(at), voka::GetLE16(bytes.data() + at + 1)};
    out.push_back(r);
    // A length below 2 cannot cover its own word, so the next record's start is unknown. The bad
    // record is still listed and the walk ends there.
    if (r.length < 2) break;
    at += 1 + static_cast<size_t>(r.length);
  }
  return out;
}

inline std::vector<int32_t> Codes(const std::vector<uint8_t>& bytes) {
  std::vector<int32_t> codes;
  for (const Record& r : Records(bytes)) codes.push_back(r.code);
  return codes;
}

inline std::string Plain(EditTextHandle text) {
  // An absent text must differ from an empty one when two forms are compared.
  if (!text) return "<none>";
  char buffer[512] = {};
  QELEditTextToStr(text, buffer, sizeof buffer);
  return buffer;
}

inline EditTextHandle Text(const char* s) {
  RECT r = {0, 0, 2000, 400};
  return QELEditTextFromStr(s, &r, 0, 0);
}

class FormPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Face names read from a pack are matched against the installed faces.
    int32_t faces = 0;
    if (!QELGetFontList(&faces) || faces == 0) QELBuildFontList();
    ASSERT_EQ(DSInit(10, nullptr), 1);
    std::string path = home_.File("forms.db");
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    // The fifth argument is the parent's field number: -1 for Root, 0 for the fields under it, 2
    // for the three fields inside PREP.
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), kFieldId);
    ASSERT_EQ(WSCreateAddField(h, "PREP", 8, 0, 0, -1), 2);
    ASSERT_EQ(WSCreateAddField(h, "NAME", 1, 20, 2, -1), kFieldName);
    ASSERT_EQ(WSCreateAddField(h, "MOL", 9, 0, 2, -1), 4);
    ASSERT_EQ(WSCreateAddField(h, "RXN", 10, 0, 2, -1), kFieldRxn);
    ASSERT_EQ(WSCreateClose(h), 1);
    db_ = DSOpen(path.c_str());
    ASSERT_GT(db_, 0);
    // The flag lives outside the fixture and one test turns it on, so it is cleared before and
    // after each test.
    SetFormPackExplicitSave(0);
  }
  void TearDown() override {
    for (QELGlobalHandle f : forms_) FreeForm(f);
    SetFormPackExplicitSave(0);
    DSEnd();
  }

  // Hands the form to TearDown for freeing. A null handle passes through so the test can assert on
  // it. Keep a form once only, or it is freed twice.
  QELGlobalHandle Keep(QELGlobalHandle form) {
    if (form) forms_.push_back(form);
    return form;
  }

  // Copies the packed bytes and releases the packer's buffer with qelfree. A failed pack gives an
  // empty vector.
  static std::vector<uint8_t> Pack(QELGlobalHandle form) {
    int32_t n = 0;
    uint8_t* p = PackFormToBuffer(form, &n);
    if (!p) return {};
    std::vector<uint8_t> v(p, p + n);
    qelfree(p);
    return v;
  }
  QELGlobalHandle Unpack(const std::vector<uint8_t>& v) {
    return Keep(UnpackFormFromBuffer(v.data(), static_cast<int32_t>(v.size())));
  }
  std::string FilePath(const char* name) const { return home_.File(name); }
  static std::string FileText(const std::string& path) {
    std::string text;
    // A file that cannot be opened reads as empty text, which lets a test check that no temporary
    // file was left behind.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      std::fclose(f);
    }
    return text;
  }
  static void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps each "\n" a single byte on Windows too.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  // Objects of a form being built.
  static FormObject* Add(QELGlobalHandle* form, int32_t kind, RECT r, QELGlobalHandle data = 0) {
    *form = GrowForm(*form, 1);
    // The returned object points into the form's block. Finish with it before the next Add to the
    // same form, since growing can move the block.
    auto* f = static_cast<FormRecord*>(QELGlobalLock(*form));
    int32_t index = -1;
    FormObject* o = AddFormObj(f, kind, &r, &index, data);
    QELGlobalUnlock(*form);
    return o;
  }
  static FormObject* AddBox(QELGlobalHandle* form, RECT r) {
    // The scratch object only lets InitNewBox create the data block. Its handle then passes to the
    // object in the form, so it is not freed here.
    FormObject scratch{};
    scratch.kind = kObjBox;
    InitNewBox(&scratch);
    return Add(form, kObjBox, r, scratch.data);
  }
  static FormObject* AddTable(QELGlobalHandle* form, RECT r) {
    FormObject scratch{};
    scratch.kind = kObjTable;
    NewTableBlock(&scratch);
    return Add(form, kObjTable, r, scratch.data);
  }
  static FormObject* Obj(QELGlobalHandle form, int32_t i) {
    auto* f = static_cast<FormRecord*>(QELGlobalDereference(form));
    // Gives null for a missing form or an index past the end; the index must not be negative.
    return f && i < f->count ? FormObjAt(f, i) : nullptr;
  }
  static FormRecord* Rec(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalDereference(form)); }
  // A null form counts -1, to tell it from an empty form's 0.
  static int32_t Count(QELGlobalHandle form) { return form ? Rec(form)->count : -1; }

  TempHome home_;
  int32_t db_ = 0;
  std::vector<QELGlobalHandle> forms_;
};

}  // namespace formpack_test
