// One picture made of pieces side by side: texts as text objects in the
// cell's font and structures, each piece to the right of what is there,
// centred on its height (an abbreviation cell that shows a structure keeps
// the text before and after it).
#pragma once

#include <cstdint>
#include <string>

namespace quadrel {

class CQuadrelApp;

class CCellPicture {
 public:
  // spacing: the gap between pieces in 1/720 inch. Without an application
  // to reach the host (none made) only structures are placed.
  CCellPicture(CQuadrelApp* app, const std::string& face, int32_t size, int32_t style, int16_t spacing);
  ~CCellPicture();
  CCellPicture(const CCellPicture&) = delete;
  CCellPicture& operator=(const CCellPicture&) = delete;

  // A copy of the piece goes into the picture; the caller keeps the piece.
  void AppendStructure(int32_t piece);
  // An empty text adds nothing.
  void AppendText(const std::string& text);
  // The picture (0 when nothing was placed); the caller owns it.
  int32_t Take();

 private:
  void Place(int32_t piece);

  CQuadrelApp* app_;
  std::string face_;
  int32_t size_;
  int32_t style_;
  int16_t spacing_;
  int32_t sketch_ = 0;
  bool placed_ = false;
};

}  // namespace quadrel
