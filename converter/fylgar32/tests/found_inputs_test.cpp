// Inputs that a fuzz run found, each through the batch entry beside a good
// file of its format: a connection-table image that counts more than it
// holds is refused with the format's message, a Kekule file that claims a
// hundred million bonds is refused at once, ROSDAL chains with doubled
// bonds convert; strings whose layout crosses itself many times convert
// whole; nothing reads past a buffer and the batch goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "batch_replay.h"

namespace {

namespace fs = std::filesystem;

std::string Found(const std::string& name) { return std::string(FYLGAR32_SCRIPT_DIR) + "/data/found/" + name; }

void CopyFound(const ProgramDir& p, const std::vector<std::string>& names) {
  for (const std::string& n : names) fs::copy_file(Found(n), p.Data(n));
}

// Ethanol as a compact connection-table image: the header, three atoms and
// two bonds of 10 bytes each.
std::string EthanolImage() {
  std::string image(152, '\0');
  image[0] = 1;   // kind
  image[2] = 10;  // revision
  image[4] = 3;   // atoms
  image[6] = 2;   // bonds
  for (uint16_t code : {0x8006, 0x8006, 0x8008}) {
    std::string atom(10, '\0');
    atom[0] = static_cast<char>(code & 0xFF);
    atom[1] = static_cast<char>(code >> 8);
    image += atom;
  }
  for (int a : {1, 2}) {
    std::string bond(10, '\0');
    bond[0] = static_cast<char>(a);
    bond[2] = static_cast<char>(a + 1);
    bond[4] = 1;
    image += bond;
  }
  return image;
}

const char kEthanolKekule[] =
    "KEK V1.1N  2   100\n"
    "  3 Nuv\n"
    "  3 n/a\n"
    "  6 Fylgar\n"
    "  0 c   0   0  200  200    0  1   1 51\n"
    "  1 c   0   0  330  275    0  1   2 51\n"
    "  2 o   0   0  460  200  0\n"
    "\n";

std::string Refused(const ProgramDir& p, const std::string& name, const std::string& message) {
  return "=>   (" + p.Data(name) + ") " + message;
}

TEST(FoundInputs, SlotImagesThatOverstateTheirCountsAreRefusedAndTheBatchGoesOn) {
  ProgramDir p;
  const std::vector<std::string> bad = {"slot-image-bbox-overflow.qvx", "slot-image-bbox-overflow-2.qvx",
                                        "slot-image-bbox-overflow-3.qvx"};
  CopyFound(p, bad);
  p.Write(p.Data("ethanol.qvx"), EthanolImage());
  BatchRun r = RunBatch(p, "QVX", "MOL", p.Data("*.qvx"));
  EXPECT_EQ(SanitizerReport(r.errors), "");
  EXPECT_EQ(r.status, 1);
  for (const std::string& n : bad) {
    EXPECT_NE(r.log.find(Refused(p, n, "File is not in QVX format.")), std::string::npos) << n << "\n" << r.log;
  }
  EXPECT_NE(r.log.find("Converted 1 of 4 files"), std::string::npos) << r.log;
  EXPECT_TRUE(fs::exists(p.Data("ethanol.MOL")));
}

TEST(FoundInputs, KekuleFileClaimingMoreBondsThanItListsIsRefused) {
  ProgramDir p;
  CopyFound(p, {"kekule-hang.str"});
  p.Write(p.Data("ethanol.str"), kEthanolKekule);
  BatchRun r = RunBatch(p, "STR", "MOL", p.Data("*.str"));
  EXPECT_EQ(SanitizerReport(r.errors), "");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.log.find(Refused(p, "kekule-hang.str", "Kekule file damaged: a line of its molecule cannot be read.")),
            std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("Converted 1 of 2 files"), std::string::npos) << r.log;
  EXPECT_TRUE(fs::exists(p.Data("ethanol.MOL")));
}

TEST(FoundInputs, RosdalChainsWithDoubledBondsConvert) {
  ProgramDir p;
  // The last one names 991 atoms whose layout piles them onto a few spots.
  CopyFound(p, {"rosdal-slow-1.ros", "rosdal-slow-2.ros", "rosdal-slow-3.ros", "rosdal-slow-4.ros",
                "rosdal-clean-pile.ros"});
  p.Write(p.Data("benzene.ros"), "1=-6,6-1");
  BatchRun r = RunBatch(p, "ROS", "MOL", p.Data("*.ros"));
  EXPECT_EQ(SanitizerReport(r.errors), "");
  EXPECT_NE(r.status, -1);
  EXPECT_NE(r.log.find("of 6 files"), std::string::npos) << r.log;
  EXPECT_TRUE(fs::exists(p.Data("rosdal-clean-pile.MOL")));
  EXPECT_TRUE(fs::exists(p.Data("benzene.MOL")));
}

// Strings of a few bytes whose 2-D layout crosses itself all over: the
// untangling after the clean once tried every move for seconds.
TEST(FoundInputs, StringsWhoseLayoutCrossesItselfConvertWhole) {
  struct Case {
    const char* file;
    const char* format;
    const char* out;
    int atoms, bonds;
  } cases[] = {{"slow-clean.ros", "ROS", "slow-clean.MOL", 191, 235},
               // Each closure digit counts on its own ("C112" closes 1, opens
               // 1 again and opens or closes 2); one closure of the string
               // joins an atom to itself, which makes no bond (RDKit refuses
               // the string for it).
               {"slow-clean.smi", "SMI", "slow-clean.MOL", 108, 111}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ProgramDir p;
    CopyFound(p, {c.file});
    BatchRun r = RunBatch(p, c.format, "MOL", p.Data(c.file));
    EXPECT_EQ(SanitizerReport(r.errors), "");
    EXPECT_EQ(r.status, 0) << r.log;
    const std::string mol = ProgramDir::Read(p.Data(c.out));
    EXPECT_EQ(MolfileCounts(mol), std::make_pair(c.atoms, c.bonds)) << mol.substr(0, 200);
  }
}

}  // namespace
