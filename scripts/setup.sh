# Shared set-up of ./run and ./test: makes sure the Debian packages the build needs are
# installed. Sourced, not run.

VORANTIS_PACKAGES=(
  g++ cmake ninja-build pkg-config
  zlib1g-dev libjpeg62-turbo-dev libpng-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libx11-dev libxext-dev libxrender-dev
  libsdl2-dev libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont sound-theme-freedesktop
  # Loaded on the first sound rather than linked, so named for themselves.
  libsdl2-2.0-0 libsndfile1 libfluidsynth3
)
VORANTIS_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev fp-compiler python3
  libgif-dev imagemagick netpbm
  xvfb xdotool xclip
  libpango1.0-dev
  libboost-dev
  wrk curl
  x11-xkb-utils
  sndfile-programs fluidsynth
  valgrind
)

vorantis_missing_packages() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]}"
}

vorantis_install_packages() {
  local missing
  missing=$(vorantis_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Vorantis needs these Debian packages: $missing"
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q && apt-get install -y -q --no-install-recommends $missing
  elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -q && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
  else
    echo "Please install them as root:  apt-get install $missing" >&2
    return 1
  fi
}

# Build parallelism: VORANTIS_JOBS when set, else one job per core.
vorantis_jobs() {
  echo "${VORANTIS_JOBS:-$(nproc 2>/dev/null || echo 2)}"
}
