# Sourced by the other scripts: installs the Debian packages the build needs, only those missing.
PEMORA_PACKAGES=(build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  qt6-base-dev qt6-multimedia-dev libglib2.0-dev qt6-image-formats-plugins libqt6svg6 fonts-symbola
  libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev libcups2-dev libgif-dev
  fonts-nanum fonts-liberation2 fonts-liberation fonts-symbola fonts-crosextra-carlito fonts-crosextra-caladea
  fonts-dejavu-core fonts-urw-base35
  desktop-file-utils shared-mime-info dpkg-dev fakeroot poppler-utils
  cups cups-ipp-utils printer-driver-cups-pdf qt6-translations-l10n
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly
  gstreamer1.0-libav gstreamer1.0-alsa timgm6mb-soundfont)

pemora_install_deps() {
  local missing=()
  for p in "${PEMORA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configure and build one tree: pemora_build DIR [cmake args...]
pemora_build() {
  local dir=$1; shift
  export CCACHE_DIR=${CCACHE_DIR:-/var/cache/pemora-ccache}
  mkdir -p "$CCACHE_DIR" 2>/dev/null || export CCACHE_DIR=$HOME/.cache/pemora-ccache
  cmake -S "$PEMORA_ROOT" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
  cmake --build "$dir" -j"${PEMORA_JOBS:-$(nproc)}"
}
