/*
 * Runs the molfile and rxnfile readers and writers over in-memory streams, so text becomes a
 * sketch and back without a temporary file.
 */
#include "sketch/clipboard/clipboard_text.h"

#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/reactions/reaction_export.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

Sketch* ReadConnectionTableText(const std::string& text) {
  if (text.empty()) return nullptr;
  // The stream reads the string's own buffer, so text must outlive it.
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (f == nullptr) return nullptr;
  // The marker counts from the first character.
  bool rxn = strncasecmp(text.c_str(), "$RXN", 4) == 0;
  Sketch* s = rxn ? ReadRxnfileStream(f, 1) : ReadMolfileStream(f, 1);
  std::fclose(f);
  return s;
}

std::string WriteConnectionTableText(Sketch* sketch, bool reaction) {
  if (sketch == nullptr) return std::string();
  char* buffer = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buffer, &size);
  if (f == nullptr) return std::string();
  int ok = reaction ? WriteReactionFile(f, sketch, 0) : WriteMolfileStream(sketch, f, 1);
  // buffer and size are settled once the stream is closed, so the text is taken after this.
  std::fclose(f);
  std::string text = ok && buffer != nullptr ? std::string(buffer, size) : std::string();
  // open_memstream leaves the buffer to its caller, also after a failed write.
  std::free(buffer);
  return text;
}
