// Every reader of outside input over cut and altered copies of its seed
// files (the fuzz corpora): each must end with a result, never a crash or
// a sanitizer report. A deterministic stand-in for the fuzz targets.
#include <filesystem>
#include <string>
#include <vector>

#include "converter/formats/alchemy.h"
#include "converter/formats/biocad.h"
#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/chemdraw_ct.h"
#include "converter/formats/hin.h"
#include "converter/formats/kekule.h"
#include "converter/formats/mol2.h"
#include "converter/formats/pcmodel.h"
#include "converter/formats/rosdal.h"
#include "converter/formats/scf.h"
#include "converter/formats/chemprint.h"
#include "converter/formats/pdb.h"
#include "converter/formats/sln.h"
#include "converter/formats/smiles.h"
#include "converter/formats/xray.h"
#include "test_env.h"

namespace {

// Feeds each reader a few hundred variants of every seed file. A test names a corpus directory and
// passes Each() a lambda; Seeds() loads the files, Variants() cuts and alters them, and each
// variant is wrapped in a buffer, read into structure 1 and freed. The lambdas drop the readers'
// results, so a refused variant counts as much as an accepted one, and a faulty reader shows only
// by stopping the run. In most tests the format check runs first, so a variant it turns down
// exercises the check alone.
class ReaderRobustnessTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    // The residue table outlives a single test, so it is dropped here and the PDB reader has to
    // work from the copy placed in this test's folder.
    QvxFreeResiduesForTest();
    std::filesystem::copy_file(VOKA_PDBRES, File("pdbres.dat"));
  }
  void TearDown() override {
    QvxFreeResiduesForTest();
    FormatsTest::TearDown();
  }
  static std::vector<std::string> Seeds(const std::string& corpus) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(std::string(FORMATS_FUZZ_CORPUS) + "/" + corpus)) {
      // The found strings whose layouts cross themselves, and the one that
      // piles 991 atoms onto a few spots, clean for seconds each under the
      // sanitizers; their hundreds of variants would take minutes here, and
      // the found-input tests convert them whole.
      const std::string name = e.path().filename().string();
      // rfind with position 0 matches only at the start of the name, while "clean-pile" may stand
      // anywhere in it.
      if (name.rfind("slow-clean", 0) == 0 || name.find("clean-pile") != std::string::npos) continue;
      out.push_back(Read(e.path().string()));
    }
    return out;
  }
  // Prefixes and single-byte changes of each seed.
  static std::vector<std::string> Variants(const std::vector<std::string>& seeds) {
    std::vector<std::string> out;
    // The zero byte ends C strings early, the line end splits a line, the digit alters counts and
    // numbers, the brackets open groups that may never close, and '\xff' is negative where char is
    // signed.
    const char bytes[] = {'\0', '\n', ' ', '9', '(', '[', '\xff'};
    for (const std::string& s : seeds) {
      // The + 1 keeps the step above zero for short seeds and holds the work to at most 41 cuts
      // and 41 altered positions per seed. A seed of 1000 bytes gives step 25: 41 prefixes (0 to
      // 1000) and 40 positions times 7 bytes, 321 variants.
      size_t step = s.size() / 41 + 1;
      // Starts with the empty input; the uncut seed is included only when the step divides its
      // size.
      for (size_t n = 0; n <= s.size(); n += step) out.push_back(s.substr(0, n));
      for (size_t i = 0; i < s.size(); i += step) {
        for (char c : bytes) {
          std::string v = s;
          v[i] = c;
          out.push_back(v);
        }
      }
    }
    return out;
  }
  // The lambda gets both the buffer and the string, since some readers take text instead of a
  // buffer.
  template <typename F>
  void Each(const char* corpus, F read) {
    auto variants = Variants(Seeds(corpus));
    // Catches an empty corpus, which would otherwise pass without reading anything.
    ASSERT_GT(variants.size(), 10u);
    for (const std::string& v : variants) {
      MemBuffer b(v);
      read(b.get(), v);
      QvxMemFree(1);
    }
  }
};

TEST_F(ReaderRobustnessTest, SmilesSurvivesCutAndAlteredFiles) {
  Each("smiles", [](FileBuffer* b, const std::string& v) {
    // Passed as a C string, so a variant with a zero byte is read only up to it.
    if (QvxBufferIsSmiles(b)) QvxReadSmiles(v.c_str(), 1);
  });
}

TEST_F(ReaderRobustnessTest, PdbSurvivesCutAndAlteredFiles) {
  Each("pdb", [](FileBuffer* b, const std::string&) {
    if (QvxBufferIsPDB(b)) QvxReadPDB(b, 1);
  });
}

TEST_F(ReaderRobustnessTest, Mol2SurvivesCutAndAlteredFiles) {
  Each("mol2", [](FileBuffer* b, const std::string&) {
    if (QvxBufferIsSybyl(b)) QvxReadSybyl(b, 1);
  });
}

TEST_F(ReaderRobustnessTest, HinSurvivesCutAndAlteredFiles) {
  Each("hin", [](FileBuffer* b, const std::string&) {
    if (QvxBufferIsHIN(b)) QvxReadHIN(b, 1);
  });
}

TEST_F(ReaderRobustnessTest, AlchemySurvivesCutAndAlteredFiles) {
  Each("alchemy", [](FileBuffer* b, const std::string&) {
    if (QvxBufferIsAlchemy(b)) QvxReadAlchemy(b, 1);
  });
}

TEST_F(ReaderRobustnessTest, PcmodelSurvivesCutAndAlteredFiles) {
  Each("pcmodel", [](FileBuffer* b, const std::string&) {
    if (QvxBufferIsPCModel(b)) QvxReadPCModel(b, 1);
  });
}

TEST_F(ReaderRobustnessTest, BiocadSurvivesCutAndAlteredFiles) {
  Each("biocad", [](FileBuffer* b, const std::string&) {
    if (QvxBufferIsBioCAD(b)) QvxReadBioCAD(b, 1);
  });
}

TEST_F(ReaderRobustnessTest, SlnSurvivesCutAndAlteredFiles) {
  Each("sln", [](FileBuffer* b, const std::string& v) {
    if (QvxBufferIsSLN(b)) QvxReadSLN(v.c_str(), 1);
  });
}

TEST_F(ReaderRobustnessTest, RosdalSurvivesCutAndAlteredFiles) {
  Each("rosdal", [](FileBuffer* b, const std::string& v) {
    if (QvxBufferIsRosdal(b)) QvxReadRosdal(v.c_str(), 1);
  });
}

TEST_F(ReaderRobustnessTest, KekuleSurvivesCutAndAlteredFiles) {
  Each("kekule", [](FileBuffer* b, const std::string&) {
    if (QvxBufferIsKekule(b)) QvxReadKekule(b, 1);
  });
}

TEST_F(ReaderRobustnessTest, ChemdrawCtSurvivesCutAndAlteredFiles) {
  Each("chemdraw_ct", [](FileBuffer* b, const std::string&) {
    if (QvxBufferIsCDT(b)) QvxReadCDT(b, 1);
  });
}

TEST_F(ReaderRobustnessTest, ChemdrawCdrSurvivesCutAndAlteredFiles) {
  Each("chemdraw_cdr", [](FileBuffer* b, const std::string&) {
    if (QvxBufferIsCDR(b)) RDCD2(b, 1);
  });
}

TEST_F(ReaderRobustnessTest, ChemdrawCdpSurvivesCutAndAlteredFiles) {
  // No format check here, so every variant reaches the reader, the empty one included.
  Each("chemdraw_cdp", [](FileBuffer* b, const std::string&) { QvxReadCDPBuffer(b, 1); });
}

TEST_F(ReaderRobustnessTest, XraySurvivesCutAndAlteredFiles) {
  Each("xray", [](FileBuffer* b, const std::string&) {
    if (QvxBufferIsXRay(b)) QvxReadXRay(b, 1);
  });
}

TEST_F(ReaderRobustnessTest, ScfSurvivesCutAndAlteredFiles) {
  Each("scf", [](FileBuffer* b, const std::string&) {
    if (QvxBufferIsSCF(b)) QvxReadSCF(b, 1);
  });
}

TEST_F(ReaderRobustnessTest, ChemprintSurvivesCutAndAlteredFiles) {
  Each("chemprint", [](FileBuffer* b, const std::string&) {
    // Check and reader share one buffer with no rewind between them here.
    if (ChpIsChemPrint(b)) ChpRead(b, 1);
  });
}

}  // namespace
