// The messages of the substituent database and the R-group core are loaded
// from the add-in's own strings: a missing string shows no box at all, so a
// Yes/No question without its text answers No without asking (the new
// substituents of an export were then never offered for saving).
#include "addins/quadrel/quadrel_app.h"

#include "platform/modules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MessageCase {
  unsigned id;
  const char* start;
};

TEST(QuadrelMessages, EveryReportedMessageHasItsText) {
  HMODULE module = LoadLibrary("quadrel");
  ASSERT_NE(module, HMODULE{});
  quadrel::TheApp().SetModule(module);
  const MessageCase cases[] = {
      {7000, "The original query structure has been changed"},
      {7003, "Do you want to save the substituent database"},
      {8129, "Unable to write SAR table because the substituent database"},
      {8130, "Unable to write SAR table because a temporary substituent"},
      {8131, "Unable to write SAR table because a unique abbreviation"},
      {8132, "Unable to register substituent data."},
      {8136, "Unable to delete a temporary substituent record."},
      {8141, "The substituent database can not be used"},
      {8142, "Unable to add a footnote entry"},
      {8143, "The substituent database cannot be used because it does not have a top level text field"},
      {8144, "The substituent database %1 was not found."},
      {8150, "The substituent database can not be used"},
      {8152, "The Core structure has multiple variable atoms"},
      {8154, "The file %1 is not an VOKA/Base database."},
  };
  for (const MessageCase& c : cases) {
    std::string text = quadrel::TheApp().LoadText(c.id);
    EXPECT_EQ(text.rfind(c.start, 0), 0u) << c.id << ": \"" << text << "\"";
  }
  EXPECT_NE(quadrel::TheApp().LoadText(8143).find("\"Abbreviation\"."), std::string::npos);
  FreeLibrary(module);
}

}  // namespace
