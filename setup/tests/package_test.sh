#!/bin/sh
# The Debian package: CPack builds it from the build folder; lintian finds no error in it; dpkg installs it
# into a scratch root and purges it again, leaving nothing behind, the files the programs make in the
# package's folders among them, and keeping the records users stored. No file of the package lies in an
# archive folder, and a reinstall or an upgrade keeps a record a doctor edited byte for byte. Every
# program starts by its name and has a manual page; the menu entries carry their Russian names. Runs as
# root or as an ordinary user.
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
            ./opt/pulvo/Pulvo_UG_En.pdf ./opt/pulvo/Pulvo_UG_Ru.pdf ./opt/pulvo/SAMPLES/sampl.kvf ./opt/pulvo/PDiary.txt \
            ./opt/pulvo/DICOM/dcm_shema.xml ./opt/pulvo/pulvo_sound.so ./opt/pulvo/pulvo_office.so \
            ./usr/share/applications/pulvo/pulvowin.desktop ./usr/share/mime/packages/pulvo-kvf.xml \
            ./lib/udev/rules.d/70-pulvo-monitors.rules "./usr/bin/pulvowin -> /opt/pulvo/pulvowin" \
            ./usr/share/doc/pulvo/copyright ./usr/share/doc/pulvo/changelog.gz \
            ./etc/xdg/menus/applications-merged/pulvo.menu ./usr/share/desktop-directories/pulvo.directory; do
  grep -qF " $path" "$work/contents" || fail "the package lacks $path"
done
# Records are never the package's: it has no file in an archive folder (which a reinstall would put back
# over a record a doctor edited and a removal would delete).
if grep -E ' \./opt/pulvo/(KVF|EXPORT)/.' "$work/contents"; then fail "the package has files in an archive folder"; fi
# The menu file in /etc is a configuration file.
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/xdg/menus/applications-merged/pulvo.menu ||
  fail "the menu file is not one of the package's configuration files"
for path in pulvouninst ./setup/ sampl_en.kvf install.log; do
  if grep -qF "$path" "$work/contents"; then fail "the package holds $path, which belongs to Setup's installation"; fi
done
# What the programs need at run time beside the libraries they link.
depends=$(dpkg-deb --field "$deb" Depends)
recommends=$(dpkg-deb --field "$deb" Recommends)
for package in gstreamer1.0-plugins-good qt6-image-formats-plugins fonts-liberation2; do
  echo "$depends" | grep -qw "$package" || fail "Depends lacks $package: $depends"
done
for package in libhidapi-hidraw0 libbluetooth3 libftdi1-2 pdf-viewer; do
  echo "$depends, $recommends" | grep -qw "$package" || fail "neither Depends nor Recommends names $package"
done

# Lintian finds no error (warnings and notes are allowed, but for those a Debian maintainer mends).
if command -v lintian >/dev/null; then
  lintian --fail-on error --allow-root --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian finds errors"; }
  if grep -E 'no-manual-page|appstream-metadata-missing-modalias-provide|file-in-etc-not-marked-as-conffile' \
      "$work/lintian.log"; then
    fail "lintian misses manual pages, a note on the udev rule or a configuration file"
  fi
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
# Every program of the package starts by its name and has a manual page.
programs=0
for file in "$root"/opt/pulvo/*; do
  [ -f "$file" ] && [ -x "$file" ] || continue
  case "$file" in *.so) continue ;; esac
  program=$(basename "$file")
  programs=$((programs + 1))
  [ "$(readlink "$root/usr/bin/$program")" = "/opt/pulvo/$program" ] || fail "$program does not start by its name"
  [ -f "$root/usr/share/man/man1/$program.1.gz" ] || fail "$program has no manual page"
done
[ "$programs" -ge 7 ] || fail "the package holds only $programs programs"
# The menu entries, each with its Russian name, shown as one group "Pulvo".
for entry in "$root"/usr/share/applications/pulvo/*.desktop; do
  desktop-file-validate "$entry" || fail "$entry is no valid desktop entry"
  grep -q '^Name\[ru\]=.' "$entry" || fail "$entry has no Russian name"
  grep -qF "<Filename>pulvo-$(basename "$entry")</Filename>" "$root/etc/xdg/menus/applications-merged/pulvo.menu" ||
    fail "the menu group does not show $entry"
done
grep -qx 'Name\[ru\]=Просмотр KVF-файлов' "$root/usr/share/applications/pulvo/pulvoview.desktop" ||
  fail "the viewer's entry lacks its Russian name"
grep -qx 'Name\[ru\]=Сравнение исследований СМАД' "$root/usr/share/applications/pulvo/pulvocompare.desktop" ||
  fail "the comparison's entry lacks its Russian name"
grep -q 'Exec="/opt/pulvo/pulvowin"' "$root/usr/share/applications/pulvo/pulvowin.desktop" || fail "the entry starts no /opt/pulvo program"
dpkg --status pulvo | grep -q '^Status: install ok installed' || fail "dpkg does not know it installed"

# Root's first start makes his archive with a copy of the samples (as ProgramFolderBeside does); he writes a
# note into the record. A reinstall keeps it as he left it.
first_use() {
  mkdir -p "$root/opt/pulvo/KVF"
  cp "$root/opt/pulvo/SAMPLES/sampl.kvf" "$root/opt/pulvo/KVF/sampl.kvf"
}
first_use
printf 'the doctor'"'"'s note' >>"$root/opt/pulvo/KVF/sampl.kvf"
cp "$root/opt/pulvo/KVF/sampl.kvf" "$work/edited.kvf"
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not install the package again"; }
cmp "$work/edited.kvf" "$root/opt/pulvo/KVF/sampl.kvf" || fail "a reinstall changed the record root edited"
rm "$root/opt/pulvo/KVF/sampl.kvf"

# What root's runs of the programs leave in the package's folders: the machine's settings, the settings
# file, Arvelo's work exam, the work folders, the archive's index (in the program folder) and bookkeeping,
# and the unchanged copy of the sample. A purge removes them all and says nothing of keeping anything.
first_use
mkdir -p "$root/etc/pulvo" "$root/opt/pulvo/TEMP/BPConnect" "$root/opt/pulvo/EXPORT" "$root/opt/pulvo/GDT"
for made in etc/pulvo/keystore.reg etc/pulvo/keystore.reg.lock opt/pulvo/pulvo.ini opt/pulvo/.pulvo.ini.Ab12Cd \
            opt/pulvo/index6.kvx opt/pulvo/TMP_ARVO.kvf opt/pulvo/TMP_ARVO.arv opt/pulvo/TEMP/report.pdf \
            opt/pulvo/TEMP/BPConnect/bpconntmp.kvf opt/pulvo/KVF/index6.kvx opt/pulvo/KVF/newfiles.log \
            opt/pulvo/EXPORT/newfiles.log; do
  echo made >"$root/$made"
done
dpkg --purge pulvo >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not remove the package"; }
# (/etc itself is the system's; the test made it.)
left=$(cd "$root" && find . -path ./var -prune -o -path ./etc -o ! -name . -print)
[ -z "$left" ] || fail "left behind after the purge: $left"
if grep -F 'is kept' "$work/dpkg.log"; then fail "a purge that kept nothing says it kept something"; fi

# Monitoring records stored in the program folder's archive are the clinic's: a purge keeps them, an
# edited sample among them, and names them.
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not install the package again"; }
first_use
printf 'the doctor'"'"'s note' >>"$root/opt/pulvo/KVF/sampl.kvf"
echo record >"$root/opt/pulvo/KVF/PAT00001.kvf"
echo made >"$root/opt/pulvo/index6.kvx"
dpkg --purge pulvo >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not remove the package"; }
left=$(cd "$root" && find . -path ./var -prune -o -path ./etc -o ! -name . -print | sort | tr '\n' ' ')
[ "$left" = "./opt ./opt/pulvo ./opt/pulvo/KVF ./opt/pulvo/KVF/PAT00001.kvf ./opt/pulvo/KVF/sampl.kvf " ] ||
  fail "a purge beside records left: $left"
grep -F 'KVF/PAT00001.kvf KVF/sampl.kvf' "$work/dpkg.log" >/dev/null || { cat "$work/dpkg.log"; fail "the purge does not name the records it kept"; }
cmp "$work/edited.kvf" "$root/opt/pulvo/KVF/sampl.kvf" || fail "the purge changed the record root edited"
rm -r "$root/opt"

# An upgrade from a version that shipped the sample record in the archive folder keeps the record root
# edited there, though the old version's file goes.
mkdir -p "$work/old/DEBIAN" "$work/old/opt/pulvo/KVF"
echo 'PULVODATA the old version'"'"'s sample' >"$work/old/opt/pulvo/KVF/sampl.kvf"
printf 'Package: pulvo\nVersion: 0.0.1\nArchitecture: amd64\nMaintainer: Test <test@pulvo.invalid>\nDescription: old\n' \
  >"$work/old/DEBIAN/control"
dpkg-deb --root-owner-group --build "$work/old" "$work/old.deb" >/dev/null || fail "the old package cannot be built"
dpkg -i "$work/old.deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not install the old package"; }
cp "$work/edited.kvf" "$root/opt/pulvo/KVF/sampl.kvf"
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not upgrade the old package"; }
cmp "$work/edited.kvf" "$root/opt/pulvo/KVF/sampl.kvf" || fail "the upgrade lost the record root edited"
[ -z "$(find "$root/opt/pulvo/KVF" -name '.*')" ] || fail "the upgrade left a work file in the archive"
dpkg --purge pulvo >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not remove the package"; }
echo "package_test: $(basename "$deb") passes lintian, installs and purges cleanly"
