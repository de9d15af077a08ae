// ReadSettingsFile from a PL program in the running drawing program: the
// drawing settings become those of the file; a file that cannot be opened
// leaves the defaults.
#include "draw/draw_settings.h"
#include "draw/settings_file.h"
#include "draw/tests/draw_program.h"
#include "pl/host/tests/pl_rows.h"

namespace {

using namespace pl_rows;

TEST_F(BenzeneWindowTest, ReadSettingsFileFromAProgram) {
  DrawSettings* settings = GetDrawProgramSettings();
  const int32_t standard = settings->chem.numberSize;
  settings->chem.numberSize = standard + 5;
  ASSERT_EQ(WriteDrawSettingsFile(Doc("numbers.cfg").c_str(), 0), 1);
  settings->chem.numberSize = standard + 9;
  std::vector<Row> rows = {
      {"the file's settings", Call("ReadSettingsFile", Str(Doc("numbers.cfg")), kNone), 0},
      {"no such file", Call("ReadSettingsFile", Str(Doc("missing.cfg")), kNone), 0},
  };
  LoadRows(rows, Doc("settings_rows.epl"));
  ASSERT_FALSE(HasFatalFailure());
  CheckRows(rows, 0, 1);
  EXPECT_EQ(GetDrawProgramSettings()->chem.numberSize, standard + 5);
  CheckRows(rows, 1, 2);
  EXPECT_EQ(GetDrawProgramSettings()->chem.numberSize, standard) << "the defaults";
}

}  // namespace
