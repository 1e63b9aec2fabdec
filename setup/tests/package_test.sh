#!/bin/sh
# The Debian package: CPack builds it from the build folder; lintian finds no error in it; dpkg installs it
# into a scratch root and purges it again, leaving nothing behind, the files the programs make in the
# package's folders among them. Runs as root or as an ordinary user.
#   package_test.sh <build folder>
set -eu
build=$1
# dpkg looks for ldconfig and start-stop-daemon on the search path, which for a user lacks /usr/sbin.
PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" -G DEB >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb)
dpkg-deb --info "$deb" >/dev/null || fail "not a Debian package"
dpkg-deb --contents "$deb" >"$work/contents"
for path in ./opt/pulvo/pulvowin ./opt/pulvo/libsfygox.so ./opt/pulvo/LOCALE/ru/LC_MESSAGES/Pulvo.mo \
            ./opt/pulvo/Pulvo_UG_En.pdf ./opt/pulvo/Pulvo_UG_Ru.pdf ./opt/pulvo/KVF/sampl.kvf ./opt/pulvo/PDiary.txt \
            ./opt/pulvo/DICOM/dcm_shema.xml ./opt/pulvo/pulvo_sound.so ./opt/pulvo/pulvo_office.so \
            ./usr/share/applications/pulvo/pulvowin.desktop ./usr/share/mime/packages/pulvo-kvf.xml \
            ./lib/udev/rules.d/70-pulvo-monitors.rules "./usr/bin/pulvowin -> /opt/pulvo/pulvowin" \
            ./usr/share/doc/pulvo/copyright ./usr/share/doc/pulvo/changelog.gz; do
  grep -qF " $path" "$work/contents" || fail "the package lacks $path"
done
for path in pulvouninst ./setup/ sampl_en.kvf install.log; do
  if grep -qF "$path" "$work/contents"; then fail "the package holds $path, which belongs to Setup's installation"; fi
done
# What the programs need at run time beside the libraries they link.
depends=$(dpkg-deb --field "$deb" Depends)
recommends=$(dpkg-deb --field "$deb" Recommends)
for package in gstreamer1.0-plugins-good qt6-image-formats-plugins fonts-liberation2; do
  echo "$depends" | grep -qw "$package" || fail "Depends lacks $package: $depends"
done
for package in libhidapi-hidraw0 libbluetooth3 libftdi1-2; do
  echo "$depends, $recommends" | grep -qw "$package" || fail "neither Depends nor Recommends names $package"
done

# Lintian finds no error (warnings and notes are allowed).
if command -v lintian >/dev/null; then
  lintian --fail-on error --allow-root --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian finds errors"; }
elif [ "${CI:-}" = true ]; then
  fail "lintian is not installed"
else
  echo "package_test: lintian is not installed: the package is not checked with it"
fi

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The scratch root has none of the package's libraries: their packages are not asked for. Its maintainer
# scripts run outside it, on its folder (DPKG_ROOT).
dpkg() { command dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --force-script-chrootless "$@"; }
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not install the package"; }
[ -x "$root/opt/pulvo/pulvowin" ] || fail "pulvowin is not installed"
[ "$(readlink "$root/usr/bin/pulvowin")" = /opt/pulvo/pulvowin ] || fail "the launcher link is wrong"
for entry in "$root"/usr/share/applications/pulvo/*.desktop; do
  desktop-file-validate "$entry" || fail "$entry is no valid desktop entry"
done
grep -q 'Exec="/opt/pulvo/pulvowin"' "$root/usr/share/applications/pulvo/pulvowin.desktop" || fail "the entry starts no /opt/pulvo program"
dpkg --status pulvo | grep -q '^Status: install ok installed' || fail "dpkg does not know it installed"

# What root's runs of the programs leave in the package's folders: the machine's settings, the settings
# file, the work folders and the archive's index.
mkdir -p "$root/etc/pulvo" "$root/opt/pulvo/TEMP" "$root/opt/pulvo/EXPORT" "$root/opt/pulvo/GDT"
for made in etc/pulvo/keystore.reg etc/pulvo/keystore.reg.lock opt/pulvo/pulvo.ini opt/pulvo/TEMP/report.pdf \
            opt/pulvo/KVF/index6.kvx opt/pulvo/EXPORT/newfiles.log; do
  echo made >"$root/$made"
done
dpkg --purge pulvo >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not remove the package"; }
# (/etc itself is the system's; the test made it.)
left=$(cd "$root" && find . -path ./var -prune -o -path ./etc -o ! -name . -print)
[ -z "$left" ] || fail "left behind after the purge: $left"

# A monitoring record stored in the program folder's archive is the clinic's: a purge keeps it.
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not install the package again"; }
echo record >"$root/opt/pulvo/KVF/PAT00001.kvf"
dpkg --purge pulvo >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not remove the package"; }
left=$(cd "$root" && find . -path ./var -prune -o -path ./etc -o ! -name . -print | sort | tr '\n' ' ')
[ "$left" = "./opt ./opt/pulvo ./opt/pulvo/KVF ./opt/pulvo/KVF/PAT00001.kvf " ] || fail "a purge beside a record left: $left"
echo "package_test: $(basename "$deb") passes lintian, installs and purges cleanly"
