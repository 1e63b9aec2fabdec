#!/bin/sh
# The Debian package: CPack builds it from the build folder; lintian finds no error in it; dpkg installs it
# into a scratch root and purges it again, leaving nothing behind, the files the programs make in the
# package's folders among them, and keeping the records users stored. No file of the package lies in an
# archive folder, and a reinstall, an upgrade or a downgrade keeps a record a doctor edited byte for byte,
# also in a read-only archive folder. Every program starts by its name and has a manual page; the menu
# entries carry their Russian names, and the read-me's entry opens the read-me of the language it is shown
# in. Each build has a version of its own, the one of its changelog's entry. Links and disks a clinic put
# in place of the users' folders survive an upgrade, a reinstall and the purge with everything behind
# them. The package is not installed over Setup's installation for every user, nor Setup's over the
# package. Runs as root or as an ordinary user (who mounts with sudo where he may).
#   package_test.sh <build folder> <setup_probe>
set -eu
build=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# Root's mounts below stay in a mount namespace of the test's own, gone with it whatever ends it.
if [ "$(id -u)" = 0 ] && [ -z "${PULVO_PACKAGE_TEST_NAMESPACE:-}" ] && unshare --mount --propagation private true 2>/dev/null; then
  PULVO_PACKAGE_TEST_NAMESPACE=1 exec unshare --mount --propagation private sh "$0" "$@"
fi
# dpkg looks for ldconfig and start-stop-daemon on the search path, which for a user lacks /usr/sbin.
PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin
work=$(mktemp -d)
mounts=
cleanup() {
  for mounted in $mounts; do as_root umount "$mounted" 2>/dev/null || true; done
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package_test: $*" >&2; exit 1; }
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo -n "$@"; fi; }
may_mount() { [ "$(id -u)" = 0 ] || sudo -n true 2>/dev/null; }
# Mounts the folder over itself (read-only with "ro"), as a disk mounted there would be.
mount_over() {
  as_root mount --bind "$1" "$1" || fail "cannot mount over $1"
  mounts="$1 $mounts"
  if [ "${2:-}" = ro ]; then as_root mount -o remount,bind,ro "$1" || fail "cannot make $1 read-only"; fi
}
unmount() {
  as_root umount "$1" || fail "cannot unmount $1"
  mounts=$(echo "$mounts" | sed "s|$1 ||")
}
# What a folder holds, files with their contents and links with their targets (links not followed).
contents() { (cd "$1" && find . -mindepth 1 \( -type l -printf '%p -> %l\n' -o -type f -printf '%p ' -exec sha256sum {} \; -o -printf '%p\n' \) | sort); }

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

# Each build has a version of its own: that of its changelog's entry, above the versions up to 0.1.0 that
# every build had, and naming the commit built (the number of commits up to it, and its name).
version=$(dpkg-deb --field "$deb" Version)
entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/pulvo/changelog.gz | gzip -dc | head -n 1)
[ "$entry" = "pulvo ($version) stable; urgency=medium" ] || fail "the changelog's entry \"$entry\" is not of version $version"
dpkg --compare-versions "$version" gt 0.1.0 || fail "version $version is not above the versions every build had"
if git -C "$source_dir" rev-parse HEAD >/dev/null 2>&1; then
  commit=$(echo "$version" | sed -n 's/^.*+git[0-9]*\.g\([0-9a-f]*\)$/\1/p')
  commits=$(git -C "$source_dir" rev-list --count "$commit" 2>/dev/null) || fail "version $version names no commit of the project"
  [ "$version" = "${version%%+git*}+git$commits.g$commit" ] || fail "version $version does not count the $commits commits up to $commit"
fi
# A later commit gives a higher version (the build's script on a history of its own).
history=$work/history
git init -q "$history"
versions=
for change in first second; do
  echo "$change" >"$history/file"
  git -C "$history" add file
  git -C "$history" -c user.name=Test -c user.email=test@pulvo.invalid commit -q -m "$change"
  cmake -DSOURCE_DIR="$history" -DBASE_VERSION=0.1.0 "-DMAINTAINER=Test <test@pulvo.invalid>" \
    -DCHANGELOG="$source_dir/setup/package/changelog" -DOUTPUT="$work/changelog.$change" \
    -P "$source_dir/setup/package/package_version.cmake" || fail "the version script fails"
  versions="$versions $(sed -n '1s/^pulvo (\(.*\)) .*/\1/p' "$work/changelog.$change")"
done
set -- $versions
dpkg --compare-versions "$2" gt "$1" || fail "the second commit's version $2 is not above the first's $1"

new_root() {
  mkdir -p "$1/var/lib/dpkg/info" "$1/var/lib/dpkg/updates" "$1/var/lib/dpkg/triggers"
  touch "$1/var/lib/dpkg/status" "$1/var/lib/dpkg/available"
}
root=$work/root
new_root "$root"
# The scratch root has none of the package's libraries: their packages are not asked for. Its maintainer
# scripts run outside it, on its folder (DPKG_ROOT). Nothing may ask a question (no terminal).
dpkg() { command dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --force-script-chrootless "$@" </dev/null; }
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
# The read-me's entry opens the read-me of the language the desktop shows its name in, as GIO's launcher
# starts it (a stand-in for xdg-open tells what it was asked to open; the entry's working folder is one
# that exists outside the root).
readme=$root/usr/share/applications/pulvo/readme.desktop
grep -qx 'Name\[ru\]=Описание программы' "$readme" || fail "the read-me's entry lacks its Russian name"
mkdir -p "$work/opener"
mkfifo "$work/opened"
printf '#!/bin/sh\necho "$@" >"%s"\n' "$work/opened" >"$work/opener/xdg-open"
chmod +x "$work/opener/xdg-open"
sed 's|^Path=.*|Path=/|' "$readme" >"$work/readme.desktop"
for case in "LANG=ru_RU.UTF-8 /opt/pulvo/readme.txt" "LANG=en_US.UTF-8 /opt/pulvo/readme_enu.txt" \
            "LANG=C.UTF-8 /opt/pulvo/readme_enu.txt" "LC_MESSAGES=ru_UA.UTF-8 /opt/pulvo/readme.txt" \
            "LANGUAGE=ru:en /opt/pulvo/readme.txt"; do
  set -- $case
  env -i HOME="$work" PATH="$work/opener:/usr/bin:/bin" "$1" gio launch "$work/readme.desktop" &
  opened=$(timeout 60 head -n 1 "$work/opened") || true
  wait $! || fail "GIO cannot start the read-me's entry ($1)"
  [ "$opened" = "$2" ] || fail "with $1 the read-me's entry opens \"$opened\", not $2"
done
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

run_dpkg() {  # <what it does> <dpkg's arguments>...
  what=$1
  shift
  dpkg "$@" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not $what"; }
}
hidden() { find "$root/opt/pulvo" -name '.*' 2>/dev/null; }

# An earlier version that shipped the sample record in the archive folder and had the archive's, the
# exports' and the templates' folders; and this build as an older version, to go down to.
mkdir -p "$work/old/DEBIAN" "$work/old/opt/pulvo/KVF" "$work/old/opt/pulvo/EXPORT" "$work/old/opt/pulvo/Templates"
echo 'PULVODATA the old version'"'"'s sample' >"$work/old/opt/pulvo/KVF/sampl.kvf"
printf 'Package: pulvo\nVersion: 0.0.1\nArchitecture: amd64\nMaintainer: Test <test@pulvo.invalid>\nDescription: old\n' \
  >"$work/old/DEBIAN/control"
dpkg-deb --root-owner-group --build "$work/old" "$work/old.deb" >/dev/null || fail "the old package cannot be built"
dpkg-deb -R "$deb" "$work/older"
sed -i "s/^Version: .*/Version: $version~older/" "$work/older/DEBIAN/control"
dpkg-deb --root-owner-group --build "$work/older" "$work/older.deb" >/dev/null || fail "the older build cannot be made"

# An upgrade from that version keeps the record root edited there, though the old version's file goes;
# a downgrade to it does not put its sample over the record either.
run_dpkg "install the old package" -i "$work/old.deb"
cp "$work/edited.kvf" "$root/opt/pulvo/KVF/sampl.kvf"
for step in "upgrade the old package:$deb" "go down to the old package:$work/old.deb" "upgrade it again:$deb"; do
  run_dpkg "${step%%:*}" -i "${step#*:}"
  cmp "$work/edited.kvf" "$root/opt/pulvo/KVF/sampl.kvf" || fail "the record root edited did not survive: ${step%%:*}"
  [ -z "$(hidden)" ] || fail "left a work file in the program folder (${step%%:*}): $(hidden)"
done
run_dpkg "remove the package" --purge pulvo
cmp "$work/edited.kvf" "$root/opt/pulvo/KVF/sampl.kvf" || fail "the purge changed the record root edited"

# A clinic moved the archive, the exports and root's templates to another disk, with a link in the place
# of each: an upgrade from a version that had those folders, a reinstall and the purge keep the links and
# everything behind them (the purge deletes no index, log or sample copy there), and the purge names them.
root=$work/links
new_root "$root"
elsewhere=$work/elsewhere
mkdir -p "$elsewhere/KVF" "$elsewhere/EXPORT" "$elsewhere/Templates"
cp "$work/edited.kvf" "$elsewhere/KVF/sampl.kvf"
echo record >"$elsewhere/KVF/PAT00001.kvf"
for made in KVF/index6.kvx KVF/.index6.kvx.Ab12Cd KVF/newfiles.log KVF/KVFAttr.arch EXPORT/newfiles.log; do
  echo made >"$elsewhere/$made"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./opt/pulvo/SAMPLES/sampl.kvf >"$elsewhere/EXPORT/sampl.kvf"
echo report >"$elsewhere/EXPORT/report.pdf"
echo '{\rtf1 template}' >"$elsewhere/Templates/norm.rtf"
before=$(contents "$elsewhere")
run_dpkg "install the old package" -i "$work/old.deb"
for name in KVF EXPORT Templates; do
  rm -r "$root/opt/pulvo/$name"
  ln -s "$elsewhere/$name" "$root/opt/pulvo/$name"
done
links_kept() {
  for name in KVF EXPORT Templates; do
    [ "$(readlink "$root/opt/pulvo/$name")" = "$elsewhere/$name" ] || fail "the link $name is lost: $1"
  done
  [ "$(contents "$elsewhere")" = "$before" ] || fail "what lies behind the links changed: $1"
  [ -z "$(hidden)" ] || fail "left a work file in the program folder ($1): $(hidden)"
}
for step in "upgrade the old package:$deb" "install the package again:$deb"; do
  run_dpkg "${step%%:*} beside links" -i "${step#*:}"
  links_kept "${step%%:*}"
done
run_dpkg "remove the package beside links" --purge pulvo
links_kept "purge"
for name in KVF EXPORT Templates; do
  grep -qF "$name -> $elsewhere/$name" "$work/dpkg.log" || { cat "$work/dpkg.log"; fail "the purge does not name the link $name"; }
done

# The same with a disk mounted in the archive's place (where the test may mount).
if may_mount; then
  root=$work/mounted
  new_root "$root"
  run_dpkg "install the package" -i "$deb"
  first_use
  printf 'the doctor'"'"'s note' >>"$root/opt/pulvo/KVF/sampl.kvf"
  for made in KVF/index6.kvx KVF/newfiles.log KVF/KVFAttr.arch; do echo made >"$root/opt/pulvo/$made"; done
  mount_over "$root/opt/pulvo/KVF"
  before=$(contents "$root/opt/pulvo/KVF")
  run_dpkg "remove the package beside a mounted archive" --purge pulvo
  [ "$(contents "$root/opt/pulvo/KVF")" = "$before" ] || fail "the purge changed the archive on its disk"
  grep -F 'is kept: ' "$work/dpkg.log" | grep -qF 'KVF/sampl.kvf KVF/KVFAttr.arch' ||
    { cat "$work/dpkg.log"; fail "the purge does not name the record first"; }
  grep -qF 'KVF (a disk mounted there)' "$work/dpkg.log" || { cat "$work/dpkg.log"; fail "the purge does not name the mount"; }
  unmount "$root/opt/pulvo/KVF"
else
  echo "package_test: the purge beside a mounted archive is not tried: mounting needs root or sudo"
fi

# A read-only archive folder (a read-only mount, or a disk that takes no second name such as FAT) fails no
# reinstall, downgrade or upgrade, and the record there stays as root edited it. Where that version's file
# would go with its upgrade and no second name can be made, the script says so.
read_only() {
  if may_mount; then mount_over "$1" ro; else chmod a-w "$1"; fi
}
writable() {
  if may_mount; then unmount "$1"; else chmod u+w "$1"; fi
}
root=$work/read-only
new_root "$root"
run_dpkg "install the package" -i "$deb"
first_use
printf 'the doctor'"'"'s note' >>"$root/opt/pulvo/KVF/sampl.kvf"
read_only "$root/opt/pulvo/KVF"
for step in "install the package again:$deb" "go down to an older build:$work/older.deb" "upgrade it again:$deb"; do
  run_dpkg "${step%%:*} beside a read-only archive" -i "${step#*:}"
  cmp "$work/edited.kvf" "$root/opt/pulvo/KVF/sampl.kvf" || fail "the record root edited did not survive: ${step%%:*}"
done
writable "$root/opt/pulvo/KVF"
root=$work/read-only-old
new_root "$root"
run_dpkg "install the old package" -i "$work/old.deb"
cp "$work/edited.kvf" "$root/opt/pulvo/KVF/sampl.kvf"
read_only "$root/opt/pulvo/KVF"
run_dpkg "upgrade the old package beside a read-only archive" -i "$deb"
grep -qF "$root/opt/pulvo/KVF/sampl.kvf cannot be kept aside" "$work/dpkg.log" ||
  { cat "$work/dpkg.log"; fail "the upgrade does not say it could not keep the record aside"; }
cmp "$work/edited.kvf" "$root/opt/pulvo/KVF/sampl.kvf" || fail "the upgrade beside a read-only archive lost the record"
writable "$root/opt/pulvo/KVF"

# Setup's installation for every user and the package are not made on one machine: the package is not
# installed over Setup's (dpkg asks nothing: the script names the installation and its uninstaller, and
# nothing of either changes, no link dangles), and Setup refuses an installation for every user while
# dpkg knows the package, installed or removed with its configuration file left. Setup runs in the root's
# places, the machine's settings store writable (for every user) or not (for one user).
setup_in() {  # <root> <machine's store> <setup_probe's arguments>...
  in_root=$1
  store=$2
  shift 2
  env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_DIRS="$in_root/usr/local/share" XDG_CONFIG_DIRS="$in_root/etc/xdg" PULVO_MACHINE_CONFIG_DIR="$store" \
    PULVO_UDEV_RULES_DIR="$in_root/etc/udev/rules.d" DPKG_ADMINDIR="$in_root/var/lib/dpkg" QT_QPA_PLATFORM=offscreen \
    "$probe" "$@"
}
root=$work/setup
new_root "$root"
mkdir -p "$work/home"
setup_in "$root" "$root/etc/pulvo" install "$build/medium/setup/" "$root/opt/pulvo/" >"$work/setup.log" 2>&1 ||
  { cat "$work/setup.log"; fail "Setup cannot install for every user into the scratch root"; }
before=$(contents "$root/opt"; contents "$root/usr"; contents "$root/etc")
if dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then cat "$work/dpkg.log"; fail "the package was installed over Setup's installation"; fi
grep -qF "Pulvo is installed for every user by its Setup" "$work/dpkg.log" && grep -qF "$root/opt/pulvo/pulvouninst" "$work/dpkg.log" ||
  { cat "$work/dpkg.log"; fail "the refusal does not name Setup's installation and its uninstaller"; }
if grep -F 'prompt' "$work/dpkg.log"; then fail "dpkg asked a question"; fi
state=$(command dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Status}' pulvo 2>/dev/null || true)
[ -z "$state" ] || [ "$state" = not-installed ] || fail "the refused package is left $state"
[ "$(contents "$root/opt"; contents "$root/usr"; contents "$root/etc")" = "$before" ] || fail "the refused package changed the machine"
[ -z "$(find "$root" -xtype l)" ] || fail "links dangle: $(find "$root" -xtype l)"

root=$work/setup-after
new_root "$root"
run_dpkg "install the package" -i "$deb"
for case in "installed:$work/store:3:(dpkg: installed)" "installed:/dev/null/pulvo:0:" \
            "remove:$work/store:3:(dpkg: config-files)" "purge:$work/store:0:"; do
  IFS=: read -r state store code text <<CASE
$case
CASE
  case "$state" in remove) run_dpkg "remove the package" -r pulvo ;; purge) run_dpkg "purge the package" --purge pulvo ;; esac
  result=0
  setup_in "$root" "$store" start "$build/medium/setup/" >"$work/setup.log" 2>&1 || result=$?
  [ "$result" = "$code" ] || { cat "$work/setup.log"; fail "Setup's start ($case) ends with $result"; }
  [ -z "$text" ] || grep -qF "Debian package \"pulvo\" is on this machine $text" "$work/setup.log" ||
    { cat "$work/setup.log"; fail "Setup's refusal ($case) does not name the package"; }
done
echo "package_test: $(basename "$deb") passes lintian, installs, upgrades, goes down and purges cleanly"
