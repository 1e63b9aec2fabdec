#!/bin/sh
# The Debian package: CPack builds it from the build folder; dpkg installs it into a scratch root and
# removes it again, leaving nothing behind.
#   package_test.sh <build folder>
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" -G DEB >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb)
dpkg-deb --info "$deb" >/dev/null || fail "not a Debian package"
dpkg-deb --contents "$deb" >"$work/contents"
for path in ./opt/pulvo/pulvowin ./opt/pulvo/libsfygox.so ./opt/pulvo/LOCALE/ru/LC_MESSAGES/Pulvo.mo \
            ./opt/pulvo/Pulvo_UG_En.pdf ./opt/pulvo/Pulvo_UG_Ru.pdf ./opt/pulvo/KVF/sampl.kvf \
            ./usr/share/applications/pulvo/pulvowin.desktop ./usr/share/mime/packages/pulvo-kvf.xml \
            ./lib/udev/rules.d/70-pulvo-monitors.rules "./usr/bin/pulvowin -> /opt/pulvo/pulvowin"; do
  grep -qF " $path" "$work/contents" || fail "the package lacks $path"
done
for path in pulvouninst ./setup/ sampl_en.kvf install.log; do
  if grep -qF "$path" "$work/contents"; then fail "the package holds $path, which belongs to Setup's installation"; fi
done

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The scratch root has none of the package's libraries: their packages are not asked for.
dpkg --root="$root" --log=/dev/null --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg could not install the package"; }
[ -x "$root/opt/pulvo/pulvowin" ] || fail "pulvowin is not installed"
[ "$(readlink "$root/usr/bin/pulvowin")" = /opt/pulvo/pulvowin ] || fail "the launcher link is wrong"
for entry in "$root"/usr/share/applications/pulvo/*.desktop; do
  desktop-file-validate "$entry" || fail "$entry is no valid desktop entry"
done
grep -q 'Exec="/opt/pulvo/pulvowin"' "$root/usr/share/applications/pulvo/pulvowin.desktop" || fail "the entry starts no /opt/pulvo program"
dpkg --root="$root" --log=/dev/null --status pulvo | grep -q '^Status: install ok installed' || fail "dpkg does not know it installed"

dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --purge pulvo >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg could not remove the package"; }
left=$(cd "$root" && find . -path ./var -prune -o ! -name . -print)
[ -z "$left" ] || fail "left behind after removal: $left"
echo "package_test: $(basename "$deb") installs and removes cleanly"
