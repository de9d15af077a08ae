// Fuzz target of the form-defaults file reader: the input is read as
// "baseform.cfg" into a record, whose texts are freed afterwards. Seeds
// are in fuzz/corpus/form_defaults_reader.
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/settings/settings_files.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <string>

// The reader's result isn't looked at, so an input it rejects and one it accepts run through the
// same release and removal steps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // 65536 bytes is the largest input that gets through; a longer one returns before a file is
  // written.
  if (size > (1u << 16)) return 0;
  // The process id in the name keeps fuzz processes running side by side from overwriting each
  // other's input.
  std::string path = "/tmp/voka_base_form_defaults_fuzz_" + std::to_string(getpid());
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    // Zeroed first, so a field the reader leaves unset is zero, not indeterminate, when the texts
    // are freed.
    FormDefaults record{};
    ReadFormDefaultsFile(&record, path.c_str(), 92);
    DeleteHeaderFooterTexts(record.headerFooter);
    std::remove(path.c_str());
  }
  return 0;
}
