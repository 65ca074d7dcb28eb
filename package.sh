#!/usr/bin/env bash
# Builds VELOK's Debian package from its install rules: build-package/velok_<version>_<arch>.deb,
# its dependencies computed from the libraries it links, compiled with Debian's hardening flags
# (fortified functions, read-only relocations bound at start). Install it with
#   sudo apt install ./build-package/velok_*.deb
# (scripts/try-package does that in a clean Debian 12 chroot and starts it there).
#   ./package.sh [VERSION]   (default: the project's version; a later one to try an upgrade)
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
version=(-UVELOK_PACKAGE_VERSION)
[ -z "${1:-}" ] || version=(-DVELOK_PACKAGE_VERSION="$1")
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELOK_WERROR=ON -DVELOK_TESTS=OFF -DVELOK_BENCH=OFF \
  "${version[@]}" \
  -DCMAKE_C_FLAGS="$cppflags $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-package -j "$(nproc)"
rm -f build-package/velok_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/velok_*.deb
