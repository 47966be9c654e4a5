# Installs the Debian packages given as arguments when they are missing.
# Sourced by ./run, ./test and scripts/bench; runs apt-get as root, or through sudo when available.
maskfmt_install() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "error: missing packages (${missing[*]}); run as root or install sudo" >&2
      exit 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and testing needs ({fmt} for the tests of <maskfmt/fmt.h> and the consumer test;
# unicode-cldr-core for the locale pack).
# The Python package and its tests take Debian's interpreter with pybind11, NumPy, pandas, pytest,
# Dask and dask.distributed (python3-wheel for `pip install` from the source tree).
# The database extensions and their tests take PostgreSQL 15 with its PGXS, and SQLite with its
# shell (the SQL tests run their own throw-away server and neither use nor disturb the cluster
# that installing postgresql-15 creates).
MASKFMT_BUILD_PACKAGES=(g++ cmake make pkg-config python3 libgtest-dev libgmock-dev qt6-base-dev libfmt-dev unicode-cldr-core
  python3-dev pybind11-dev python3-numpy python3-pandas python3-pytest python3-dask python3-distributed
  python3-pip python3-setuptools python3-wheel python3-venv
  postgresql-15 postgresql-server-dev-15 libsqlite3-dev sqlite3)

# The Python benchmark's peer (Babel's format_decimal); installed by scripts/bench-python.
MASKFMT_PYTHON_BENCH_PACKAGES=(python3-babel)

# What the clang build and the fuzz targets need (libFuzzer and the sanitizer runtimes come
# with libclang-rt-14-dev); installed by .ci/run and scripts/fuzz, not by ./test.
MASKFMT_CLANG_PACKAGES=(clang libclang-rt-14-dev)
