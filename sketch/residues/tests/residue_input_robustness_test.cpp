// Damaged outside input for the residue readers: maps, sequence files and
// the sequence part of the template configuration, made from a fixed
// pseudo-random stream so that every run sees the same cases. Nothing
// may crash or read outside its buffers; the readers answer or refuse.
#include "core/files/directories.h"
#include "core/memory/global_handle.h"
#include "sketch/residues/residue_classes.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/residues/tests/residue_library_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Stream {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // Text mixing codes, delimiters, blanks, line ends, control and high
  // characters and long runs.
  std::string Text(size_t n) {
    static const char alphabet[] = "ACDEGKWal?-: \t\r\n()\x01\xff";
    std::string out;
    while (out.size() < n) {
      uint32_t r = Next();
      if (r % 97 == 0)
        out.append(300 + r % 200, static_cast<char>(alphabet[r % (sizeof alphabet - 1)]));
      else
        out.push_back(alphabet[r % (sizeof alphabet - 1)]);
    }
    return out;
  }
};

void Write(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

}  // namespace

TEST(ResidueInput, DamagedSequenceFilesFailOrReadWithoutHarm) {
  std::string dir = WriteFixtureResidueLibrary();
  QELSetDirStr(dir.c_str(), kQELDirDocument);
  FreeResidueLibrary();
  LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
  Stream stream{7};
  int read = 0;
  for (int k = 0; k < 60; ++k) {
    Write(dir + "bad.seq", stream.Text(stream.Next() % 400));
    for (int32_t length : {1, 3, 0}) {
      int32_t first = 0;
      Sketch* s = ReadSequenceFileWithMap("bad.seq", "aa.map", length, '-', &first);
      if (!s) continue;
      ++read;
      QELGlobalHandle text = BuildSequenceText(s, 0);
      EXPECT_NE(text, 0u);
      if (text) qelGlobalFree(text);
      DisposeSketch(s);
    }
  }
  EXPECT_GT(read, 0);
  FreeResidueLibrary();
}

TEST(ResidueInput, DamagedMapsAnswerWithoutHarm) {
  std::string dir = WriteFixtureResidueLibrary();
  Stream stream{11};
  const char* keywords[] = {"Residues:\n", "LeavingGroups:\n", "ResidueClassID: ", "Delimiter:", "FlipAlternateResidues:\n"};
  for (int k = 0; k < 60; ++k) {
    std::string map;
    for (int line = 0; line < 12; ++line) {
      uint32_t r = stream.Next();
      if (r % 3 == 0) map += keywords[r % 5];
      map += stream.Text(r % 120) + "\n";
    }
    Write(dir + "bad.map", map);
    CloseCurrentResidueMap();
    SetCurrentResidueMap("bad.map", static_cast<int32_t>(stream.Next() % 4), '-');
    char code[kMapCodeChars + 1], name[kMapNameChars + 1], file[kMapFileChars + 1], residue[kMapResidueChars + 1];
    for (int32_t n = 1; n < 6; ++n) GetResidueMapEntry(n, code, name, file, residue);
    std::snprintf(code, sizeof code, "A");
    LookupResidueTemplate(code, file, residue);
    FindLeavingGroup(GetCurrentResidueClass(), 'l', code, file, residue);
    if (Sketch* s = MakeResidueFromCode("C")) DisposeSketch(s);
    EXPECT_GE(ReadResidueMapDelimiter("bad.map"), 0);
  }
  FreeResidueLibrary();
  // The damaged maps filled the program's table of class names with
  // garbage; later tests register their classes in a fresh one.
  FreeSgroupClassTable();
}

