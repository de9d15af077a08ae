#!/usr/bin/env python3
"""RDKit's side of the substructure benchmark.

Writes the NCI structures of rdkit-data's first_5K.smi once as an SD file
with RDKit's 2D coordinates (the benchmark loads it), then times RDKit's
PatternFingerprint screen and HasSubstructMatch on molecules held in memory
for the ten queries of the chemistry tests and six common fragments
(queries/common-fragments.txt), and writes per query the time in
milliseconds (best of three) and the hit numbers (1-based record order).
The same is done on the 100,000-structure set: the NCI list twenty times
over, as the benchmark loads it.

Usage: rdkit_substructure_reference.py OUTPUT_FOLDER
Writes OUTPUT_FOLDER/nci-5k.sdf, OUTPUT_FOLDER/rdkit-substructure.txt and
OUTPUT_FOLDER/rdkit-substructure-100k.txt.
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
QUERIES = [os.path.join(ROOT, "sketch", "chem", "perception", "tests", "data", "nci-200-substructure-rdkit.txt"),
           os.path.join(HERE, "queries", "common-fragments.txt")]
# The large set: the NCI structures this many times over.
COPIES = 20


def time_queries(sets, copies):
    from rdkit import Chem
    lines = []
    for path in QUERIES:
        with open(path) as f:
            for line in f:
                name, smarts = line.split()[:2]
                query = Chem.MolFromSmarts(smarts)
                qfp = Chem.PatternFingerprint(query)
                targets, fps = sets["H" if "[H]" in smarts else "plain"]
                targets, fps = targets * copies, fps * copies
                best = None
                for _ in range(3):
                    start = time.perf_counter()
                    hits = []
                    for i, (m, fp) in enumerate(zip(targets, fps)):
                        if m is None or (qfp & fp) != qfp:
                            continue
                        if m.HasSubstructMatch(query):
                            hits.append(i + 1)
                    elapsed = (time.perf_counter() - start) * 1000.0
                    best = elapsed if best is None else min(best, elapsed)
                lines.append("%s %.3f %s" % (name, best, " ".join(str(h) for h in hits)))
                print("%-16s %10.2f ms %6d hits" % (name, best, len(hits)))
    return lines


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    out = sys.argv[1]
    try:
        from rdkit import Chem, RDConfig, rdBase
        from rdkit.Chem import AllChem
    except ImportError:
        print("RDKit is missing: install python3-rdkit (scripts/setup.sh) and run this with the system python3.")
        return 2
    smi = os.path.join(RDConfig.RDDataDir, "NCI", "first_5K.smi")
    if not os.path.exists(smi):
        print("rdkit-data is missing: %s not found (install rdkit-data)." % smi)
        return 2
    rdBase.DisableLog("rdApp.*")
    os.makedirs(out, exist_ok=True)
    sdf = os.path.join(out, "nci-5k.sdf")
    mols = []
    with open(smi) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            m = Chem.MolFromSmiles(parts[0])
            if m is None:
                continue
            m.SetProp("_Name", parts[1] if len(parts) > 1 else parts[0])
            mols.append(m)
    if not os.path.exists(sdf):
        w = Chem.SDWriter(sdf + ".part")
        w.SetKekulize(True)
        for m in mols:
            AllChem.Compute2DCoords(m)
            w.write(m)
        w.close()
        os.replace(sdf + ".part", sdf)
    # The molecules as the SD file holds them, read back once; queries that
    # draw hydrogens meet copies with explicit hydrogens (as the chemistry
    # tests' reference does), the others the plain molecules.
    plain = [m for m in Chem.SDMolSupplier(sdf)]
    withH = [Chem.AddHs(m) if m is not None else None for m in plain]
    sets = {}
    for key, mols_ in (("plain", plain), ("H", withH)):
        sets[key] = (mols_, [Chem.PatternFingerprint(m) if m is not None else None for m in mols_])
    for copies, file in ((1, "rdkit-substructure.txt"), (COPIES, "rdkit-substructure-100k.txt")):
        print("%d structures:" % (len(plain) * copies))
        lines = ["# rdkit %s, %d structures" % (rdBase.rdkitVersion, len(plain) * copies)]
        lines += time_queries(sets, copies)
        with open(os.path.join(out, file), "w") as f:
            f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
