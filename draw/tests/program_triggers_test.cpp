// PL programs that stop what the program would do: a start-file trigger
// that skips the files after it, a menu trigger that keeps the program
// from ending.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/program_table.h"
#include "pl/host/pl_bindings.h"
#include "pl/core/host_calls.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"

#include <string>

namespace {

// A program whose integer function NAME answers value.
std::string Answering(const std::string& name, int value) {
  // MAIN does nothing, so loading the program has no effect beyond making the function known. The
  // function pushes the value and stores it at -19, where the integer functions in these tests
  // leave their result. Answering("PreMenuTrigger", 1) gives a proc PreMenuTrigger that does pushi
  // 1, storei 0 -19 and ret 0.
  return "stack 256\nproc MAIN 0 0\n  ret 0\nproc " + name + " 1 1 result int 4\n  pushi " +
         std::to_string(value) + "\n  storei 0 -19\n  ret 0\n";
}

class ProgramTriggers : public DrawProgramTest {
 protected:
  std::string Program(const std::string& name, const std::string& trigger, int value) {
    std::string path = Doc(name), error;
    // An ASSERT would not compile here, as it returns without a value and this method returns a
    // string. A failed assembly is therefore recorded and the path handed back all the same.
    EXPECT_TRUE(plasm::AssembleToFile(Answering(trigger, value), path, &error)) << error;
    return path;
  }
};

TEST_F(ProgramTriggers, AStartFileTriggerAnsweringYesSkipsTheFilesAfterIt) {
  // The order is the point of the test: the trigger exists only once skip.epl is loaded, so
  // benzene is already open by then and only aspirin is left to skip.
  std::string line = Fixture("benzene.mol") + " " + Program("skip.epl", "StartFileTrigger", 1) + " " +
                     Fixture("aspirin.mol");
  // Start still answers 1: files skipped by a trigger do not make the start a failure.
  ASSERT_EQ(Start(line), 1);
  ASSERT_EQ(Windows().size(), 1u) << "aspirin was skipped";
  EXPECT_GT(ItemsOf(Windows()[0]), 0) << "benzene came before the program";
}

TEST_F(ProgramTriggers, APreMenuTriggerAnsweringYesStopsExit) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(pl::LoadPLProgram(Program("stay.epl", "PreMenuTrigger", 1).c_str()), 1);
  HWND frame = QELGetFrameHandle();
  SendMessageA(frame, WM_COMMAND, 527, 0);
  // Whatever the command left in the queue is worked off first; otherwise the frame could still be
  // standing merely because its closing had not been handled yet.
  Pump();
  EXPECT_TRUE(IsWindow(frame)) << "the program did not end";
  EXPECT_EQ(Windows().size(), 1u);
}

// A menu item a program added to the Edit menu runs its routine when the
// user chooses it, and no command of the program's own.
TEST_F(ProgramTriggers, AProgramsMenuItemRunsItsRoutine) {
  ASSERT_EQ(Start(), 1);
  // The shared variable LOG outlives a call, which lets the test look inside the routine: ONMENU
  // leaves 7 in it, and READLOG, called later, answers with what it finds there. The host asks for
  // both as OnMenu and ReadLog, so the case of the names does not matter.
  const char* text =
      "stack 256\nshared LOG int 4\nproc MAIN 0 0\n  ret 0\n"
      "proc ONMENU 1 1\n  pushi 7\n  useshared 0\n  storei 0 0\n  ret 0\n"
      "proc READLOG 2 1 result int 4\n  useshared 0\n  loadi 0 0\n  storei 0 -19\n  ret 0\n";
  std::string path = Doc("menu.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(text, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  // The command number is given out when the item is added, so the test sends back the number it
  // got rather than a fixed one.
  int32_t command = pl::PLAppendMenuItem(0x0300, "Run", "OnMenu");
  ASSERT_GT(command, 0);
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(command), 0);
  Pump();
  int32_t log = 0;
  // For this call 0 means success, unlike LoadPLProgram and Start, which answer 1. As log starts
  // at 0, a 7 can only come from the routine.
  ASSERT_EQ(pl::CallPLIntFunctionByName("ReadLog", &log), 0);
  EXPECT_EQ(log, 7);
  // The binding made for the menu item is cleared here so that it does not carry over into a later
  // test in the same process.
  pl::PLClearBindingsForTest();
}

// The triggers of a window's life in the program: a new window, a menu
// pulled down, and the question before closing a changed window, which
// the program answers No without showing it.
constexpr const char* kLifeTriggers = R"(
stack 1024
shared INITS int 4
shared DOWNS int 4
shared MESSAGE int 4
shared STYLE int 4
proc MAIN 0 0
  ret 0
proc InitWindowTrigger 1 1 result int 4
  useshared 0
  loadi 0 0
  pushi 1
  addi
  useshared 0
  storei 0 0
  pushi 0
  storei 0 -19
  ret 0
proc MenuDownTrigger 2 1 result int 4
  useshared 1
  loadi 0 0
  pushi 1
  addi
  useshared 1
  storei 0 0
  pushi 0
  storei 0 -19
  ret 0
proc AppMessageDialogTrigger 3 1 result int 4
  xres GetTriggerInteger
  xcall GetTriggerInteger
  useshared 2
  storei 0 0
  xres GetTriggerEvent
  xcall GetTriggerEvent
  useshared 3
  storei 0 0
  pushi 7
  storei 0 -19
  ret 0
proc INITS 4 1 result int 4
  useshared 0
  loadi 0 0
  storei 0 -19
  ret 0
proc DOWNS 5 1 result int 4
  useshared 1
  loadi 0 0
  storei 0 -19
  ret 0
proc MESSAGE 6 1 result int 4
  useshared 2
  loadi 0 0
  storei 0 -19
  ret 0
proc STYLE 7 1 result int 4
  useshared 3
  loadi 0 0
  storei 0 -19
  ret 0
)";

TEST_F(ProgramTriggers, NewWindowMenuDropAndTheCloseQuestionReachTheirTriggers) {
  ASSERT_EQ(Start(), 1);
  std::string path = Doc("life.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kLifeTriggers, path, &error)) << error;
  // Loaded after Start, so the start-up window is not counted by InitWindowTrigger. The numbers
  // after useshared follow the order of declaration: 0 is INITS, 1 DOWNS, 2 MESSAGE and 3 STYLE.
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  auto value = [](const char* name) {
    // Starting from -1 keeps a call that failed from looking like a count of 0.
    int32_t v = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName(name, &v), 0) << name;
    return v;
  };
  HWND frame = QELGetFrameHandle();
  const size_t before = Windows().size();
  SendMessageA(frame, WM_COMMAND, 513, 0);  // File > New
  Pump();
  ASSERT_EQ(Windows().size(), before + 1);
  // One window was made since the program was loaded, so the count is 1. The trigger answers 0,
  // which lets the window open as usual.
  EXPECT_EQ(value("Inits"), 1);
  // The message that Windows sends when a menu bar is entered is sent directly, so no menu has to
  // be opened, which would wait for a user.
  SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  EXPECT_EQ(value("Downs"), 1);
  QELWindowRecord* fresh = Windows().back();
  // File > Close is sent to the frame and names no window, so the new one has to be the active one
  // first.
  QELMakeWindowActive(fresh);
  Pump();
  WithSketchWindow(fresh, [](SketchWindowData* d) {
    AddLineObj(d->sketch, SkRect{100, 100, 400, 300});
    // The modified flag is what makes Close ask its question; without it AppMessageDialogTrigger
    // would have nothing to answer.
    d->sketch->flags |= kSketchModified;
  });
  SendMessageA(frame, WM_COMMAND, 517, 0);  // File > Close
  Pump();
  // The trigger answers 7, which is IDNO. The window therefore goes without a save, and the count
  // is back where it was before File > New.
  EXPECT_EQ(Windows().size(), before) << "No: closed without saving";
  EXPECT_EQ(value("Message"), 1006) << "Save the changes to %Fs?";
  EXPECT_EQ(value("Style"), 3) << "Yes, No and Cancel";
  EXPECT_EQ(Messages().find("Save the changes"), std::string::npos) << "the box was not shown";
}

}  // namespace

namespace {

// A start-file trigger reads what it was given: the file's name (read
// only; its folder becomes the document folder) and its kind, the string
// id of its extension pattern.
std::string StartFileReader(const std::string& file) {
  // The name is placed between quotes in the assembler text, so a quote or backslash in it gets a
  // backslash in front: a"b becomes a\"b.
  std::string quoted;
  for (char c : file) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  // The trigger runs during the start, before the test can ask anything, so it stores its findings
  // in four shared variables with a small reader function for each. btoi turns the yes or no
  // answers into 1 or 0 for the integer slots. SetTriggerString is tried even when
  // CanSetTriggerString says no, to show that the attempt itself is refused. The final 0 lets the
  // file open.
  return "stack 1024\nshared NAMED int 4\nshared KIND int 4\nshared CANSET int 4\nshared SETOK int 4\n"
         "proc MAIN 0 0\n  ret 0\n"
         "proc StartFileTrigger 1 1 result int 4\n"
         "  xres GetTriggerString\n  xcall GetTriggerString\n  tmpref 256\n  pushs \"" + quoted + "\"\n  eqs\n  btoi\n"
         "  useshared 0\n  storei 0 0\n"
         "  xres GetTriggerInteger\n  xcall GetTriggerInteger\n  useshared 1\n  storei 0 0\n"
         "  xres CanSetTriggerString\n  xcall CanSetTriggerString\n  btoi\n  useshared 2\n  storei 0 0\n"
         "  xres SetTriggerString\n  pushs \"other.mol\"\n  xcall SetTriggerString\n  btoi\n  useshared 3\n  storei 0 0\n"
         "  pushi 0\n  storei 0 -19\n  ret 0\n"
         "proc NAMED 2 1 result int 4\n  useshared 0\n  loadi 0 0\n  storei 0 -19\n  ret 0\n"
         "proc KIND 3 1 result int 4\n  useshared 1\n  loadi 0 0\n  storei 0 -19\n  ret 0\n"
         "proc CANSET 4 1 result int 4\n  useshared 2\n  loadi 0 0\n  storei 0 -19\n  ret 0\n"
         "proc SETOK 5 1 result int 4\n  useshared 3\n  loadi 0 0\n  storei 0 -19\n  ret 0\n";
}

TEST_F(ProgramTriggers, AStartFileTriggerReadsTheFilesNameAndKindAndCannotChangeThem) {
  const std::string benzene = Fixture("benzene.mol");
  std::string path = Doc("reads.epl"), error;
  // The trigger compares with the bare name, while the command line below carries the full path.
  // Named is 1 only if the folder was taken off before the trigger saw it.
  ASSERT_TRUE(plasm::AssembleToFile(StartFileReader("benzene.mol"), path, &error)) << error;
  // The program stands before benzene because a trigger sees only the files that follow it on the
  // line.
  ASSERT_EQ(Start(path + " " + benzene), 1);
  auto value = [](const char* name) {
    int32_t v = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName(name, &v), 0) << name;
    return v;
  };
  EXPECT_EQ(value("Named"), 1);
  EXPECT_EQ(value("Kind"), 33) << "*.mol";
  EXPECT_EQ(value("CanSet"), 0) << "read only";
  EXPECT_EQ(value("SetOk"), 0);
  ASSERT_EQ(Windows().size(), 1u) << "the trigger answered 0: the file opened";
  // Items in the sketch show that benzene was read, and not the other.mol that the trigger tried
  // to put in its place.
  EXPECT_GT(ItemsOf(Windows()[0]), 0);
}

}  // namespace
