# Every stereoisomer (at most eight) of 29 small molecules, laid out in 2D
# and wedged by RDKit with the chiral flag set, once without and once with
# explicit hydrogens; ISOMER is the canonical isomeric SMILES a record must
# match exactly, FLAT the same without stereo. Run: python3 THIS OUT.sdf
import sys
from rdkit import Chem
from rdkit.Chem import AllChem
from rdkit.Chem.EnumerateStereoisomers import EnumerateStereoisomers, StereoEnumerationOptions
seeds = [
 "CC(N)C(=O)O", "CC(O)CC", "OC(=O)CC(N)C(=O)O", "CC=CC", "CC=CC=C", "CC(O)C(O)C",
 "OC(=O)C(O)C(O)C(=O)O", "CC(C)CC(N)C(=O)O", "NC(Cc1ccccc1)C(=O)O", "CC(Cl)Br",
 "OC1CCCCC1O", "CC1CCC(C)CC1", "C/C=C/C(=O)O", "OC(=O)C=CC(=O)O", "CC(O)C=CC",
 "CN[C@@H](C)[C@H](O)c1ccccc1", "OC[C@H]1OC(O)[C@H](O)[C@@H](O)[C@@H]1O",
 "CC(=O)OC1CC2CCC1C2", "ClC=CCl", "FC(Cl)(Br)I", "CC(N)CC(C)O", "C1CC(N)CC1O",
 "CCC(C)C(N)C(=O)O", "CC(O)C(N)C(=O)O", "CC=C(C)CC", "N#CC(O)c1ccccc1",
 "C[C@H]1CC[C@@H](C(C)C)[C@@H](O)C1", "OCC(O)CO", "CC(C)(O)C(O)C=CC",
]
w = Chem.SDWriter(sys.argv[1])
w.SetKekulize(True)
opts = StereoEnumerationOptions(onlyUnassigned=False, unique=True, maxIsomers=8)
n = 0
for i, smi in enumerate(seeds):
    base = Chem.MolFromSmiles(smi)
    for j, iso in enumerate(EnumerateStereoisomers(base, options=opts)):
        can = Chem.MolToSmiles(iso)
        for withH in (False, True):
            m = Chem.AddHs(iso) if withH else Chem.Mol(iso)
            AllChem.Compute2DCoords(m)
            Chem.WedgeMolBonds(m, m.GetConformer())
            m.SetIntProp("_MolFileChiralFlag", 1)
            m.SetProp("_Name", f"s{i}_{j}{'_H' if withH else ''}")
            m.SetProp("ISOMER", can)
            m.SetProp("FLAT", Chem.MolToSmiles(iso, isomericSmiles=False))
            w.write(m); n += 1
w.close()
print(n)
