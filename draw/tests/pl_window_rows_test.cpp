// The window built-ins run from a PL program loaded into the running
// drawing program, with benzene open in the active window: window ids,
// the window's sketch and a copy of it, a new window given that copy, the
// modified mark, activation, closing; with their errors.
#include "draw/tests/draw_program.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/tests/pl_rows.h"

#include <string>
#include <vector>

namespace {

using namespace pl_rows;

// Runs a table of PL calls as one loaded program and checks the live windows from C++ between
// groups of rows. The names here number the slots where a row keeps a result, and later rows read
// them back, so the rows depend on their order: the active window's id comes first, then its
// sketch and object count, the copy, and the new window's id. The test runs the table in three
// spans, stopping after the sketch is marked modified and again after the mark is cleared, because
// the PL rows don't read the flag themselves.
enum { kActive, kOwn, kCopy, kNew, kCount };

TEST_F(BenzeneWindowTest, WindowRowsFromAProgram) {
  using pl::kArgErrWindowId;
  // Turns an id or count not known beforehand into a fixed answer: a value of 7 gives 7 > 0, so
  // the row expects 1.
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  auto items = [](const std::string& sketch) { return Call("GetTotalSkObjs", sketch); };
  const size_t windows = Windows().size();
  std::vector<Row> rows = {
      {"active window", Keep("GetActiveWindowId", "", kActive) + positive, 1},
      {"a valid id", Call("IsValidWindowId", G(kActive), kBool), 1},
      {"below the first id", Call("IsValidWindowId", Int(31009), kBool), 0},
      {"past the last id", Call("IsValidWindowId", Int(31020), kBool), 0},
      {"no such window's sketch", Call("GetWindowSketch", Int(31009)), 0, kArgErrWindowId},
      {"its sketch", Keep("GetWindowSketch", G(kActive), kOwn) + Pop + Keep("GetTotalSkObjs", G(kOwn), kCount) + positive, 1},
      {"a copy of it", Keep("GetWindowSketchCopy", G(kActive), kCopy) + Pop + items(G(kCopy)) + SameAs(kCount), 1},
      {"not the window's own", G(kCopy) + SameAs(kOwn), 0},
      {"new window", Keep("NewSketchWindow", Str("Rows window"), kNew) + Pop + Call("IsValidWindowId", G(kNew), kBool), 1},
      {"empty", Call("GetWindowSketch", G(kNew)) + "  storei 1 793\n" + items("  loadi 1 793\n"), 0},
      {"given the copy", Call("SetWindowSketch", G(kNew) + G(kCopy), kNone) + Pop + Call("GetWindowSketch", G(kNew)) +
                             "  storei 1 793\n" + items("  loadi 1 793\n") + SameAs(kCount),
       1},
      {"its own sketch again", Call("GetWindowSketch", G(kNew)) + "  storei 1 793\n" +
                                   Call("SetWindowSketch", G(kNew) + "  loadi 1 793\n", kNone) + Pop +
                                   Call("GetWindowSketch", G(kNew)) + "  storei 1 793\n" + items("  loadi 1 793\n") +
                                   SameAs(kCount),
       1},
      {"the copy kept", items(G(kCopy)) + SameAs(kCount), 1},
      {"modified", Call("SetWindowModified", G(kNew) + "  pushb 1\n", kNone), 0},
      {"refreshed", Call("UpdateSketchWindow", G(kNew), kNone), 0},
      {"first window active again", Call("ActivateSketchWindow", G(kActive), kBool) + Pop + Call("GetActiveWindowId", "") +
                                        SameAs(kActive),
       1},
      {"no such window to activate", Call("ActivateSketchWindow", Int(31009), kBool), 0, kArgErrWindowId},
      {"unmodified", Call("SetWindowModified", G(kNew) + "  pushb 0\n", kNone), 0},
      {"inspector mask, every check", Call("SetChemInspectorMask", Int(-1), kNone), 0},
      {"closed", Call("CloseSketchWindow", G(kNew), kBool) + Pop + Call("IsValidWindowId", G(kNew), kBool), 0},
      {"no such window to close", Call("CloseSketchWindow", Int(31009), kBool), 0, kArgErrWindowId},
  };
  // A fatal failure inside a helper returns only from that helper, so the test has to ask for it
  // before running any row.
  LoadRows(rows, Doc("window_rows.epl"));
  ASSERT_FALSE(HasFatalFailure());
  // Found by its text, so rows may be added above it, but a row with exactly this name must stay
  // in the table.
  size_t modified = 0;
  while (rows[modified].what != "modified") ++modified;
  // The end is exclusive: "modified" is row 13, so this runs rows 0 to 13.
  CheckRows(rows, 0, modified + 1);
  ASSERT_EQ(Windows().size(), windows + 1);
  // Taken as the program's window because the list has just grown by one; the pointer is used only
  // until the closing row runs.
  QELWindowRecord* fresh = Windows().back();
  uint32_t before = 0;
  WithSketchWindow(fresh, [&](SketchWindowData* d) {
    EXPECT_NE(d->sketch->flags & kSketchModified, 0u);
    before = d->sketch->flags;
  });
  size_t unmodified = modified;
  while (rows[unmodified].what != "unmodified") ++unmodified;
  CheckRows(rows, modified + 1, unmodified + 1);
  WithSketchWindow(fresh, [&](SketchWindowData* d) {
    // The whole flag word is compared, so refreshing and activating in this span must leave the
    // other bits alone too.
    EXPECT_EQ(d->sketch->flags, before & ~kSketchModified) << "only the modified bit cleared";
  });
  // The window is closed here, with its modified mark already cleared.
  CheckRows(rows, unmodified + 1, rows.size());
  EXPECT_EQ(Windows().size(), windows) << "closed without a question";
}

}  // namespace
