#!/usr/bin/python3
"""Conformance of fylgar32's formats with two independent toolkits.

Structures nobody here wrote (the NCI records that RDKit's data package
ships, and Debian's chemical-structures-data, drawn in 2-D with wedges by
RDKit) go through fylgar32's real command line:

  round trip  SD -> format -> SD, for every format fylgar32 writes and reads;
              each record must come back with the canonical SMILES (with
              stereo) that RDKit gives the original.
  <oracle> reads ours
              for every format RDKit or Open Babel also reads: the oracle
              reads the file fylgar32 wrote and must agree with the original.
  ours of <oracle>
              for every format Open Babel (or RDKit) writes and fylgar32
              reads: fylgar32 reads the oracle's file and must agree.

A difference is "named" when known_differences.tsv names it with the reason
(what the format cannot carry, an oracle's own limit, or a fault already
owned by someone); any other difference fails the check. One line per
format and direction: equal, named, differ. --verbose lists every named
difference too.

Usage: format_conformance.py --fylgar32 PATH [--formats SY2,HIN] [--limit N]
                             [--every N] [--keep DIR] [--verbose]
Exit: 0 when nothing differs unnamed, 1 otherwise, 77 (skipped) when RDKit,
Open Babel or the structure sets are not installed (1 under CI).
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fylgar_run  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# Every format fylgar32 both writes and reads, with the extension it writes.
ROUND_TRIP = [
    ("MOL", ".MOL"), ("SD", ".SDF"), ("SKC", ".SKC"), ("SK1", ".SKC"), ("SK2", ".SKC"),
    ("TGF", ".TGF"), ("MPG", ".MPG"), ("CDT", ".CDT"), ("CDR", ".CDR"), ("CDP", ".CDP"),
    ("HIN", ".HIN"), ("SMI", ".SMI"), ("SMM", ".SMI"), ("ROS", ".ROS"), ("ALC", ".ALC"),
    ("SY2", ".SY2"), ("SLN", ".SLN"), ("CHP", ".CHP"), ("SCF", ".SCF"), ("TPL", ".TPL"),
    ("PCM", ".PCM"), ("STR", ".STR"),
]
# Open Babel's names of the formats it shares with fylgar32 (reads and
# writes both), and PDB, which fylgar32 only reads.
OBABEL_NAME = {"MOL": "mol", "SD": "sdf", "SMI": "smi", "SMM": "smi", "SY2": "mol2",
               "HIN": "hin", "ALC": "alc", "PCM": "pcm", "CDT": "ct"}
OBABEL_WRITES = ["MOL", "SD", "SMM", "SY2", "HIN", "ALC", "PCM", "CDT", "PDB"]
OBABEL_WRITE_NAME = dict(OBABEL_NAME, PDB="pdb")
RDKIT_READS = ["MOL", "SD", "SMI", "SMM", "SY2", "TPL"]
RDKIT_WRITES = ["TPL"]
# The extension fylgar32 looks for when it reads a format in a batch.
READ_EXT = {"MOL": ".mdl", "SD": ".sdf", "SMM": ".smi", "SY2": ".mol2", "HIN": ".hin",
            "ALC": ".alc", "PCM": ".pcm", "CDT": ".ct", "PDB": ".pdb", "TPL": ".tpl"}

RECORD = re.compile(r"\b([NC]\d{4})\b")
# Oracle readers that take every atom of these formats as written, with
# no implicit hydrogens (the formats are meant to list them all, which
# fylgar32's writers do not): what they read is compared as a skeleton.
SKELETON = {("RDKit", "SY2"), ("Open Babel", "HIN"), ("Open Babel", "ALC"),
            ("Open Babel", "PCM"), ("Open Babel", "CDT")}


def rdkit():
    from rdkit import Chem, RDLogger
    RDLogger.DisableLog("rdApp.*")
    return Chem


def canonical(mol):
    """(isomeric, graph-only) canonical SMILES of an RDKit molecule, or None."""
    Chem = rdkit()
    if mol is None:
        return None
    for atom in mol.GetAtoms():
        atom.SetAtomMapNum(0)
    try:
        return Chem.MolToSmiles(mol), Chem.MolToSmiles(mol, isomericSmiles=False)
    except Exception:  # RDKit gives up on a few odd valences
        return None


def skeleton(mol):
    """RDKit's MOL2 reader takes every hydrogen as written, so a file of
    heavy atoms reads as radicals and ions; its molecule is compared with
    its hydrogens implicit again and its charges from the file's own
    fields only (what remains is the skeleton, bond orders and stereo)."""
    Chem = rdkit()
    if mol is None:
        return None
    for atom in mol.GetAtoms():
        atom.SetNoImplicit(False)
        atom.SetNumRadicalElectrons(0)
        atom.SetFormalCharge(0)
    return relaxed(mol)


def relaxed(mol):
    """Canonical SMILES of a molecule sanitized without its valence check
    (an N of a nitro group without its charges has five bonds)."""
    Chem = rdkit()
    try:
        mol.UpdatePropertyCache(strict=False)
        Chem.SanitizeMol(mol, Chem.SanitizeFlags.SANITIZE_ALL ^ Chem.SanitizeFlags.SANITIZE_PROPERTIES)
        Chem.AssignStereochemistry(mol, cleanIt=True, force=True)
    except Exception:
        return None
    return canonical(mol)


def uncharged(ref):
    """The reference as skeleton() sees a molecule: no charges."""
    Chem = rdkit()
    mol = Chem.MolFromSmiles(ref[0], sanitize=False)
    for atom in mol.GetAtoms():
        atom.SetFormalCharge(0)
        atom.SetNoImplicit(False)
    return relaxed(mol) or ref


def from_smiles(text):
    Chem = rdkit()
    return canonical(Chem.MolFromSmiles(text)) if text else None


# --- The sets -------------------------------------------------------------

def nci_records(limit):
    """The NCI records as RDKit ships them, named N0001, N0002, ..."""
    Chem = rdkit()
    out = []
    text = open(fylgar_run.NCI_SD, encoding="latin-1").read()
    for n, record in enumerate(fylgar_run.sd_records(text), 1):
        name = "N%04d" % n
        block = fylgar_run.retitled(record, name)
        ref = canonical(Chem.MolFromMolBlock(block))
        if ref:
            out.append((name, block, ref))
    return out[:limit] if limit else out


def structure_records(work, limit):
    """The chemical-structures-data molecules (CML with 3-D coordinates and
    hydrogens): Open Babel reads them, RDKit takes the stereo from the 3-D
    coordinates and draws them in 2-D with wedges, as a drawing program's
    SD file holds them. Named C0001, C0002, ...; a molecule whose 2-D form
    does not keep its stereo is left out (RDKit's depiction, not ours)."""
    Chem = rdkit()
    from rdkit.Chem import AllChem
    files = sorted(glob.glob(os.path.join(fylgar_run.STRUCTURES_DIR, "*", "*.cml")))
    sd3d = os.path.join(work, "structures-3d.sdf")
    subprocess.run([fylgar_run.OBABEL, "-icml"] + files + ["-osdf", "-O", sd3d],
                   capture_output=True, check=True)
    out = []
    supplier = Chem.SDMolSupplier(sd3d, removeHs=False)
    for n, mol in enumerate(supplier, 1):
        if mol is None:
            continue
        Chem.AssignStereochemistryFrom3D(mol)
        mol = Chem.RemoveHs(mol)
        want = canonical(Chem.Mol(mol))
        AllChem.Compute2DCoords(mol)
        name = "C%04d" % n
        mol.SetProp("_Name", name)
        block = Chem.MolToMolBlock(mol)
        ref = canonical(Chem.MolFromMolBlock(block))
        if ref and ref == want:
            out.append((name, block, ref))
    return out[:limit] if limit else out


# --- The table of named differences ---------------------------------------

class Known:
    """known_differences.tsv: direction (or *), format (or *), records
    (a comma-separated list, or *), kind (stereo: only stereo differs;
    graph; unread: nothing read or written; any), reason."""

    def __init__(self, path):
        self.rows = []
        for line in open(path, encoding="utf-8"):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) < 5:
                raise SystemExit("known_differences.tsv: a row needs five fields: %r" % line)
            self.rows.append(tuple(p.strip() for p in parts[:5]))

    def reason(self, direction, fmt, record, kind):
        for d, f, r, k, why in self.rows:
            if d not in (direction, "*") or f not in (fmt, "*"):
                continue
            if r != "*" and record not in r.split(","):
                continue
            if k == "any" or k == kind:
                return why
        return None


class Tally:
    def __init__(self, direction, fmt):
        self.direction, self.fmt = direction, fmt
        self.equal, self.named, self.differ = 0, [], []

    def add(self, known, name, ref, got, note=""):
        if got == ref:
            self.equal += 1
            return
        if got is None:
            kind = "unread"
        elif got[1] == ref[1]:
            kind = "stereo"
        else:
            kind = "graph"
        text = "%s %s: %s -> %s%s" % (name, kind, ref[0], got[0] if got else "(nothing)",
                                     " [%s]" % note if note else "")
        why = known.reason(self.direction, self.fmt, name, kind)
        if why:
            self.named.append("%s (%s)" % (text, why))
        else:
            self.differ.append(text)

    def line(self):
        return "%-4s %-29s equal %4d  named %4d  differ %4d" % (
            self.fmt, self.direction, self.equal, len(self.named), len(self.differ))


# --- Running ---------------------------------------------------------------

def log_notes(log):
    """What the conversion log says of each record or file, by record name."""
    notes = {}
    for line in log.splitlines():
        m = RECORD.search(line)
        if m and ("failed" in line or line.startswith("=>")):
            notes.setdefault(m.group(1), line.strip())
    return notes


def write_sd(path, records):
    with open(path, "w", encoding="latin-1") as f:
        for name, block, ref in records:
            f.write(block + ("" if block.endswith("\n") else "\n") + "$$$$\n")


def read_molfiles(folder, records):
    Chem = rdkit()
    got = {}
    for name, _, _ in records:
        path = os.path.join(folder, name + ".MOL")
        got[name] = canonical(Chem.MolFromMolFile(path)) if os.path.exists(path) else None
    return got


def round_trip(fy, work, records, fmt, ext, known):
    folder = os.path.join(work, "rt-" + fmt)
    os.makedirs(folder)
    write_sd(os.path.join(folder, "input.sdf"), records)
    _, log_out, _ = fy.convert("SD", fmt, os.path.join(folder, "input.sdf"))
    notes = log_notes(log_out)
    if fmt == "SMI":
        # Records of an SD file go to one multi-SMILES file even when single
        # SMILES are asked for: each of its lines becomes a file of its own,
        # named after its record, which the single-SMILES reader reads.
        for path in glob.glob(os.path.join(folder, "*" + ext)):
            for line in open(path, encoding="latin-1").read().splitlines():
                words = line.split()
                if len(words) >= 2 and RECORD.fullmatch(words[-1]):
                    with open(os.path.join(folder, words[-1] + ".smiles"), "w", encoding="latin-1") as f:
                        f.write(line + "\n")
            os.remove(path)
        for path in glob.glob(os.path.join(folder, "*.smiles")):
            os.rename(path, path[:-7] + ext)
    if fmt in ("SD", "SMM"):
        made = [p for p in glob.glob(os.path.join(folder, "*" + ext))
                if os.path.basename(p) != "input.sdf"]
        back_log = ""
        for path in made:
            _, text, _ = fy.convert(fmt, "MOL", path)
            back_log += text
    else:
        if fmt == "MOL":
            # Read back into molfiles of the same names: the written ones
            # step aside first.
            for path in glob.glob(os.path.join(folder, "*.MOL")):
                os.rename(path, path[:-4] + ".mdl")
            ext = ".mdl"
        _, back_log, _ = fy.convert(fmt, "MOL", os.path.join(folder, "*" + ext))
    notes.update({k: v for k, v in log_notes(back_log).items() if k not in notes})
    got = read_molfiles(folder, records)
    tally = Tally("round trip", fmt)
    for name, _, ref in records:
        tally.add(known, name, ref, got[name], notes.get(name, ""))
    return tally, folder, ext


def oracle_reads(folder, records, fmt, ext, oracle, known):
    """The oracle reads the files fylgar32 wrote in the round trip."""
    Chem = rdkit()
    tally = Tally(oracle + " reads ours" + (" (skeleton)" if (oracle, fmt) in SKELETON else ""), fmt)
    got = {}
    if fmt in ("SD", "SMM"):
        paths = [p for p in glob.glob(os.path.join(folder, "*" + ext))
                 if os.path.basename(p) != "input.sdf"]
    else:
        paths = sorted(glob.glob(os.path.join(folder, "[NC][0-9][0-9][0-9][0-9]" + ext)))
    if oracle == "RDKit":
        for path in paths:
            base = os.path.basename(path)[:-len(ext)]
            if fmt == "SD":
                for mol in Chem.SDMolSupplier(path):
                    if mol is not None and RECORD.match(mol.GetProp("_Name")):
                        got[mol.GetProp("_Name")[:5]] = canonical(mol)
            elif fmt in ("SMI", "SMM"):
                for line in open(path, encoding="latin-1"):
                    words = line.split()
                    if not words:
                        continue
                    name = words[1] if len(words) > 1 else base
                    got[name] = from_smiles(words[0])
            elif fmt == "MOL":
                got[base] = canonical(Chem.MolFromMolFile(path))
            elif fmt == "SY2":
                got[base] = skeleton(Chem.MolFromMol2File(path, sanitize=False))
            elif fmt == "TPL":
                # The TPL writer lists every hydrogen.
                mol = Chem.MolFromTPLFile(path)
                got[base] = canonical(Chem.RemoveHs(mol)) if mol is not None else None
    else:
        if paths:
            done = subprocess.run([fylgar_run.OBABEL, "-i" + OBABEL_NAME[fmt]] + paths + ["-osmi"],
                                  capture_output=True, timeout=1200)
            for line in done.stdout.decode("latin-1").splitlines():
                words = line.split("\t")
                m = RECORD.search(words[-1]) if len(words) > 1 else None
                if m:
                    if (oracle, fmt) in SKELETON:
                        got[m.group(1)] = skeleton(Chem.MolFromSmiles(words[0], sanitize=False))
                    else:
                        got[m.group(1)] = from_smiles(words[0])
    for name, _, ref in records:
        if (oracle, fmt) in SKELETON:
            ref = uncharged(ref)
        tally.add(known, name, ref, got.get(name))
    return tally


def oracle_writes(fy, work, records, fmt, oracle, known):
    """fylgar32 reads what the oracle wrote of each record."""
    Chem = rdkit()
    folder = os.path.join(work, "from-%s-%s" % (oracle, fmt))
    os.makedirs(folder)
    source = os.path.join(folder, "source.sdf")
    write_sd(source, records)
    ext = READ_EXT.get(fmt, ".smi")
    if oracle == "Open Babel" and fmt in ("SD", "SMM"):
        # One file of every record, as Open Babel writes a collection.
        subprocess.run([fylgar_run.OBABEL, "-isdf", source, "-o" + OBABEL_WRITE_NAME[fmt], "-O",
                        os.path.join(folder, "all" + ext)], capture_output=True, timeout=1200)
    elif oracle == "Open Babel":
        # One file per record, each named after its record.
        subprocess.run([fylgar_run.OBABEL, "-isdf", source, "-o" + OBABEL_WRITE_NAME[fmt], "-O",
                        os.path.join(folder, "x" + ext), "-m"], capture_output=True, timeout=1200)
        for n, (name, _, _) in enumerate(records, 1):
            made = os.path.join(folder, "x%d%s" % (n, ext))
            if os.path.exists(made):
                os.rename(made, os.path.join(folder, name + ext))
    else:
        for name, block, _ in records:
            mol = Chem.MolFromMolBlock(block)
            with open(os.path.join(folder, name + ext), "w") as f:
                f.write(Chem.MolToTPLBlock(mol))
    os.remove(source)
    key = "SMM" if fmt == "SMM" else fmt
    notes = {}
    _, logs, _ = fy.convert(key, "MOL", os.path.join(folder, "*" + ext))
    notes = log_notes(logs)
    got = {}
    if fmt in ("SD", "SMM"):
        # A record read from a file of records is named after the record
        # title Open Babel kept; the file's own name is the record too.
        for name, _, _ in records:
            path = os.path.join(folder, name + ".MOL")
            got[name] = canonical(Chem.MolFromMolFile(path)) if os.path.exists(path) else None
    else:
        got = read_molfiles(folder, records)
    tally = Tally("ours of " + oracle, fmt)
    for name, _, ref in records:
        tally.add(known, name, ref, got[name], notes.get(name, ""))
    return tally


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fylgar32", required=True)
    parser.add_argument("--formats", default="")
    parser.add_argument("--limit", type=int, default=0, help="records of each set (0: all)")
    parser.add_argument("--every", type=int, default=1, help="every n-th record of each set")
    parser.add_argument("--keep", default="", help="work in this folder and keep it")
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--known", default=os.path.join(HERE, "known_differences.tsv"))
    args = parser.parse_args()
    fylgar_run.need_oracles()
    if not os.access(args.fylgar32, os.X_OK):
        print("no fylgar32 at %s" % args.fylgar32)
        return 1
    started = time.time()
    work = fylgar_run.work_dir(args.keep)
    os.makedirs(work, exist_ok=True)
    try:
        known = Known(args.known)
        records = (nci_records(args.limit)[::args.every] +
                   structure_records(work, args.limit)[::args.every])
        print("structures: %d (NCI %d, chemical-structures %d)" % (
            len(records), sum(r[0][0] == "N" for r in records), sum(r[0][0] == "C" for r in records)))
        wanted = set(f for f in args.formats.split(",") if f)
        fy = fylgar_run.Fylgar(args.fylgar32, os.path.join(work, "fylgar"))
        tallies = []
        for fmt, ext in ROUND_TRIP:
            if wanted and fmt not in wanted:
                continue
            tally, folder, ext = round_trip(fy, work, records, fmt, ext, known)
            tallies.append(tally)
            if fmt in RDKIT_READS:
                tallies.append(oracle_reads(folder, records, fmt, ext, "RDKit", known))
            if fmt in OBABEL_NAME:
                tallies.append(oracle_reads(folder, records, fmt, ext, "Open Babel", known))
        for fmt in OBABEL_WRITES:
            if not wanted or fmt in wanted:
                tallies.append(oracle_writes(fy, work, records, fmt, "Open Babel", known))
        for fmt in RDKIT_WRITES:
            if not wanted or fmt in wanted:
                tallies.append(oracle_writes(fy, work, records, fmt, "RDKit", known))
        failed = False
        for t in tallies:
            print(t.line())
        for t in tallies:
            for d in t.differ:
                print("DIFFER %s %s: %s" % (t.fmt, t.direction, d))
                failed = True
            if args.verbose:
                for d in t.named:
                    print("named  %s %s: %s" % (t.fmt, t.direction, d))
        print("%d fylgar32 runs, %.0f s" % (fy.runs, time.time() - started))
        return 1 if failed else 0
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
