#!/bin/sh
# The Debian package in a root that never built anything: mmdebstrap makes a fresh Debian 12 root (from
# the packages this machine's apt has fetched already, where it can), the package is installed into it
# with apt, and package_root_check.sh tries it there (features, every program as root and as an ordinary
# user, purge). Needs root or sudo without a password, mmdebstrap and the package mirror.
#   package_root_test.sh <build folder> <package_probe>
set -eu
build=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin
skip() {
  if [ "${CI:-}" = true ]; then echo "package_root_test: $*" >&2; exit 1; fi
  echo "package_root_test: skipped: $*"
  exit 77
}
as_root=
if [ "$(id -u)" != 0 ]; then
  sudo -n true 2>/dev/null || skip "needs root or sudo without a password"
  as_root="sudo -n"
fi
command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed"

work=$(mktemp -d)
trap '$as_root rm -rf --one-file-system "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/out" -G DEB >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
mkdir "$work/in"
cp "$work"/out/*.deb "$work/in/pulvo.deb"
cp "$probe" "$work/in/package_probe"
cp "$here/package_root_check.sh" "$work/in/"

# The machine's own package sources serve the new root.
sources=
for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list; do [ -s "$f" ] && { sources=$f; break; }; done
[ -n "$sources" ] || skip "no package sources"
$as_root mmdebstrap --quiet --variant=apt --include=xvfb,xauth,xdotool \
  --setup-hook='cp -al /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true' \
  --customize-hook="copy-in $work/in/pulvo.deb $work/in/package_probe $work/in/package_root_check.sh /tmp" \
  --customize-hook='chroot "$1" sh /tmp/package_root_check.sh' \
  bookworm "$work/root" "$sources" </dev/null
