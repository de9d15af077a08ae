"""Prints RDKit's names for the stereo test molfiles of
stereo_config_test.cpp: the wedged halomethane up (R), down (S), and
2-butene with its last carbon below (E) and above (Z) the double bond.

Run with Debian's python3-rdkit:  /usr/bin/python3 stereo_config_reference.py
"""
from rdkit import Chem

HALOMETHANE = """chfclbr
  -VOKA-  0101261200

  4  3  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0
    1.3000    0.0000    0.0000 F   0  0
   -0.6500    1.1258    0.0000 Cl  0  0
   -0.6500   -1.1258    0.0000 Br  0  0
  1  2  1  %d
  1  3  1  0
  1  4  1  0
M  END
"""
BUTENE = """butene
  -VOKA-  0101261200

  4  3  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0
    1.3000    0.0000    0.0000 C   0  0
   -0.6500    1.1258    0.0000 C   0  0
    1.9500   %s    0.0000 C   0  0
  1  2  2  0
  1  3  1  0
  2  4  1  0
M  END
"""
for stereo in (1, 6):
    m = Chem.MolFromMolBlock(HALOMETHANE % stereo)
    print("wedge", stereo, Chem.FindMolChiralCenters(m, includeUnassigned=True))
for y in ("-1.1258", " 1.1258"):
    m = Chem.MolFromMolBlock(BUTENE % y)
    print("butene", y.strip(), m.GetBondWithIdx(0).GetStereo())
