#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the programs
# need, only when some are missing, so a fresh machine needs nothing else.
# The one place that installs packages: later needs go into the list below.
# Usage: scripts/setup.sh [--fuzz] [--with-lua]
#   --fuzz      also what scripts/fuzz.sh needs (clang)
#   --with-lua  also Lua 5.4, which only the PL machine's comparison
#               benchmark (pl/core/bench/compare_lua.sh) runs
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libfontconfig-dev libfreetype-dev
  fonts-liberation fonts-dejavu-core
  libsqlite3-dev
  libpq-dev          # libpq, the client library of remote databases on PostgreSQL
  postgresql         # initdb and pg_ctl for the throw-away server of the remote-database tests
  libssl-dev         # libcrypto's PBKDF2 for database password hashes
  python3-rdkit      # reference values in tests that compare with another toolkit
  python3-xlrd       # reads the worksheets of the structure-activity table back in tests
  openbabel          # an independent reader and writer of MOL2 and SMILES in format tests
  rdkit-data         # the NCI structures (Data/NCI) the converter's conformance check converts
  chemical-structures-data  # a second set of structures nobody here wrote, for the same check
  poppler-utils      # pdfinfo, to check the pages of printed PDF files in tests
  libx11-dev         # the X display back end (real windows with VOKA_DISPLAY=x11)
  libxtst-dev        # XTEST, with which the display tests type and click on X
  libxfixes-dev      # XFixes, with which the display tests read the cursor shown on X
  xvfb               # the X server each display test starts for itself
  x11-utils          # xwininfo, which the display tests ask for window geometry
  x11-apps           # xwd, to take screenshots of windows on X
  twm                # a small reparenting window manager, for the display tests under one
  ghostscript        # renders the converter's EPS pictures in its tests
  libwmf-bin         # wmf2svg, reads the converter's Windows metafiles in its tests
)
for arg in "$@"; do
  case "$arg" in
    --fuzz) packages+=(clang) ;;       # libFuzzer and its sanitizers, for scripts/fuzz.sh only
    --with-lua) packages+=(lua5.4) ;;
    *) echo "setup: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Another package manager run (apt, dpkg, or the automatic updates of a
# machine that has just started) holds the dpkg lock or the package lists'
# lock; apt-get fails at once then. Wait for it, at most VOKA_APT_LOCK_WAIT
# seconds (default 600), trying again every few seconds.
lock_wait="${VOKA_APT_LOCK_WAIT:-600}"
lock_held='Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock|is another process using it'

apt_get() {
  local deadline=$((SECONDS + lock_wait)) err told="" status
  err=$(mktemp)
  while :; do
    status=0
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=0 "$@" 2>"$err" || status=$?
    if ((status == 0)) || ! grep -qE "$lock_held" "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return "$status"
    fi
    if ((SECONDS >= deadline)); then
      cat "$err" >&2
      rm -f "$err"
      echo "setup: gave up after ${lock_wait} s: another package manager run still holds its lock." >&2
      echo "setup: let it finish (or stop it), then run this again; VOKA_APT_LOCK_WAIT=<seconds> waits longer." >&2
      return 1
    fi
    if [ -z "$told" ]; then
      echo "setup: another package manager run holds its lock; waiting for it (at most ${lock_wait} s)..." >&2
      told=1
    fi
    sleep 5
  done
}

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
  echo "setup: installed ${missing[*]}"
fi
