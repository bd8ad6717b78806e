# Debian packages the build, the tests and the program need. Sourced by scripts/run and scripts/test.
ZALB_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libxerces-c-dev zlib1g-dev libminizip-dev libjpeg62-turbo-dev libdeflate-dev
  gettext
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35
  qpdf poppler-utils zip unzip xvfb xauth locales tzdata python3
)

# What scripts/fuzz needs beyond them: Debian's clang with its sanitizer and libFuzzer runtime.
ZALB_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Installs the missing ones of ZALB_PACKAGES and of the packages given.
zalb_install_packages() {
  local missing=()
  local pkg
  for pkg in "${ZALB_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
