#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds again
# with AddressSanitizer and UndefinedBehaviorSanitizer (./build-sanitize) and
# runs every test there too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh
bash scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 900)
bash scripts/test-sanitize.sh
