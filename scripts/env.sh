# Sourced by the build scripts: one place for the build folder and ccache.
VOKA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$VOKA_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
VOKA_JOBS="${VOKA_JOBS:-$(nproc)}"
