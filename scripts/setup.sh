#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the programs
# need, only when some are missing, so a fresh machine needs nothing else.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libfontconfig-dev libfreetype-dev
  fonts-liberation fonts-dejavu-core
  libsqlite3-dev libpq-dev
  libssl-dev         # libcrypto's PBKDF2 for database password hashes
  python3-rdkit      # reference values in tests that compare with another toolkit
  openbabel          # an independent reader and writer of MOL2 and SMILES in format tests
  poppler-utils      # pdfinfo, to check the pages of printed PDF files in tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
