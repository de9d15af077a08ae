// Chemistry > Renumber Atoms and R-Query > Attachment as a chemist uses
// them on a selected chain: the number prompt and the attachment dialog
// ask again after an answer out of range, and the atoms take the result.
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the program on a three-atom chain, C-C-O, with everything selected. A test first queues its
// replies with Answer, then issues the menu command that raises the dialog, and finally reads the
// atoms back from the window's sketch.
class AtomNumbers : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    VokaTestAgentEnable(true);
    said_.clear();
    std::ofstream(Doc("chain.mol")) << "chain\n  -VOKA-  0101261200\n\n"
                                       "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                                       "    0.0000    0.0000    0.0000 C   0  0\n"
                                       "    1.2990    0.7500    0.0000 C   0  0\n"
                                       "    2.5981    0.0000    0.0000 O   0  0\n"
                                       "  1  2  1  0\n  2  3  1  0\nM  END\n";
    window_ = OpenFileInWindow(Doc("chain.mol").c_str(), kFileTypeMolfile);
    ASSERT_NE(window_, nullptr);
    // Both commands are issued on this selection, and the tests never select again between
    // commands.
    Command(window_, 776);  // Select All
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
  }
  // Answers the dialog of that title with each text in turn and OK; each
  // text but the last brings a message, answered before the next text.
  void Answer(const std::string& title, int32_t field, std::vector<std::string> texts, size_t i = 0) {
    if (i >= texts.size()) return;
    // The handler runs after Answer has returned, so it captures title, field, texts and i by
    // copy; references to them would dangle.
    VokaAgentWhenWindow(nullptr, title.c_str(), [=, this](HWND d) {
      SetDlgItemTextA(d, field, texts[i].c_str());
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(field, EN_CHANGE), 0);
      // The message box handler has to be in place before the button command below, because
      // SendMessageA returns only when the dialog has finished handling it.
      if (i + 1 < texts.size()) {
        VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [=, this](HWND box) {
          char said[256] = {};
          GetDlgItemTextA(box, 0xFFFF, said, sizeof said);
          said_ += std::string(said) + "\n";
          SendMessageA(box, WM_COMMAND, IDOK, 0);
          // Queues the next text for a dialog of the same title; with {"12", "1"}, i goes from 0
          // to 1 and the last text expects no message.
          Answer(title, field, texts, i + 1);
        });
      }
      // The dialog with field 102 is confirmed by command 99, the other by IDOK.
      SendMessageA(d, WM_COMMAND, field == 102 ? 99 : IDOK, 0);
    });
  }
  // Each atom's number and attachment bits, in tree order.
  static void Atoms(Sketch* s, std::vector<int32_t>* numbers, std::vector<uint32_t>* attachments) {
    for (int32_t i = 0; s && i < s->itemCount; ++i) {
      // A deleted item is skipped together with its children, since the recursion below is not
      // reached.
      if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
      if (s->items[i].type == kObjAtom) {
        numbers->push_back(SkRec<SkAtom>(s, i)->number);
        // Two bits are kept: 1 is the first attachment point, 2 the second, and 3 both on one
        // atom.
        attachments->push_back((SkRec<SkAtom>(s, i)->flags >> kAtomShiftRGroupAtch) & 3u);
      }
      Atoms(GetObjChildSketch(s, i), numbers, attachments);
    }
  }
  std::vector<int32_t> Numbers() {
    std::vector<int32_t> n;
    std::vector<uint32_t> a;
    WithSketchWindow(window_, [&](SketchWindowData* d) { Atoms(d->sketch, &n, &a); });
    return n;
  }
  std::vector<uint32_t> Attachments() {
    std::vector<int32_t> n;
    std::vector<uint32_t> a;
    WithSketchWindow(window_, [&](SketchWindowData* d) { Atoms(d->sketch, &n, &a); });
    return a;
  }
  QELWindowRecord* window_ = nullptr;
  std::string said_;
};

TEST_F(AtomNumbers, RenumberAtomsAsksAgainUntilTheNumberIsInRange) {
  // 30001 is just over the limit and the empty text is no number, so each adds one message to
  // said_; 5 is then taken and the chain counts up from it as 5, 6, 7.
  Answer("Enter", 102, {"30001", "", "5"});
  Command(window_, kMenuChemistry + 15);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(said_, "Please enter a number between 0 and 30000.\nPlease enter a number between 0 and 30000.\n");
  // Zero is the lowest number accepted, so a single answer is enough.
  Answer("Enter", 102, {"0"});
  Command(window_, kMenuChemistry + 15);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(AtomNumbers, AttachmentPointsAreHeldByOneAtomEachAndZeroClearsThem) {
  Answer("Rquery Attachment", 1368, {"12", "1"});
  Command(window_, kMenuR_Query + 3);
  EXPECT_EQ(said_, "Please Enter: 0,1 or 2.\n");
  std::vector<uint32_t> first = Attachments();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(std::count(first.begin(), first.end(), 1u), 1) << "one atom holds point 1";
  // Point 1 is still set from the command before, so adding point 2 to the same atom gives 1 | 2 =
  // 3.
  Answer("Rquery Attachment", 1368, {"2"});
  Command(window_, kMenuR_Query + 3);
  std::vector<uint32_t> both = Attachments();
  EXPECT_EQ(std::count(both.begin(), both.end(), 3u), 1) << "the last atom holds both points";
  Answer("Rquery Attachment", 1368, {"0"});
  Command(window_, kMenuR_Query + 3);
  EXPECT_EQ(Attachments(), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
