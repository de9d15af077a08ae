// A structure as the box shows it: the core lays the sketch out with the
// box's display options and renders it into a metafile; the picture places
// that metafile in the box by the scale type and plays it, rewriting its
// window origin and extent on the way. It also answers which object of the
// structure lies under a point.
#pragma once

#include "platform/gdi.h"
#include "platform/metafile.h"

#include <cstdint>

class CVOKADispatch;

class CStructurePicture {
 public:
  CStructurePicture() = default;
  ~CStructurePicture();
  CStructurePicture(const CStructurePicture&) = delete;
  CStructurePicture& operator=(const CStructurePicture&) = delete;

  // The first 16 bytes of the core's metafile buffer.
  struct Header {
    int32_t mappingMode = 0;
    int32_t xExt = 0, yExt = 0;  // 0.01 mm
    int32_t handle = 0;
  };
  // Window extent and origin offsets the played metafile is given.
  struct Rewrite {
    int32_t extX = 0, extY = 0, offsetX = 0, offsetY = 0;
  };

  void SetClient(CVOKADispatch* client) { client_ = client; }
  // The sketch shown (the holder that keeps the value owns it); the old
  // metafile is dropped.
  void SetSketch(int32_t sketch);
  int32_t sketch() const { return sketch_; }
  void ReleasePicture();
  void SetDisplayOptions(int32_t hydrogens, int32_t atomNumbers, double stdBondLength, int32_t scaleType,
                         int32_t rxnCenters);
  bool BuildMetafile(HDC dc, const RECT& box);
  // Placement from the box, the device's dots per inch and the header;
  // false (nothing placed) when the picture or the box has no extent.
  bool ComputePlacement(int dpiX, int dpiY, const RECT& box);
  bool ComputePlacement(HDC dc, const RECT& box);
  void DrawPicture(HDC dc, const RECT& box, int scrollX, int scrollY);
  void ClickInPicture(int x, int y, int32_t* objectId, int32_t* objectType);
  bool CopyPictureToClipboard();
  int PictureWidth() const { return metafile_ != 0 ? placement_.right - placement_.left : 0; }
  int PictureHeight() const { return metafile_ != 0 ? placement_.bottom - placement_.top : 0; }

  // The metafile from a buffer of the core: a 16-byte header, then the
  // metafile's bits. False (and no picture) when the buffer is shorter than
  // its header or the bits are not a sound metafile.
  bool TakeMetafileBuffer(const uint8_t* bytes, size_t size);
  HMETAFILE metafile() const { return metafile_; }
  const Header& header() const { return header_; }
  const RECT& placement() const { return placement_; }
  const Rewrite& rewrite() const { return rewrite_; }
  int32_t scaleType() const { return scaleType_; }

 private:
  void DropMetafile();
  CVOKADispatch* client_ = nullptr;
  int32_t sketch_ = 0;
  HMETAFILE metafile_ = 0;
  Header header_;
  RECT placement_{};
  Rewrite rewrite_;
  int32_t hydrogens_ = 0, atomNumbers_ = 0, rxnCenters_ = 0, scaleType_ = 1;
  double stdBondLength_ = 0.3;
};
