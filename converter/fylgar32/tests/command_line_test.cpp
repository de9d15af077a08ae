// fylgar32 run headless from its command line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "program_runner.h"

namespace {

// The name becomes the molfile's first line, which is how the SD tests tell one record from
// another. With the default second atom the log counts this molecule as 3 atoms and 2 bonds, so a
// change to SmallMolfile breaks the counts expected below.
std::string Molfile(const std::string& name, const char* second = "O") {
  return SmallMolfile(name, second);
}

// Compares the whole log of one run byte for byte, so a change of wording, spacing, numbering or
// file order in the log shows up here first. The other tests look only for parts of it.
TEST(CommandLine, BatchConvertsEveryMatchingFileAndLogs) {
  ProgramDir p;
  for (const char* n : {"a", "b", "c", "d"}) p.Write(p.Data(std::string(n) + ".MOL"), Molfile(n));
  p.Write(p.Data("notes.txt"), "not matched\n");
  std::string mask = p.Data("*.MOL");
  EXPECT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + mask}), 0);
  std::string log = ProgramDir::Read(p.Prog("fy.log"));
  // Log lines end in CR LF, and the mask is echoed exactly as it was given.
  std::string expected = "Converting all files matching " + mask + "\r\n\r\n" +
                         "From: MOL - QEL MOL file (.MOL)\r\n" +
                         "  To: SKC - QEL VOKA Sketch (.SKC)\r\n\r\n";
  int k = 1;
  // The files must come in name order and be numbered from 1; the first line ends in "a.MOL  (A:
  // 3 B:   2)". The text file must not take a number.
  for (const char* n : {"a", "b", "c", "d"}) {
    expected += "  " + std::to_string(k++) + ".  " + p.Data(std::string(n) + ".MOL") +
                "  (A:   3 B:   2)\r\n";
  }
  expected += "\r\nConverted 4 of 4 files; records: 4 read, 4 written, 0 failed.\r\n";
  expected += "\r\n*** End of conversion ***\r\n";
  EXPECT_EQ(log, expected);
  std::string cfg = ProgramDir::Read(p.Prog("FY.CFG"));
  // FY.CFG holds the format numbers in decimal: MOL as input is 4129, SKC as output is 4130. Later
  // tests rely on these stored values when they leave out /I or /O.
  EXPECT_NE(cfg.find("INPUT=4129\n"), std::string::npos);
  EXPECT_NE(cfg.find("OUTPUT=4130\n"), std::string::npos);
  EXPECT_NE(cfg.find("DATAPATH=" + p.root() + "/data\n"), std::string::npos);
  // The length 4 has to be passed because the third byte is zero: built from the literal alone,
  // the expected string would end after two bytes.
  for (const char* n : {"a", "b", "c", "d"}) {
    EXPECT_EQ(ProgramDir::Read(p.Data(std::string(n) + ".SKC")).substr(0, 4),
              std::string("\x01\x03\x00\x04", 4));
  }
}

// The upper-case mask has to find a lower-case extension, and the output takes the input's stem
// unchanged with the format's extension in capitals: Mixed.mol gives Mixed.TGF.
TEST(CommandLine, LowerCaseSwitchesAndKeysWorkAndPathsKeepTheirCase) {
  ProgramDir p;
  p.Write(p.Data("Mixed.mol"), Molfile("m"));
  EXPECT_EQ(p.Run({"/i:mol", "/o:tgf", "/f:" + p.Data("*.MOL")}), 0);
  EXPECT_TRUE(std::filesystem::exists(p.Data("Mixed.TGF")));
}

// The memory form of the metafile would leave no file: a batch writes the
// disk form (a placeable metafile) under either key, and keeps the key given.
TEST(CommandLine, MetafileKeysBothWriteAPlaceableMetafile) {
  // The numbers are in hex here but in decimal in FY.CFG, hence the to_string below: 0x20F1 is
  // looked for as OUTPUT=8433 and 0x20F2 as OUTPUT=8434.
  const struct {
    const char* key;
    int stored;
  } rows[] = {{"/O:WMF", 0x20F1}, {"/O:WMD", 0x20F2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    ProgramDir p;
    p.Write(p.Data("one.mol"), Molfile("one"));
    ASSERT_EQ(p.Run({"/I:MOL", row.key, "/F:" + p.Data("one.mol")}), 0);
    // A placeable metafile starts with the key 0x9AC6CDD7, stored low byte first. The extension is
    // .WMF for both keys.
    EXPECT_EQ(ProgramDir::Read(p.Data("one.WMF")).substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));
    EXPECT_NE(ProgramDir::Read(p.Prog("FY.CFG")).find("OUTPUT=" + std::to_string(row.stored) + "\n"),
              std::string::npos);
  }
}

// One failed file is enough to make the exit status 1, even though the files around it are
// converted.
TEST(CommandLine, FailedFileIsLoggedAndTheBatchGoesOn) {
  ProgramDir p;
  p.Write(p.Data("1.mol"), Molfile("one"));
  p.Write(p.Data("2.mol"), "broken\n");
  p.Write(p.Data("3.mol"), Molfile("three"));
  EXPECT_EQ(p.Run({"/I:MOL", "/O:TGF", "/F:" + p.Data("*.mol")}), 1);
  std::string log = ProgramDir::Read(p.Prog("fy.log"));
  // The search text runs from the first file across the error to the third, so it checks their
  // order too. A failed file gets a "=>" line and uses up no number: 3.mol is the third file but
  // is logged as 2.
  EXPECT_NE(log.find("  1.  " + p.Data("1.mol") + "  (A:   3 B:   2)\r\n=>   (" + p.Data("2.mol") +
                     ") File is not in QEL MOL format.\r\n  2.  " + p.Data("3.mol")),
            std::string::npos);
}

TEST(CommandLine, UnknownSwitchIsNamedWithTheSwitchListAndConvertsNothing) {
  ProgramDir p;
  p.Write(p.Data("x.mol"), Molfile("x"));
  // This good run stores the formats in FY.CFG and shows that x.mol can be converted. Its output
  // is then removed, so that an x.SKC found later could only come from a run that should have
  // stopped.
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.Data("x.mol")}), 0);
  std::filesystem::remove(p.Data("x.SKC"));
  std::string cfg = ProgramDir::Read(p.Prog("FY.CFG"));
  // The words are a dash in place of the slash, a letter that is no switch, a /F without its
  // colon, and a long option. A valid /F mask follows each of them, so only the refusal keeps
  // x.mol from being converted.
  for (const char* word : {"-F:*.MOL", "/X:1", "/F*.MOL", "--help"}) {
    std::string errors;
    EXPECT_EQ(p.RunCapturingErrors({word, "/F:" + p.Data("*.mol")}, &errors), 1) << word;
    EXPECT_NE(errors.find(std::string("Unknown switch ") + word + "."), std::string::npos) << errors;
    EXPECT_NE(errors.find("/I:key"), std::string::npos) << errors;
    EXPECT_NE(errors.find("/O:key"), std::string::npos) << errors;
    EXPECT_NE(errors.find("/F:path"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(p.Data("x.SKC"))) << word;
  }
  // Alone, without a mask, it still ends the run instead of starting the
  // window.
  std::string errors;
  EXPECT_EQ(p.RunCapturingErrors({"/Q"}, &errors), 1);
  EXPECT_NE(errors.find("Unknown switch /Q."), std::string::npos) << errors;
  // None of the refused runs may have touched the stored settings, so the file is compared whole
  // with the copy taken after the good run.
  EXPECT_EQ(ProgramDir::Read(p.Prog("FY.CFG")), cfg);
}

TEST(CommandLine, AnUnknownKeyStopsTheBatch) {
  ProgramDir p;
  p.Write(p.Data("x.mol"), Molfile("x"));
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.Data("x.mol")}), 0);
  // A key the program does not know would convert into the format of an
  // earlier run: nothing is converted, and the run fails.
  std::filesystem::remove(p.Data("x.SKC"));
  // /I is left out, so the input format comes from the run before; only the output key is wrong.
  EXPECT_EQ(p.Run({"/O:XYZ", "/F:" + p.Data("*.mol")}), 1);
  EXPECT_FALSE(std::filesystem::exists(p.Data("x.SKC")));
  // The unknown key must not replace the stored output format, which is still SKC.
  EXPECT_NE(ProgramDir::Read(p.Prog("FY.CFG")).find("OUTPUT=4130\n"), std::string::npos);
}

TEST(CommandLine, DirectoryThenRelativeMask) {
  ProgramDir p;
  p.Write(p.Data("r.mol"), Molfile("r"));
  // /F may be given twice: the first names a folder, and the mask in the second is looked up
  // inside it.
  EXPECT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.root() + "/data", "/F:*.mol"}), 0);
  EXPECT_TRUE(std::filesystem::exists(p.Data("r.SKC")));
}

TEST(CommandLine, EmptyMatchFailsWithAMessage) {
  ProgramDir p;
  // No file was written to the data folder, so the mask matches nothing. That counts as a failure,
  // yet the log still gets its totals and its closing line.
  EXPECT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.Data("*.MOL")}), 1);
  std::string log = ProgramDir::Read(p.Prog("fy.log"));
  std::string tail = "(.SKC)\r\n\r\nNo file matches " + p.Data("*.MOL") +
                     ".\r\n\r\nConverted 0 of 0 files; records: 0 read, 0 written, 0 failed.\r\n"
                     "\r\n*** End of conversion ***\r\n";
  // This has to stop the test when the log is too short: the subtraction below is unsigned and
  // would wrap round, and substr would then throw.
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

// The single output file is named after the first input, first.mol, and the records follow in file
// order.
TEST(CommandLine, SdOutputCollectsEveryFileInOne) {
  ProgramDir p;
  p.Write(p.Data("first.mol"), Molfile("one"));
  p.Write(p.Data("second.mol"), Molfile("two", "N"));
  EXPECT_EQ(p.Run({"/I:MOL", "/O:SD", "/F:" + p.Data("*.mol")}), 0);
  std::string sd = ProgramDir::Read(p.Data("first.SDF"));
  EXPECT_EQ(sd.find("one\n"), 0u);
  // The end of one record, its separator and the title of the next are searched for as one piece,
  // so nothing may stand between them.
  size_t sep = sd.find("M  END\n$$$$\ntwo\n");
  EXPECT_NE(sep, std::string::npos);
  // The last 12 characters are "M  END" and "$$$$" with their line ends, 7 and 5, so the last
  // record is closed by a separator as well.
  EXPECT_EQ(sd.substr(sd.size() - 12), "M  END\n$$$$\n");
}

}  // namespace

namespace {
TEST(CommandLine, SdFilesCollectIntoTheFirstFilesName) {
  ProgramDir p;
  p.Write(p.Data("a.sdf"), Molfile("one") + "$$$$\n" + Molfile("two") + "$$$$\n");
  p.Write(p.Data("b.sdf"), Molfile("three") + "$$$$\n");
  EXPECT_EQ(p.Run({"/I:SD", "/O:SD", "/F:" + p.Data("*.sdf")}), 0);
  // "a.SDF" would be the input a.sdf to the file search, which ignores case.
  std::string sd = ProgramDir::Read(p.Data("a-1.SDF"));
  size_t records = 0;
  // Counts the separators, starting each search one character past the last hit so that the loop
  // moves on. Two records from a.sdf and one from b.sdf make 3.
  for (size_t at = sd.find("$$$$\n"); at != std::string::npos; at = sd.find("$$$$\n", at + 1)) ++records;
  EXPECT_EQ(records, 3u);
  EXPECT_NE(sd.find("three\n"), std::string::npos);
}

TEST(CommandLine, DataPathOnAFloppyDriveFallsBackToTheProgramFolder) {
  ProgramDir p;
  // The settings are written by hand to plant a data folder on drive B:. The closing zero byte is
  // added as a string of its own, because inside a literal it would end the text.
  p.Write(p.Prog("FY.CFG"), std::string("INPUT=4129\nOUTPUT=4130\nOVERWRITE=1\nPROGPATH=") +
                                p.root() + "/prog\nDATAPATH=B:\\DATA\n" + std::string(1, '\0'));
  p.Write(p.Prog("here.mol"), Molfile("here"));
  // The formats come from the file above, MOL to SKC, and the run starts in the program folder,
  // where here.mol lies.
  EXPECT_EQ(p.Run({"/F:*.mol"}, p.Prog("")), 0);
  EXPECT_TRUE(std::filesystem::exists(p.Prog("here.SKC")));
}

TEST(CommandLine, RelativeMaskMeansTheCallersFolder) {
  ProgramDir p;
  std::filesystem::create_directories(p.root() + "/work/sub");
  p.Write(p.root() + "/work/sub/mine.mol", Molfile("mine"));
  p.Write(p.Data("other.mol"), Molfile("other"));
  // An earlier run left its data folder in FY.CFG.
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.Data("*.mol")}), 0);
  std::filesystem::remove(p.Data("other.SKC"));
  // The last argument is the folder the program is started from. The mask must be resolved against
  // it and not against the data folder stored by the run before, which still holds other.mol.
  EXPECT_EQ(p.Run({"/F:sub/*.mol"}, p.root() + "/work"), 0);
  EXPECT_TRUE(std::filesystem::exists(p.root() + "/work/sub/mine.SKC"));
  EXPECT_FALSE(std::filesystem::exists(p.Data("other.SKC")));
  // A relative folder followed by a mask starts from the caller's folder too. mine.SKC exists
  // already, so the exit status is the evidence: a mask without a match would give 1.
  EXPECT_EQ(p.Run({"/F:sub", "/F:*.mol"}, p.root() + "/work"), 0);
}

TEST(CommandLine, ACopiedProgramKeepsItsLogBesideItself) {
  ProgramDir p;
  p.Write(p.Data("c.mol"), Molfile("c"));
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.Data("c.mol")}), 0);
  std::filesystem::create_directories(p.root() + "/copy");
  // The copied FY.CFG still names the original program folder as PROGPATH, so the copy has to go
  // by where it was started from and not by what it reads there.
  for (const char* f : {"fylgar32", "FY.CFG"}) {
    std::filesystem::copy_file(p.Prog(f), p.root() + "/copy/" + f);
  }
  // The log of the first run goes first, or the check that the copy left none here would fail.
  std::filesystem::remove(p.Prog("fy.log"));
  EXPECT_EQ(ProgramDir::RunProgram({p.root() + "/copy/fylgar32", "/F:" + p.Data("c.mol")}), 0);
  EXPECT_TRUE(std::filesystem::exists(p.root() + "/copy/fy.log"));
  EXPECT_FALSE(std::filesystem::exists(p.Prog("fy.log")));
  EXPECT_NE(ProgramDir::Read(p.root() + "/copy/FY.CFG").find("PROGPATH=" + p.root() + "/copy\n"),
            std::string::npos);
}
}  // namespace

namespace {
TEST(CommandLine, WindowsFormOfTheMaskIsAccepted) {
  ProgramDir p;
  p.Write(p.Data("w.mol"), Molfile("w"));
  std::string mask = "C:" + p.Data("*.MOL");
  for (char& c : mask) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + mask}), 0);
  EXPECT_TRUE(std::filesystem::exists(p.Data("w.SKC")));
}
}  // namespace

namespace {
TEST(CommandLine, WithoutAMaskTheProgramStartsAndEndsHeadless) {
  ProgramDir p;
  // Even a run that converts nothing writes its settings, but only a conversion starts a log.
  EXPECT_EQ(p.Run({}), 0);
  EXPECT_TRUE(std::filesystem::exists(p.Prog("FY.CFG")));
  EXPECT_FALSE(std::filesystem::exists(p.Prog("fy.log")));
}

TEST(CommandLine, ALastSdRecordCutAfterItsHeaderFailsTheRun) {
  ProgramDir p;
  std::string whole = SmallMolfile("one") + "$$$$\n" + SmallMolfile("two") + "$$$$\n";
  // The third record ends after its three header lines; blank lines after
  // the last record are no record.
  p.Write(p.Data("cut.sdf"), whole + "three\n  test\n\n");
  p.Write(p.Data("blank.sdf"), whole + "\n  \n");
  std::string errors;
  // The cut record counts as read and as failed, which gives 3 read, 2 written and 1 failed, and
  // the run ends with 1 although two records were written. The totals go to the error output as
  // well as to the log.
  EXPECT_EQ(p.RunCapturingErrors({"/I:SD", "/O:SD", "/F:" + p.Data("cut.sdf")}, &errors), 1);
  EXPECT_NE(errors.find("records: 3 read, 2 written, 1 failed"), std::string::npos) << errors;
  std::string log = ProgramDir::Read(p.Prog("fy.log"));
  EXPECT_NE(log.find("SD #3 failed"), std::string::npos) << log;
  EXPECT_NE(log.find("records: 3 read, 2 written, 1 failed."), std::string::npos) << log;
  EXPECT_EQ(p.Run({"/I:SD", "/O:SD", "/F:" + p.Data("blank.sdf")}), 0);
  EXPECT_NE(ProgramDir::Read(p.Prog("fy.log")).find("records: 2 read, 2 written, 0 failed."),
            std::string::npos);
}

TEST(CommandLine, PdbFilesOfSmallMoleculesAreRefusedSayingWhy) {
  ProgramDir p;
  // Ethanol as Open Babel 3.1.1 writes it (HETATM records, CONECT bonds),
  // and as RDKit writes it (no COMPND line first).
  p.Write(p.Data("obabel.pdb"),
          "COMPND    ethanol \nAUTHOR    GENERATED BY OPEN BABEL 3.1.1\n"
          "HETATM    1  C   UNL     1       0.000   0.000   0.000  1.00  0.00           C  \n"
          "HETATM    2  C   UNL     1       0.000   0.000   0.000  1.00  0.00           C  \n"
          "HETATM    3  O   UNL     1       0.000   0.000   0.000  1.00  0.00           O  \n"
          "CONECT    1    2\nCONECT    2    1    3\nCONECT    3    2\nEND\n");
  p.Write(p.Data("rdkit.pdb"),
          "HETATM    1  C1  UNL     1       0.000   0.000   0.000  1.00  0.00           C  \n"
          "HETATM    2  C2  UNL     1       0.000   0.000   0.000  1.00  0.00           C  \n"
          "HETATM    3  O1  UNL     1       0.000   0.000   0.000  1.00  0.00           O  \n"
          "CONECT    1    2\nCONECT    2    3\nEND\n");
  // ATOM records of a residue the dictionary does not know make no atom.
  p.Write(p.Data("unknown.pdb"),
          "HEADER    TEST\n"
          "ATOM      1  C1  UNL     1       0.000   0.000   0.000  1.00  0.00           C  \nEND\n");
  // One run takes all three files, and each is refused for its own reason: the first starts
  // properly but has only HETATM records, the second lacks the opening line, and the third has an
  // ATOM record of an unknown residue.
  EXPECT_EQ(p.Run({"/I:PDB", "/O:MOL", "/F:" + p.Data("*.pdb")}), 1);
  std::string log = ProgramDir::Read(p.Prog("fy.log"));
  EXPECT_NE(log.find("(" + p.Data("obabel.pdb") +
                     ") No residue atoms found: only ATOM records of the residues in pdbres.dat "
                     "are read, not HETATM records."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("(" + p.Data("rdkit.pdb") +
                     ") PDB file without a HEADER or COMPND line at its start: not read."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("(" + p.Data("unknown.pdb") + ") No residue atoms found: only ATOM records"),
            std::string::npos)
      << log;
  // The general message would hide the reason, so it must not appear for any of the three.
  EXPECT_EQ(log.find("not in Brookhaven PDB format"), std::string::npos) << log;
}

TEST(CommandLine, ChemDrawTablesWithSingleDigitCountsAreRead) {
  ProgramDir p;
  // Benzene as Open Babel 3.1.1's ct writer writes it: counts " 6 6".
  std::string table = "benzene\n 6 6\n";
  for (int i = 0; i < 6; ++i) table += "    0.0000    0.0000    0.0000 C\n";
  // Six bonds close the ring: five join neighbours from 1-2 to 5-6, and the last joins 1 and 6.
  // The log must therefore report 6 atoms and 6 bonds.
  table += "  1  2  1  1\n  2  3  2  2\n  3  4  1  1\n  4  5  2  2\n  5  6  1  1\n  1  6  2  2\n";
  p.Write(p.Data("obabel.ct"), table);
  EXPECT_EQ(p.Run({"/I:CDT", "/O:MOL", "/F:" + p.Data("obabel.ct")}), 0);
  EXPECT_NE(ProgramDir::Read(p.Prog("fy.log")).find("(A:   6 B:   6)"), std::string::npos)
      << ProgramDir::Read(p.Prog("fy.log"));
  // One of this program's own ("  3  2"), read back.
  std::filesystem::create_directories(p.root() + "/own");
  p.Write(p.root() + "/own/x.mol", Molfile("x"));
  ASSERT_EQ(p.Run({"/I:MOL", "/O:CDT", "/F:" + p.root() + "/own/x.mol"}), 0);
  EXPECT_EQ(ProgramDir::Read(p.root() + "/own/x.CDT").substr(0, 10), "??\n  3  2\n");
  // With the source molfile gone, the table is the only input left for the way back to MOL.
  std::filesystem::remove(p.root() + "/own/x.mol");
  EXPECT_EQ(p.Run({"/I:CDT", "/O:MOL", "/F:" + p.root() + "/own/x.CDT"}), 0);
  EXPECT_NE(ProgramDir::Read(p.Prog("fy.log")).find("(A:   3 B:   2)"), std::string::npos);
}

TEST(CommandLine, AFolderWithoutAMaskIsNamedAndFailsWithoutAScreen) {
  ProgramDir p;
  p.Write(p.Data("x.mol"), Molfile("x"));
  std::string errors;
  // There is no screen to ask on, so the folder is named on the error output and the run fails
  // instead of guessing a mask.
  EXPECT_EQ(p.RunCapturingErrors({"/I:MOL", "/O:SKC", "/F:" + p.root() + "/data"}, &errors), 1);
  EXPECT_NE(errors.find(p.root() + "/data is a folder, not files: nothing converted."),
            std::string::npos)
      << errors;
  EXPECT_FALSE(std::filesystem::exists(p.Data("x.SKC")));
}

// The memory metafile's key on a command line: a batch writes files, so
// each picture is written as a placeable metafile, where before the run
// said "Converted 1 of 1" and wrote nothing anywhere.
TEST(CommandLine, MemoryMetafileKeyWritesMetafileFiles) {
  ProgramDir p;
  p.Write(p.Data("a.mol"), Molfile("a"));
  EXPECT_EQ(p.Run({"/I:MOL", "/O:WMF", "/F:" + p.Data("a.mol")}), 0);
  std::string wmf = ProgramDir::Read(p.Data("a.WMF"));
  // A placeable header takes 22 bytes and the metafile header after it 18, so a longer file holds
  // at least some records and not just headers.
  ASSERT_GT(wmf.size(), 22u + 18u);
  EXPECT_EQ(wmf.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));
  std::string log = ProgramDir::Read(p.Prog("fy.log"));
  EXPECT_NE(log.find("The metafiles are written as files: WMF - Windows metafile (disk)\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Converted 1 of 1 files; records: 1 read, 1 written, 0 failed."), std::string::npos) << log;
  // The stored choice stays the one given.
  EXPECT_NE(ProgramDir::Read(p.Prog("FY.CFG")).find("OUTPUT=8433\n"), std::string::npos);
}

// A Mac sketch converted in place keeps the file's permissions, and a link
// named as the input stays a link to the converted file.
TEST(CommandLine, SketchConvertedInPlaceKeepsItsModeAndItsLink) {
  namespace fs = std::filesystem;
  struct Case {
    mode_t mode;
    bool through_link;
  };
  // The two modes differ so that a fixed default mode could not pass both rounds. The second round
  // also reaches the file through a link.
  for (const Case& c : {Case{0644, false}, Case{0640, true}}) {
    ProgramDir p;
    fs::create_directories(p.Data(""));
    fs::copy_file(VOKA_SOURCE_ROOT "/samples/pyridine-mac.skc", p.Data("real.skc"));
    // The mode is set explicitly because the copy would otherwise carry the permissions of the
    // sample in the source tree.
    ASSERT_EQ(chmod(p.Data("real.skc").c_str(), c.mode), 0);
    std::string named = p.Data("real.skc");
    if (c.through_link) {
      fs::create_symlink(p.Data("real.skc"), p.Data("link.skc"));
      named = p.Data("link.skc");
    }
    std::string mac = ProgramDir::Read(p.Data("real.skc"));
    EXPECT_EQ(p.Run({"/I:SKC", "/O:SKP", "/F:" + named}), 0);
    // Reads the real file even when the link was named. Had the program put a new file in the
    // link's place, these bytes would still be the Mac ones and the next check would fail.
    std::string pc = ProgramDir::Read(p.Data("real.skc"));
    EXPECT_NE(pc, mac) << "the file was converted";
    struct stat st;
    ASSERT_EQ(stat(p.Data("real.skc").c_str(), &st), 0);
    // st_mode also holds the file type, so it is masked down to the permission bits before
    // comparing.
    EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << c.mode;
    if (c.through_link) {
      EXPECT_TRUE(fs::is_symlink(p.Data("link.skc")));
    }
  }
}
}  // namespace
