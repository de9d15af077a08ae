// The operations table of the V3000 engines. The reading and writing
// engines know nothing of sketches: every line they read or write and every
// value they store or need goes through this record of function pointers,
// which a binding fills before it calls an engine. Every operation gets the
// table itself first. Indices are the binding's own (what a creating
// operation answered or an iterator delivered); the engines map the file's
// numbers onto them. In 3D basis and allow lists an atom travels as
// atom index + 1 and a feature as -(feature index + 1).
//
// Text and list results of the writing operations share one convention:
// the engine offers an inline buffer and its capacity; the operation
// either fills it and points the out pointer at it, or allocates a larger
// block with qelmalloc, points the out pointer at that and sets the out
// allocated size (or capacity) to a non-zero value. The engine frees such
// a block with qelfree once the line is written.
#pragma once

#include <cstdint>

struct CtabV3000Ops;

// Options word of both engines.
constexpr int V30_OPT_RGROUPS = 0x2;
constexpr int V30_OPT_SGROUPS = 0x4;
constexpr int V30_OPT_3D = 0x8;
constexpr int V30_OPT_REACTION = 0x10;
constexpr int V30_OPT_ROOT_ATTCHPT = 0x80;
constexpr int V30_OPT_NO_RGROUP_BLOCKS = 0x400;

// Dropped-features mask of the reading engine: set only when the matching
// option is off and the input had the feature.
constexpr int V30_DROPPED_RGROUP_ATOMS = 0x2;
constexpr int V30_DROPPED_SGROUPS = 0x4;
constexpr int V30_DROPPED_3D = 0x8;
constexpr int V30_DROPPED_REACTION = 0x10;

// Error codes of both engines (0 = success).
constexpr int V30_ERR_FORMAT = 3002;
constexpr int V30_ERR_VALUE = 3004;
constexpr int V30_ERR_3D = 3006;
constexpr int V30_ERR_RESOURCE = 3008;

// Capacities of the inline buffers the writing engine offers.
constexpr int32_t kV30LineSize = 81;
constexpr int32_t kV30TextSize = 81;
constexpr int32_t kV30ListCap = 20;
constexpr int32_t kV30SmallListCap = 4;
constexpr int32_t kV30BracketCap = 8;
constexpr int32_t kV30LinkPairCap = 8;
constexpr int32_t kV30RLogicTextSize = 80;
// The marker index the sketch bindings use for the fixed-atom set.
constexpr int32_t kV30FixedAtomSet = 999999999;

using V30Ops = CtabV3000Ops;
// Common shapes of the operations.
using V30IntFn = int (*)(V30Ops*, int32_t obj);             // a value of one object
using V30SetIntFn = int (*)(V30Ops*, int32_t obj, int32_t value);
using V30SetTextFn = int (*)(V30Ops*, int32_t obj, const char* text);
using V30SetListFn = int (*)(V30Ops*, int32_t obj, int32_t count, const int32_t* values);
using V30NextFn = int32_t (*)(V30Ops*, int32_t previous);
using V30GetTextFn = int (*)(V30Ops*, int32_t obj, char* buffer, int32_t size, char** out, int32_t* allocated);
using V30GetListFn = int (*)(V30Ops*, int32_t obj, int32_t* count, int32_t* buffer, int32_t capacity,
                             int32_t** out, int32_t* allocated);
using V30GetShortTextFn = void (*)(V30Ops*, int32_t obj, char* buffer, int32_t size);
using V30GetRealFn = double (*)(V30Ops*, int32_t obj);

struct CtabV3000Ops {
  // The binding's own: the open file, and anything it keeps for the read or
  // write. The engines never touch them.
  void* binding = nullptr;
  // Set by the line source when the line it delivered is "M  END".
  int endFlag = 0;
  void* area[26] = {};

  // Lines and memory.
  int (*ReadLine)(V30Ops*, char* buffer, int32_t size) = nullptr;
  int (*WriteLine)(V30Ops*, const char* text) = nullptr;
  void* (*Realloc)(V30Ops*, void* block, int32_t size) = nullptr;

  // Reading: tables and their structure.
  int (*BeginCtab)(V30Ops*, int32_t na, int32_t nb, int32_t nsg, int32_t n3d) = nullptr;
  int (*EndCtab)(V30Ops*) = nullptr;
  int (*SetChiral)(V30Ops*, int32_t chiral) = nullptr;
  int (*SetRegNo)(V30Ops*, int32_t regno) = nullptr;
  int32_t (*NewAtom)(V30Ops*) = nullptr;
  int32_t (*NewBond)(V30Ops*, int32_t atom1, int32_t atom2) = nullptr;
  int32_t (*New3DFeature)(V30Ops*, int32_t type, int32_t basisCount) = nullptr;
  int (*AddLinkNode)(V30Ops*, int32_t minrep, int32_t maxrep, int32_t nbonds, const int32_t* pairs) = nullptr;
  int (*EndAtoms)(V30Ops*) = nullptr;
  int (*EndBonds)(V30Ops*) = nullptr;
  int (*EndSgroups)(V30Ops*) = nullptr;
  int (*BeginRgroup)(V30Ops*, int32_t rgroup, int32_t* spare) = nullptr;
  int (*EndRgroup)(V30Ops*, int32_t rgroup) = nullptr;
  int (*SetRLogic)(V30Ops*, int32_t rgroup, int32_t thenop, int32_t resth, const char* occurrence) = nullptr;
  int (*BeginRgroupMember)(V30Ops*, int32_t rgroup, int32_t member) = nullptr;
  int (*EndRgroupMember)(V30Ops*, int32_t rgroup, int32_t member) = nullptr;

  // Writing: tables and their structure.
  void (*GetCounts)(V30Ops*, int32_t* na, int32_t* nb, int32_t* nsg, int32_t* n3d) = nullptr;
  int (*GetChiral)(V30Ops*) = nullptr;
  int32_t (*GetRegNo)(V30Ops*) = nullptr;
  V30NextFn NextLinkNode = nullptr;
  int (*GetLinkNode)(V30Ops*, int32_t node, int32_t* minrep, int32_t* maxrep, int32_t* nbonds,
                     int32_t capacity, int32_t* pairs) = nullptr;
  int (*HasRgroups)(V30Ops*) = nullptr;
  int (*SelectCtab)(V30Ops*, int32_t rgroup, int32_t member) = nullptr;
  int (*GetRLogic)(V30Ops*, int32_t rgroup, int32_t* thenop, int32_t* resth, char* buffer, int32_t size,
                   char** out, int32_t* allocated) = nullptr;
  V30NextFn NextRgroup = nullptr;
  int32_t (*NextRgroupMember)(V30Ops*, int32_t rgroup, int32_t previous) = nullptr;

  // Reading: atoms.
  V30SetIntFn SetAtomMap = nullptr;
  V30SetIntFn SetAtomValence = nullptr;
  V30SetIntFn SetAtomCharge = nullptr;
  V30SetIntFn SetAtomRadical = nullptr;
  int (*SetAtomCoords)(V30Ops*, int32_t atom, double x, double y, double z) = nullptr;
  V30SetIntFn SetAtomExactChange = nullptr;
  V30SetIntFn SetAtomHCount = nullptr;
  V30SetIntFn SetAtomInvRet = nullptr;
  V30SetIntFn SetAtomMass = nullptr;
  V30SetIntFn SetAtomStereoBox = nullptr;
  V30SetIntFn SetAtomSubst = nullptr;
  V30SetIntFn SetAtomUnsat = nullptr;
  V30SetIntFn SetAtomRingBonds = nullptr;
  V30SetTextFn SetAtomType = nullptr;
  V30SetIntFn SetAtomAttachPoint = nullptr;
  V30SetListFn SetAtomRgroups = nullptr;
  V30SetListFn SetAtomAttachOrder = nullptr;

  // Writing: atoms.
  V30NextFn NextAtom = nullptr;
  void (*GetAtomCoords)(V30Ops*, int32_t atom, double* x, double* y, double* z) = nullptr;
  V30IntFn GetAtomValence = nullptr;
  V30IntFn GetAtomConfig = nullptr;
  V30IntFn GetAtomMap = nullptr;
  V30IntFn GetAtomStereoBox = nullptr;
  V30IntFn GetAtomCharge = nullptr;
  V30IntFn GetAtomMass = nullptr;
  V30IntFn GetAtomRadical = nullptr;
  V30IntFn GetAtomHCount = nullptr;
  V30IntFn GetAtomInvRet = nullptr;
  V30IntFn GetAtomExactChange = nullptr;
  V30IntFn GetAtomSubst = nullptr;
  V30IntFn GetAtomUnsat = nullptr;
  V30IntFn GetAtomRingBonds = nullptr;
  V30GetTextFn GetAtomType = nullptr;
  V30IntFn GetAtomAttachPoint = nullptr;
  V30GetListFn GetAtomRgroups = nullptr;
  V30GetListFn GetAtomAttachOrder = nullptr;

  // Reading: bonds.
  V30SetIntFn SetBondReactingCenter = nullptr;
  V30SetIntFn SetBondConfig = nullptr;
  V30SetIntFn SetBondTopology = nullptr;
  V30SetIntFn SetBondType = nullptr;

  // Writing: bonds.
  V30NextFn NextBond = nullptr;
  void (*GetBondAtoms)(V30Ops*, int32_t bond, int32_t* atom1, int32_t* atom2) = nullptr;
  V30IntFn GetBondConfig = nullptr;
  V30IntFn GetBondType = nullptr;
  V30IntFn GetBondReactingCenter = nullptr;
  V30IntFn GetBondTopology = nullptr;

  // Reading: 3D features.
  V30SetListFn Set3DBasis = nullptr;
  V30SetIntFn Set3DAngleDir = nullptr;
  V30SetIntFn Set3DColor = nullptr;
  V30SetTextFn Set3DData = nullptr;
  V30SetTextFn Set3DDataName = nullptr;
  V30SetListFn Set3DAllow = nullptr;
  int (*Set3DRadius)(V30Ops*, int32_t feature, double radius) = nullptr;
  int (*Set3DRange)(V30Ops*, int32_t feature, double minimum, double maximum) = nullptr;
  V30SetTextFn Set3DName = nullptr;
  V30SetIntFn Set3DPointDir = nullptr;
  int (*Set3DPointValue)(V30Ops*, int32_t feature, int32_t type, double value) = nullptr;
  int (*Set3DTolerance)(V30Ops*, int32_t feature, double tolerance) = nullptr;
  V30SetIntFn Set3DUnconnOK = nullptr;

  // Writing: 3D features.
  V30NextFn Next3DFeature = nullptr;
  void (*Get3DRange)(V30Ops*, int32_t feature, double* minimum, double* maximum) = nullptr;
  V30IntFn Get3DAngleDir = nullptr;
  V30IntFn Get3DColor = nullptr;
  V30IntFn Get3DType = nullptr;
  V30IntFn Get3DUnconnOK = nullptr;
  V30IntFn Get3DPointDir = nullptr;
  V30GetRealFn Get3DRadius = nullptr;
  double (*Get3DPointValue)(V30Ops*, int32_t type, int32_t feature) = nullptr;
  V30GetRealFn Get3DTolerance = nullptr;
  V30GetListFn Get3DBasis = nullptr;
  V30GetListFn Get3DAllow = nullptr;
  V30GetTextFn Get3DName = nullptr;
  V30GetTextFn Get3DData = nullptr;
  V30GetTextFn Get3DDataComment = nullptr;
  V30GetTextFn Get3DComment = nullptr;

  // Reading: S-groups.
  int32_t (*NewSgroup)(V30Ops*, const char* type) = nullptr;
  V30SetIntFn SetSgroupParent = nullptr;
  V30SetIntFn SetSgroupExtIndex = nullptr;
  V30SetTextFn SetSgroupSubtype = nullptr;
  V30SetTextFn SetSgroupConnect = nullptr;
  V30SetListFn SetSgroupAtoms = nullptr;
  V30SetListFn SetSgroupXBonds = nullptr;
  V30SetListFn SetSgroupCBonds = nullptr;
  V30SetListFn SetSgroupPAtoms = nullptr;
  V30SetIntFn SetSgroupMult = nullptr;
  V30SetIntFn SetSgroupCompNo = nullptr;
  int (*SetSgroupXBHeadCorr)(V30Ops*, int32_t sgroup, int32_t headCount, const int32_t* head,
                             int32_t corrCount, const int32_t* corr) = nullptr;
  V30SetTextFn SetSgroupLabel = nullptr;
  int (*SetSgroupBrackets)(V30Ops*, int32_t sgroup, int32_t count, const double* brackets) = nullptr;
  V30SetTextFn SetSgroupEState = nullptr;
  int (*SetSgroupCStates)(V30Ops*, int32_t sgroup, int32_t count, const int32_t* bonds,
                          const double* vectors) = nullptr;
  V30SetTextFn SetSgroupFieldName = nullptr;
  V30SetTextFn SetSgroupFieldInfo = nullptr;
  V30SetTextFn SetSgroupFieldDisp = nullptr;
  V30SetTextFn SetSgroupQueryType = nullptr;
  V30SetTextFn SetSgroupQueryOp = nullptr;
  V30SetTextFn SetSgroupFieldData = nullptr;
  int (*FinishRead)(V30Ops*) = nullptr;
  V30SetTextFn SetSgroupClass = nullptr;
  int (*SetSgroupAttachPoints)(V30Ops*, int32_t sgroup, int32_t count, const int32_t* atoms,
                               const int32_t* leaving, const char* ids) = nullptr;
  V30SetIntFn SetSgroupBracketStyle = nullptr;

  // Writing: S-groups.
  V30NextFn NextSgroup = nullptr;
  V30GetShortTextFn GetSgroupType = nullptr;
  V30IntFn GetSgroupParent = nullptr;
  V30IntFn GetSgroupExtIndex = nullptr;
  V30GetShortTextFn GetSgroupSubtype = nullptr;
  V30GetShortTextFn GetSgroupConnect = nullptr;
  V30GetListFn GetSgroupAtoms = nullptr;
  V30GetListFn GetSgroupXBonds = nullptr;
  V30GetListFn GetSgroupCBonds = nullptr;
  V30GetListFn GetSgroupPAtoms = nullptr;
  V30IntFn GetSgroupMult = nullptr;
  V30IntFn GetSgroupCompNo = nullptr;
  int (*GetSgroupXBHeadCorr)(V30Ops*, int32_t sgroup, int32_t* headCount, int32_t* headBuffer,
                             int32_t headCapacity, int32_t** head, int32_t* headAllocated, int32_t* corrCount,
                             int32_t* corrBuffer, int32_t corrCapacity, int32_t** corr,
                             int32_t* corrAllocated) = nullptr;
  V30GetTextFn GetSgroupLabel = nullptr;
  // Brackets are nine reals each; capacity counts brackets.
  int (*GetSgroupBrackets)(V30Ops*, int32_t sgroup, int32_t* count, double* buffer, int32_t capacity,
                           double** out, int32_t* allocated) = nullptr;
  V30GetTextFn GetSgroupEState = nullptr;
  // Vectors are three reals each.
  int (*GetSgroupCStates)(V30Ops*, int32_t sgroup, int32_t* count, int32_t* bondBuffer, int32_t bondCapacity,
                          int32_t** bonds, int32_t* bondsAllocated, double* vectorBuffer,
                          int32_t vectorCapacity, double** vectors, int32_t* vectorsAllocated) = nullptr;
  V30GetTextFn GetSgroupFieldName = nullptr;
  V30GetTextFn GetSgroupFieldInfo = nullptr;
  V30GetTextFn GetSgroupFieldDisp = nullptr;
  V30GetTextFn GetSgroupQueryType = nullptr;
  V30GetTextFn GetSgroupQueryOp = nullptr;
  V30GetTextFn GetSgroupFieldData = nullptr;
  V30GetTextFn GetSgroupClass = nullptr;
  // The identifiers are count texts one after the other, each ended by a
  // zero byte.
  int (*GetSgroupAttachPoints)(V30Ops*, int32_t sgroup, int32_t* count, int32_t* atomBuffer,
                               int32_t atomCapacity, int32_t** atoms, int32_t* atomsAllocated,
                               int32_t* leavingBuffer, int32_t leavingCapacity, int32_t** leaving,
                               int32_t* leavingAllocated, char* idBuffer, int32_t idSize, char** ids,
                               int32_t* idsAllocated) = nullptr;
  int (*GetSgroupBracketStyle)(V30Ops*, int32_t sgroup, int32_t* style) = nullptr;

  // Both: progress (stage 2 before FinishRead, 0 after it).
  int (*NotifyProgress)(V30Ops*, int32_t what, int32_t stage) = nullptr;
};

// Reads a V3000 body (the line after the V2000 counts line up to and
// including "M  END"); 1 when it was read whole, else 0 with *error set.
// Every line up to "M  END" is consumed either way.
int ReadCtabV3000(int options, CtabV3000Ops* ops, int* error, int* dropped);
// Writes a V3000 body ending with "M  END"; 1 when written, else 0 with
// *error set for the failures the engine detects itself.
int WriteCtabV3000(CtabV3000Ops* ops, int options, int* error);
