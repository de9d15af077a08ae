// The fit forms stored beside the structures: written by the import and by
// every edit, read by the substructure search instead of the packed bytes,
// with the same hits as the unpacked molecules; a form that is missing or
// does not read sends the search back to the packed bytes.
#include "nci_database.h"

#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/fit_form.h"
#include "vokalib/ds/structure_keys.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

using Bytes = std::vector<unsigned char>;

class FitForms : public NciSearch {
 protected:
  // Runs SQL on the copy behind the layer's back; "" when it worked.
  std::string Sql(const std::string& sql) {
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    if (OpenSqliteConnection(Path("nci.db").c_str(), kSqliteOpenExisting, &connection, &error) != kStoreOk)
      return error;
    return connection->Execute(sql) == kStoreOk ? "" : connection->ErrorText();
  }

  // Every stored row: entry, packed bytes, fit form (null read as empty).
  std::vector<std::tuple<int64_t, Bytes, Bytes>> Rows() {
    std::vector<std::tuple<int64_t, Bytes, Bytes>> rows;
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    EXPECT_EQ(OpenSqliteConnection(Path("nci.db").c_str(), kSqliteOpenExisting, &connection, &error), kStoreOk);
    std::unique_ptr<StoreStatement> statement;
    EXPECT_EQ(connection->Prepare("SELECT entry, sketch, fitform FROM s3 ORDER BY entry", &statement), kStoreOk);
    while (statement->Step() == kStoreRow) {
      int32_t size = 0, formSize = 0;
      const auto* bytes = static_cast<const unsigned char*>(statement->ColumnBlob(1, &size));
      const auto* form = static_cast<const unsigned char*>(statement->ColumnBlob(2, &formSize));
      rows.emplace_back(statement->ColumnInt(0), Bytes(bytes, bytes + size), Bytes(form, form + formSize));
    }
    return rows;
  }

  // The reference queries (drawn hydrogens, charges, any-bonds) and an
  // isotope; stereo is searched through the forms by the stereoisomer tests.
  static std::vector<Sketch*> Queries() {
    std::vector<Sketch*> queries;
    for (const SubstructureReference& ref : ReadSubstructureReference()) queries.push_back(ReadQueryMolfile(ref.name));
    Sketch* isotope = ReadQueryMolfile("hydroxyl");
    for (int32_t i = 0; isotope && i < isotope->atomCount; ++i)
      if (SkRec<SkAtom>(isotope, i)->element == 8) SkRec<SkAtom>(isotope, i)->msdif = -19;
    queries.push_back(isotope);
    return queries;
  }

  static std::vector<std::set<int32_t>> HitsOf(const std::vector<Sketch*>& queries) {
    std::vector<std::set<int32_t>> hits;
    for (Sketch* q : queries) {
      EXPECT_NE(q, nullptr);
      EXPECT_EQ(DSFindAll(), 1);
      EXPECT_EQ(DSSubStructureSearch(q, kNciMol, 0), 1) << ErrorText();
      hits.push_back(HitSet());
    }
    return hits;
  }
};

// The import stored every molecule's form, the form of its stored bytes.
TEST_F(FitForms, TheImportStoresEveryMoleculesForm) {
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 200u);
  for (const auto& [entry, bytes, form] : rows) {
    EXPECT_FALSE(form.empty()) << entry;
    EXPECT_EQ(form, FitFormOfStructure(bytes.data(), static_cast<int32_t>(bytes.size()))) << entry;
  }
}

// The same searches with the forms and with the molecules unpacked (forms
// gone, or each one damaged so that it does not read) find the same hits.
TEST_F(FitForms, SearchesFindTheSameHitsWithoutTheForms) {
  std::vector<Sketch*> queries = Queries();
  std::vector<std::set<int32_t>> withForms = HitsOf(queries);
  size_t found = 0;
  for (const auto& hits : withForms) found += hits.size();
  EXPECT_GT(found, 300u);
  const char* damage[] = {
      "UPDATE s3 SET fitform=NULL",
      "UPDATE s3 SET fitform=substr(fitform, 1, length(fitform) - 1)",
      "UPDATE s3 SET fitform=CAST(x'02' || substr(fitform, 2) AS BLOB)",
      "UPDATE s3 SET fitform=CAST(fitform || x'00' AS BLOB)",
  };
  for (const char* sql : damage) {
    SCOPED_TRACE(sql);
    ASSERT_EQ(DSClose(db_), 1);
    std::string copy = "cp '" + BuiltFolder() + "/nci.db' '" + Path("nci.db") + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    ASSERT_EQ(Sql(sql), "");
    ASSERT_GE(db_ = DSOpen(Path("nci.db").c_str()), 0);
    EXPECT_EQ(HitsOf(queries), withForms);
  }
  for (Sketch* q : queries) DisposeSketch(q);
}

// An edited structure's form is made again with it.
TEST_F(FitForms, AnEditedStructuresFormFollowsIt) {
  auto before = Rows();
  ASSERT_EQ(ExecuteIDQuery("7"), 1);
  DSSetCursorContext(0);
  DSSetCursorIndex(1);
  SketchOwner other(RecordSketch(8));
  ASSERT_EQ(DSPutField(kNciMol, other.s, -1), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  auto after = Rows();
  ASSERT_EQ(after.size(), before.size());
  int32_t changed = 0;
  for (size_t k = 0; k < after.size(); ++k) {
    const auto& [entry, bytes, form] = after[k];
    EXPECT_EQ(form, FitFormOfStructure(bytes.data(), static_cast<int32_t>(bytes.size()))) << entry;
    if (form != std::get<2>(before[k])) ++changed;
  }
  EXPECT_EQ(changed, 1);
}

// A form cut anywhere, or of another version, does not read; a whole one
// reads as the molecule's atoms and bonds.
TEST(FitFormReader, ReadsOnlyWholeFormsOfItsVersion) {
  SketchOwner molecule(nci::ReadRecord(nci::ReadRecords()[0]));
  ASSERT_NE(molecule.s, nullptr);
  Bytes packed;
  ASSERT_TRUE(PackStructure(molecule.s, &packed));
  Bytes form = FitFormOfStructure(packed.data(), static_cast<int32_t>(packed.size()));
  ASSERT_FALSE(form.empty());
  OwnedSketch target = FitReadyTarget(packed.data(), static_cast<int32_t>(packed.size()));
  ASSERT_TRUE(target);
  FitFormReader reader;
  for (size_t size = 0; size < form.size(); ++size)
    EXPECT_EQ(reader.Read(form.data(), static_cast<int32_t>(size)), nullptr) << size;
  Bytes other = form;
  other[0] = kFitFormVersion + 1;
  EXPECT_EQ(reader.Read(other.data(), static_cast<int32_t>(other.size())), nullptr);
  Sketch* read = reader.Read(form.data(), static_cast<int32_t>(form.size()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->atomCount, target->atomCount);
  EXPECT_EQ(read->bondCount, target->bondCount);
  EXPECT_EQ(EncodeFitForm(read), form);
}

// Damaged forms (each byte set to 0 and to 255) read as no form or as
// some molecule the matcher can take, never past their bytes.
TEST(FitFormReader, DamagedBytesNeverReadPastTheForm) {
  SketchOwner molecule(nci::ReadRecord(nci::ReadRecords()[2]));
  ASSERT_NE(molecule.s, nullptr);
  Bytes packed;
  ASSERT_TRUE(PackStructure(molecule.s, &packed));
  const Bytes form = FitFormOfStructure(packed.data(), static_cast<int32_t>(packed.size()));
  ASSERT_FALSE(form.empty());
  SketchOwner benzene(ReadQueryMolfile("benzene"));
  ASSERT_NE(benzene.s, nullptr);
  OwnedSketch query(CopySketchForMatch(benzene.s));
  FitFormReader reader;
  int32_t read = 0;
  for (size_t k = 0; k < form.size(); ++k)
    for (unsigned char value : {0x00, 0xFF}) {
      Bytes damaged = form;
      damaged[k] = value;
      // A separate buffer of the exact size, so that a read past it shows.
      std::unique_ptr<unsigned char[]> exact(new unsigned char[damaged.size()]);
      std::memcpy(exact.get(), damaged.data(), damaged.size());
      if (Sketch* target = reader.Read(exact.get(), static_cast<int32_t>(damaged.size()))) {
        ++read;
        EXPECT_GE(SubstructureTest(target, query.get()), 0);
      }
    }
  EXPECT_GT(read, 0);  // most fields take any value
}

}  // namespace
