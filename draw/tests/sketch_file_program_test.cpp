// Sketch files opened in the drawing program: one written by a later
// version opens with its warning, once, and keeps what this version knows;
// one that does not start with its version record, or is cut short, opens
// no window and says so.
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/windows.h"
#include "sketch/file/tagged_sketch_file.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

class SketchFileProgram : public BenzeneWindowTest {
 protected:
  // The benzene window's sketch as text records.
  std::string AsText() {
    std::string name = Doc("written.tgf");
    int written = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) { written = WriteSketchText(d->sketch, name.c_str()); });
    EXPECT_EQ(written, 1);
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = Doc(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

constexpr const char* kLater = "This sketch was made with a later version of VOKA";

TEST_F(SketchFileProgram, AFileOfALaterVersionOpensWithItsWarningOnce) {
  std::string text = AsText();
  size_t at = text.find("$Version:");
  ASSERT_NE(at, std::string::npos) << text.substr(0, 200);
  size_t end = text.find('\n', at);
  text.replace(at, end - at, "$Version: 5");
  // A record this version does not know is passed over.
  size_t second = text.find('\n', text.find('\n', at) + 1);
  text.insert(second + 1, "$Not_A_Record: 1\n");
  Messages();
  QELWindowRecord* w = OpenFileInWindow(Write("later.tgf", text).c_str(), kFileTypeTgf);
  ASSERT_NE(w, nullptr) << Messages();
  EXPECT_EQ(ForEachInMolecules(w, kObjAtom, [](Sketch*, int32_t) {}), 6);
  EXPECT_EQ(Count(Messages(), kLater), 1u) << Messages();
}

TEST_F(SketchFileProgram, AFileThatIsNoSketchOpensNoWindowAndSaysSo) {
  std::string text = AsText();
  size_t at = text.find("$Version:");
  ASSERT_NE(at, std::string::npos);
  size_t afterVersion = text.find('\n', at) + 1;
  // Atom, bond and S-group records name no item before the first one.
  auto before = [&](const char* record) {
    return text.substr(0, afterVersion) + record + "\n" + text.substr(afterVersion);
  };
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"no version first", text.substr(afterVersion)},
      {"plain words", "hello, this is no sketch\n"},
      {"an atom record before any item", before("$Atom_chg: 1 ")},
      {"a bond record before any item", before("$Bond_type: double ")},
      {"an S-group record before any item", before("$SGroupType: 3 ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t windows = Windows().size();
    Messages();
    QELWindowRecord* w = OpenFileInWindow(Write("bad.tgf", c.body).c_str(), kFileTypeTgf);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(Windows().size(), windows);
    EXPECT_NE(Messages().find("bad.tgf"), std::string::npos) << Messages();
  }
}

// A binary sketch file cut short anywhere opens as far as it goes or not
// at all, with a message, and never takes the program down.
TEST_F(SketchFileProgram, ASketchFileCutShortOpensOrSaysSo) {
  std::string whole = Doc("whole.skc");
  int saved = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) { saved = SaveSketchFile(d->sketch, whole.c_str()); });
  ASSERT_EQ(saved, 1);
  std::ifstream in(whole, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string data = bytes.str();
  ASSERT_GT(data.size(), 40u);
  for (size_t cut = 1; cut < data.size(); cut += data.size() / 23 + 1) {
    SCOPED_TRACE(cut);
    Messages();
    std::string name = "cut" + std::to_string(cut) + ".skc";
    QELWindowRecord* w = OpenFileInWindow(Write(name, data.substr(0, cut)).c_str(), kFileTypeSketch);
    if (w == nullptr) {
      EXPECT_NE(Messages().find(name), std::string::npos);
    } else {
      SendMessageA(w->window, QELM_CLOSE, 0, 0);  // room for the next window
      Pump();
    }
  }
}

}  // namespace
