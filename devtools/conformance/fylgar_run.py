"""Runs fylgar32 as a user runs it from a shell, for the conformance and
damaged-input checks: a copy of the program in a private program folder
(its FY.CFG and fy.log belong to the check alone), batch conversions by
/I: /O: /F:, the exit status and the conversion log read back.

Also the oracles the checks share: RDKit (Debian python3-rdkit) and Open
Babel (Debian openbabel), and the sets of structures nobody here wrote that
the Debian packages rdkit-data and chemical-structures-data ship.
"""
import os
import shutil
import subprocess
import sys
import tempfile

# A check that cannot run for want of its oracles exits with this status,
# which CTest reports as skipped; under CI it fails instead (see Missing).
SKIP = 77

NCI_SD = "/usr/share/RDKit/Data/NCI/first_200.props.sdf"
STRUCTURES_DIR = "/usr/share/chemical-structures"
OBABEL = "/usr/bin/obabel"


def under_ci():
    return os.environ.get("CI", "") in ("true", "1")


def missing(what):
    """Ends the check because an oracle or a data set is not installed:
    skipped where it may be, failed under CI, where scripts/setup.sh has
    installed them all."""
    print("%s is missing: scripts/setup.sh installs it" % what)
    sys.exit(1 if under_ci() else SKIP)


def need_oracles():
    try:
        import rdkit  # noqa: F401
    except ImportError:
        missing("RDKit (Debian package python3-rdkit)")
    if not os.access(OBABEL, os.X_OK):
        missing("Open Babel (Debian package openbabel)")
    if not os.path.exists(NCI_SD):
        missing("the NCI structures (Debian package rdkit-data, %s)" % NCI_SD)
    if not os.path.isdir(STRUCTURES_DIR):
        missing("the chemical structures (Debian package chemical-structures-data)")


class Fylgar:
    """A copy of fylgar32 with the data files that lie beside it."""

    def __init__(self, program, root):
        self.root = root
        self.prog = os.path.join(root, "prog")
        os.makedirs(self.prog, exist_ok=True)
        self.exe = os.path.join(self.prog, "fylgar32")
        shutil.copy2(program, self.exe)
        here = os.path.dirname(os.path.abspath(program))
        for name in ("fyfont1.mfm", "pdbres.dat", "eps.ini"):
            if os.path.exists(os.path.join(here, name)):
                shutil.copy2(os.path.join(here, name), self.prog)
        self.env = dict(os.environ)
        self.env["VOKA_HOME"] = os.path.join(root, "home")
        self.env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
        os.makedirs(self.env["VOKA_HOME"], exist_ok=True)
        self.runs = 0

    def convert(self, source, target, mask):
        """One batch: every file matching `mask` from format key `source`
        to `target`. Returns (exit status, fy.log text, standard error)."""
        self.runs += 1
        log = os.path.join(self.prog, "fy.log")
        if os.path.exists(log):
            os.remove(log)
        done = subprocess.run([self.exe, "/I:" + source, "/O:" + target, "/F:" + mask],
                              cwd=os.path.dirname(mask), env=self.env, capture_output=True,
                              timeout=1200)
        text = open(log, "rb").read().decode("latin-1") if os.path.exists(log) else ""
        return done.returncode, text.replace("\r\n", "\n"), done.stderr.decode("latin-1")


def sd_records(text):
    """The records of an SD file's text, each without its "$$$$" line."""
    records, current = [], []
    for line in text.splitlines():
        if line.startswith("$$$$"):
            records.append("\n".join(current) + "\n")
            current = []
        else:
            current.append(line)
    if any(line.strip() for line in current):
        records.append("\n".join(current) + "\n")
    return records


def retitled(record, title):
    lines = record.split("\n")
    lines[0] = title
    return "\n".join(lines)


def work_dir(keep):
    return tempfile.mkdtemp(prefix="fylgar-check-") if not keep else keep
