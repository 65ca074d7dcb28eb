#!/usr/bin/env bash
# Builds VELOK's Debian package from its install rules: build-package/velok_<version>_<arch>.deb,
# its dependencies computed from the libraries it links. Install it with
#   sudo apt install ./build-package/velok_*.deb
# (scripts/try-package does that in a clean Debian 12 chroot and starts it there).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELOK_WERROR=ON -DVELOK_TESTS=OFF -DVELOK_BENCH=OFF >/dev/null
cmake --build build-package -j "$(nproc)"
rm -f build-package/velok_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/velok_*.deb
