#!/bin/sh
# Installs every Debian package the build, the tests and the main job need.
# Idempotent; run as root (or through sudo) on a fresh Debian 12 machine.
set -eu
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential g++ cmake ninja-build ccache pkg-config python3 \
  libsqlite3-dev zlib1g-dev libminizip-dev libopencore-amrnb-dev \
  libxml2-dev libicu-dev libssl-dev openssl libcurl4-openssl-dev \
  nlohmann-json3-dev libplist-dev \
  libcairo2-dev libpango1.0-dev fontconfig fonts-noto-cjk fonts-dejavu-core \
  libpng-dev libjpeg62-turbo-dev libgif-dev libjavascriptcoregtk-4.1-dev libzbar-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev clang-16 libclang-rt-16-dev llvm
