// Public interface of the atom-atom mapping library: the records a caller
// hands over and the two exported functions.
//
// The records keep the field names and their order from the library's
// original 32-bit design, where RxMolRecord took 212 bytes and
// RxReactionRecord 672 bytes. Here they are native structs of this machine
// (pointers are 8 bytes), so their sizes differ: allocate and copy them by
// sizeof, never by those byte counts.
//
// Arrays are one-based: element 0 exists and stays unused, so an array for
// capacity k holds k + 1 whole elements. Every bond is stored twice, once per
// direction, and the rows are sorted by first atom * 300 + second atom.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define RX_EXPORT __attribute__((visibility("default")))
#else
#define RX_EXPORT
#endif

extern "C" {

struct RxMolRecord {
  char molname[11];      // NUL-padded name; "external" when the source has none
  char moltext[64];      // role of an educt-side component ("REACTANT", ...)
  char reserved1;
  int16_t ncomp;         // number of components listed below
  int16_t reserved2;
  int16_t* kafirst;      // first atom of component k (1..ncomp)
  int16_t* kalast;       // last atom of component k
  int16_t nkbond;        // rows used in the kbond arrays
  int16_t reserved3;
  int16_t* kbfirst;      // first bond row of component k
  int16_t* kblast;       // last bond row of component k
  int16_t* kbond[3];     // three further per-component arrays
  int16_t natoms;
  int16_t molspare;
  int16_t* attyp;        // element number; 0 marks a removed atom
  int16_t* chrg;         // formal charge
  int16_t* nhydro;       // hydrogens on the atom
  int16_t* val;          // valence: hydrogens plus orders of bonds 1..3
  int16_t* mass;         // mass difference (absolute mass in mapping work copies)
  int16_t* radical;      // 1 = radical centre
  int16_t* npiel;        // pi electrons
  int16_t* bfirst;       // first bond row of the atom, 0 when none
  int16_t* blast;        // last bond row of the atom, 0 when none
  int16_t* stereo;       // stereo letter (upper-case character code)
  int16_t* stereo_rel;   // relative stereo letter (upper-case character code)
  float* acoor[2];       // x and y coordinates
  int16_t nbonds;        // number of bond rows (each bond counts twice)
  int16_t reserved4;
  int16_t* blist[3];     // first atom, second atom, bond order of each row
  int16_t* bd_stereo;    // bond stereo mark
  int16_t* st_bond;      // bond stereo value of the source file
  int16_t* aro_bond;     // aromatic bond mark
  float xextent;         // drawing width
  float yextent;         // drawing height
  unsigned char* bondbuf1;  // 2 * bond capacity + 2 bytes, carried along
  unsigned char* mbexcess;  // one byte per atom: multiple-bond excess
};

struct RxReactionRecord {
  int32_t rxnno;               // reaction number
  int32_t rxnno2;              // yield of the delivered product, or card number
  char rxntext30[30];
  char rxntext9[9];
  char rxnlines[3][80];
  char rxntext11[11];
  char rxnlist11[15][11];
  char rxnmarks[5];
  char rxntext6[6];
  char rxnmarks2[2];
  int16_t neduct;              // educt-side components (records 1..neduct)
  int16_t nproduct;            // products listed in `products`
  RxMolRecord* products;       // product list, 5 records
  unsigned char* rxbuf1;       // 14400-byte reader buffer
  unsigned char* rxbuf2;       // 4501-byte buffer
  unsigned char* rxbuf3;       // map arrays of the listed products, 600 bytes each
  float rxnvalues[4];          // -300.0 when absent
  char rxnlines2[2][80];
};

// Slice sizes of the caller's output blocks, one slice per molecule record.
enum { RX_MAP_SLICE = 300, RX_FLAG_SLICE = 900 };

// Maps the educts (records 1..neduct) onto the product (record 0).
// maps: 300 int16 per record, flags: 900 bytes per record, for records
// 0..neduct. Returns 0 on success, else a preparation code, 1000 + a mapping
// code or 2000 + a result-assembly code.
RX_EXPORT int32_t autoMap(int32_t traceLevel, RxMolRecord* molecules,
                          RxReactionRecord* reaction, int16_t* maps,
                          unsigned char* flags);

// Chooses how the result is written back ("PELVAREN_CENTER" or
// "QEL_CENTER"); keeps at most 15 characters. Always returns 0.
RX_EXPORT int32_t setOptionCenter(const char* name);

}  // extern "C"
