// The system-information report: its text (versions, the items, the
// add-ins with the file's empty lines) and a report file that is only
// called saved when every write and the close succeeded.
#include "addins/vokaaim/system_report.h"

#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace vokaaim {
namespace {

class SystemReportTest : public ScratchHome {
 protected:
  ReportFacts Facts() {
    ReportFacts f;
    f.hostMajor = 4;
    f.hostMinor = 1;
    f.hostRelease = 0;
    f.hostLetter = 'b';
    f.managerVersion = 202;
    f.aboutText = "About";
    f.date = "Tue Mar 05, 1996";
    f.time = "10:11:12";
    f.addIns = {{"Demo", 202, true, true}, {"Gone", 100, false, false}, {"Other", 13, true, false}};
    return f;
  }
};

TEST_F(SystemReportTest, TheFileHoldsTheReportWithEmptyLinesAfterTheAddIns) {
  std::string path = Scratch("report.txt");
  ASSERT_TRUE(WriteSystemInfoReport(path, Facts()));
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  EXPECT_EQ(s.rfind("VOKA Add-in Manager System Information\r\n"
                    "Created Tue Mar 05, 1996 at 10:11:12\r\n"
                    "VOKA/Draw version 4.1.0b, 32-bit\r\n"
                    "VOKA Add-in Manager version 2.0.2\r\n"
                    "About\r\n"
                    "Processor: ",
                    0),
            0u)
      << s;
  EXPECT_NE(s.find("Add-ins installed:\r\n\tDemo 2.0.2\r\n\r\n\tOther 0.1.3\r\n\r\n\r\n"
                   "Currently running Add-ins:\r\n\tDemo\r\n"),
            std::string::npos)
      << s;
  EXPECT_EQ(s.find("Gone"), std::string::npos);
  EXPECT_NE(s.find("Disk drives:\r\n\t"), std::string::npos);
}

TEST_F(SystemReportTest, APageTextHasNoEmptyLinesBetweenAddIns) {
  std::string s = SystemInfoText(Facts(), "\r\n", false);
  EXPECT_NE(s.find("Add-ins installed:\r\n\tDemo 2.0.2\r\n\tOther 0.1.3\r\n\r\nCurrently"), std::string::npos) << s;
}

TEST_F(SystemReportTest, AReportThatCannotBeWrittenIsNotSaved) {
  EXPECT_FALSE(WriteSystemInfoReport(Scratch("missing/report.txt"), Facts()));
  // A full disk: the writes are buffered, so the failure shows at the
  // flush and the close.
  EXPECT_FALSE(WriteSystemInfoReport("/dev/full", Facts()));
}

}  // namespace
}  // namespace vokaaim
