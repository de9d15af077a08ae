// Writing the hit list as an SDfile or RDfile: per record its structure
// (the root's first chosen structure field; an empty molfile when it has
// none) and every chosen value as a data item named by the field's
// external name or name, "GROUP(2):FIELD" for the second entry of a
// repeating group. The file is written under a temporary name and renamed
// when complete, so a failed export leaves no half file.
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/value_store.h"
#include "vokalib/transfer/export_fields.h"
#include "vokalib/transfer/transfer_values.h"

#include <ctime>
#include <memory>

namespace {

class RecordWriter {
 public:
  RecordWriter(Session* session, FILE* file, bool rdfile, std::vector<const FieldDef*> chosen)
      : session_(session),
        definition_(session->file->definition),
        connection_(session->file->connection.get()),
        file_(file),
        rdfile_(rdfile),
        chosen_(std::move(chosen)) {
    for (const FieldDef* def : chosen_) {
      if (def->parent != 0 || !IsStructureFieldType(def->type) || def->type == 15) continue;
      if (!recordStructure_ || (rdfile_ && def->type == 10 && recordStructure_->type != 10)) recordStructure_ = def;
    }
  }

  bool Start() {
    if (!rdfile_) return true;
    char stamp[40];
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    std::strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M", &parts);
    return std::fprintf(file_, "$RDFILE 1\n$DATM    %s\n", stamp) > 0;
  }

  bool Record(int64_t entry) {
    PendingValue structure;
    if (recordStructure_ && !ReadStored(session_, *recordStructure_, entry, &structure))
      return false;
    bool reaction = recordStructure_ && recordStructure_->type == 10 && !structure.clear;
    if (rdfile_ && std::fputs(reaction ? "$RFMT\n" : "$MFMT\n", file_) < 0) return false;
    if (structure.clear || !recordStructure_) {
      if (!WriteEmptyMolfile(file_)) return false;
    } else if (!WriteTransferStructure(structure.bytes, reaction, file_)) {
      // A stored structure that no longer reads is written empty, the
      // record's data still goes out.
      damaged_ = true;
      if (!WriteEmptyMolfile(file_)) return false;
    }
    if (!Level(0, entry, "")) return false;
    return rdfile_ || std::fputs("$$$$\n", file_) >= 0;
  }

  bool Damaged() const { return damaged_; }

 private:
  bool Item(const std::string& name, const PendingValue& value, bool structureItem) {
    if (rdfile_) {
      if (std::fprintf(file_, "$DTYPE %s\n", name.c_str()) < 0) return false;
      if (structureItem) {
        if (std::fputs("$DATUM $MFMT\n", file_) < 0) return false;
        return WriteTransferStructure(value.bytes, false, file_) || WriteEmptyMolfile(file_);
      }
      return std::fprintf(file_, "$DATUM %s\n", TransferValueText(value).c_str()) >= 0;
    }
    std::string text = TransferValueText(value);
    // A blank line would end the item early; it keeps one blank.
    std::string lines;
    size_t start = 0;
    for (;;) {
      size_t cut = text.find('\n', start);
      std::string line = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
      lines += (line.empty() ? " " : line) + "\n";
      if (cut == std::string::npos) break;
      start = cut + 1;
    }
    return std::fprintf(file_, ">  <%s>\n%s\n", name.c_str(), lines.c_str()) >= 0;
  }

  bool Level(int32_t group, int64_t entry, const std::string& prefix) {
    PendingValue value;
    for (const FieldDef* def : chosen_) {
      if (definition_.GroupOf(def->id) != group || def == recordStructure_) continue;
      bool structureItem = IsStructureFieldType(def->type);
      // SDfiles carry one structure per record; RDfiles take more as molfiles.
      if (structureItem && (!rdfile_ || def->type != 9)) continue;
      value = PendingValue();
      if (!ReadStored(session_, *def, entry, &value)) return false;
      if (value.clear) continue;
      if (!Item(prefix + ExportName(*def), value, structureItem)) return false;
    }
    for (int32_t child : ChosenChildGroups(definition_, chosen_, group)) {
      std::vector<int64_t> entries;
      if (!StoredGroupEntries(connection_, child, entry, &entries)) return false;
      const FieldDef* def = definition_.Find(child);
      for (size_t k = 0; k < entries.size(); ++k) {
        std::string inner = prefix + ExportName(*def) + "(" + std::to_string(k + 1) + "):";
        if (!Level(child, entries[k], inner)) return false;
      }
    }
    return true;
  }

  Session* session_;
  const Definition& definition_;
  StoreConnection* connection_;
  FILE* file_;
  bool rdfile_;
  std::vector<const FieldDef*> chosen_;
  const FieldDef* recordStructure_ = nullptr;
  bool damaged_ = false;
};

int32_t WriteRecords(const char* path, bool rdfile) {
  Session* session = CurrentSession();
  if (!session || !path) return 0;
  std::vector<const FieldDef*> chosen = ChosenExportFields(session->file->definition);
  if (!rdfile) {
    bool anyMarked = false;
    for (const FieldDef& field : session->file->definition.fields)
      anyMarked = anyMarked || (field.id != 0 && (field.flags & kFieldMarked));
    for (const FieldDef* def : chosen) {
      if (def->type != 10) continue;
      if (anyMarked) {
        SetDSError(kDSErrRefused, 26, "You cannot export reactions in an SDfile. To export reactions, use an RDfile.");
        return 0;
      }
    }
    std::erase_if(chosen, [](const FieldDef* def) { return def->type == 10; });
  }
  std::string temporary = std::string(path) + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    SetDSError(kDSErrFile, 27, std::string("The file ") + path + " cannot be written.");
    return 0;
  }
  RecordWriter writer(session, file, rdfile, chosen);
  bool ok = writer.Start();
  for (size_t k = 0; ok && k < session->hitList.size(); ++k) ok = writer.Record(session->hitList[k]);
  // A write that failed early (a full disk) leaves the stream in error even
  // when later writes and the close seem to succeed.
  ok = ok && std::fflush(file) == 0 && !std::ferror(file);
  ok = std::fclose(file) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    SetDSError(kDSErrFile, 27, std::string("Failed to complete writing file ") + path + ", disk may be full.");
    return 0;
  }
  if (writer.Damaged()) SetDSError(kDSErrFile, 28, "A stored structure is damaged; its record went out without it.");
  return 1;
}

}  // namespace

int32_t DSWriteSDFile(const char* path) { return WriteRecords(path, false); }
int32_t DSWriteRDFile(const char* path) { return WriteRecords(path, true); }
