#!/bin/bash
# Installs the Debian packages that the build, the demo and the tests need, when any is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config g++ clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libxml2-dev libplist-dev
  libsnmp-dev snmpd snmp
  libssl-dev openssl
  libcups2-dev
  libcurl4-openssl-dev curl
  libavahi-compat-libdnssd-dev
  libtiff-dev libcairo2-dev libpng-dev
  python3 iputils-ping
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests read numbers under a German locale (decimal comma) to show that parsing stays in
# the C locale: make that locale when the machine lacks it.
TEST_LOCALE=de_DE.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "setup: making the locale $TEST_LOCALE"
  $SUDO localedef -i de_DE -c -f UTF-8 "$TEST_LOCALE"
fi
