// The fixed set of faces the layer lists and the fonts they draw with.
#pragma once

#include "platform/fonts.h"

namespace voka {

struct FaceMapping {
  const char* face;    // the name programs ask for
  const char* family;  // the fontconfig family that draws it
  bool listed;         // one of the faces EnumFontFamilies offers
  bool raster;         // listed as a raster face (System)
  BYTE pitch_family;
  BYTE charset;
};

// The mapping of a face name (case-insensitive); null for other faces.
const FaceMapping* FindFaceMapping(const char* face);
// The listed faces in enumeration order.
const FaceMapping* ListedFaces(int* count);

}  // namespace voka
