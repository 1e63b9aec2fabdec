#!/bin/sh
# Runs inside a fresh Debian root that never built anything (package_root_test.sh makes it), as root, with
# the package and the probe in /tmp: installs the package with apt, tries the features its dependencies
# bring, starts every program the package installs by its name as root (opening Pulvowin's archive) and
# then as an ordinary user under a virtual display and looks for a message box, checks that a reinstall
# keeps a record root edited, and purges the package again, which leaves only that record.
set -eu
export DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8
fail() { echo "package_root_check: $*" >&2; exit 1; }

# As apt does on an installed system, with the recommended packages (the bootstrap turns them off).
apt-get install -y -q -o APT::Install-Recommends=true /tmp/pulvo.deb >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; fail "apt cannot install the package"; }
for package in gstreamer1.0-plugins-good qt6-image-formats-plugins fonts-liberation2 libhidapi-hidraw0 libbluetooth3 \
               libftdi1-2; do
  dpkg -s "$package" >/dev/null 2>&1 || fail "installing the package did not bring $package"
done

# The features those packages bring, as the programs use them.
/tmp/package_probe sound /opt/pulvo/pulvo_sound.so /tmp || fail "a voice note does not play"
/tmp/package_probe tiff /tmp/report.tif || fail "no TIFF writer for the report export"
/tmp/package_probe libraries libhidapi-hidraw.so.0 libbluetooth.so.3 libftdi1.so.2 ||
  fail "a library of the HID, Bluetooth or FTDI interface is missing"
for family in "Liberation Sans" "Liberation Serif" "Liberation Mono"; do
  fc-list : family | grep -qx "$family" || fail "the report font $family is missing"
done

# Every program of the package, started by its name as root (who may write the machine's settings and
# the program folder) and then by an ordinary user (who may not): its main window comes up with no
# message box before or beside it. Root also opens Pulvowin's archive (F3), which writes its index.
useradd -m -s /bin/sh clinician
cat >/tmp/window_check.sh <<'IN'
#!/bin/sh
# <program> <title of its main window, a pattern> [<key> <title of the window the key opens> [<file the
# window writes>]]: 0 when the main window shows (and the key opens its window) and no message box does.
"$1" >"$HOME/program.log" 2>&1 &
pid=$!
found=0
if timeout 60 xdotool search --sync --onlyvisible --name "$2" >/dev/null 2>&1; then
  found=1
  if [ -n "${3:-}" ]; then
    window=$(xdotool search --onlyvisible --name "$2" | head -n 1)
    xdotool windowfocus --sync "$window" key "$3" >/dev/null 2>&1
    timeout 60 xdotool search --sync --onlyvisible --name "$4" >/dev/null 2>&1 || found=0
    # The window shows before it reads the archive: the program is ended only once what it writes is there.
    if [ -n "${5:-}" ]; then
      waited=0
      while [ ! -e "$5" ] && [ "$waited" -lt 600 ]; do sleep 0.1; waited=$((waited + 1)); done
    fi
  fi
fi
shown=$(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null || true)
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
boxes=$(printf '%s\n' "$shown" | grep -E '^(Error|Warning|Information|Confirmation)$' || true)
if [ "$found" = 1 ] && [ -z "$boxes" ]; then exit 0; fi
echo "$1: windows shown: $(printf '%s' "$shown" | tr '\n' '|')" >&2
cat "$HOME/program.log" >&2
exit 1
IN
# The title of each program's main window.
title() {
  case "$1" in
  pulvowin) echo Pulvowin ;; pulvoview) echo Pulvoview ;; pulvocompare) echo PulvoCompare ;;
  pulvoquality) echo PulvoQual ;; arvelo) echo Arvelo ;; pulvoarc) echo PulvoArc ;; arvgenerator) echo generator ;;
  esac
}
programs=
for file in /opt/pulvo/*; do
  [ -f "$file" ] && [ -x "$file" ] || continue
  case "$file" in *.so) continue ;; esac
  program=$(basename "$file")
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program of the package does not start by its name"
  [ -n "$(title "$program")" ] || fail "the check does not know the main window of $program"
  programs="$programs $program"
done
[ "$(echo $programs | wc -w)" -ge 7 ] || fail "the package holds only these programs:$programs"
for who in root clinician; do
  for program in $programs; do
    home=$(getent passwd "$who" | cut -d: -f6)
    keys=
    [ "$who:$program" = root:pulvowin ] && keys="F3 ^Archive /opt/pulvo/index6.kvx"
    runuser -u "$who" -- env -i HOME="$home" USER="$who" LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin \
      xvfb-run -a -s "-screen 0 1280x1024x24" sh /tmp/window_check.sh "$program" "$(title "$program")" $keys ||
      fail "$program started by $who shows a message box or no main window"
  done
  if [ "$who" = root ]; then
    # Root's runs wrote the machine's settings and, in his archive (the program folder's), copies of the
    # samples: no file of the package lies there. He writes a note into the sample; a reinstall keeps it.
    [ -d /etc/pulvo ] || fail "root's start wrote no machine settings (the check would not show the user's case)"
    [ -f /opt/pulvo/index6.kvx ] || fail "root's archive window wrote no index (the purge would not be tried on it)"
    cmp /opt/pulvo/SAMPLES/sampl.kvf /opt/pulvo/KVF/sampl.kvf || fail "root's archive does not start with the samples"
    if dpkg -L pulvo | grep -E '^/opt/pulvo/(KVF|EXPORT)/'; then fail "the package has files in the archive"; fi
    printf 'the doctor'"'"'s note' >>/opt/pulvo/KVF/sampl.kvf
    cp /opt/pulvo/KVF/sampl.kvf /tmp/edited.kvf
    apt-get install -y -q --reinstall /tmp/pulvo.deb >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; fail "apt cannot reinstall the package"; }
    cmp /tmp/edited.kvf /opt/pulvo/KVF/sampl.kvf || fail "a reinstall changed the record root edited"
  fi
done

# A new user finds the sample records in his own archive, and not root's records.
cmp /opt/pulvo/SAMPLES/sampl.kvf /home/clinician/.local/share/pulvo/KVF/sampl.kvf ||
  fail "the ordinary user's archive does not start with the samples"

# Every menu entry carries its Russian name.
for entry in /usr/share/applications/pulvo/*.desktop; do
  grep -q '^Name\[ru\]=.' "$entry" || fail "$entry has no Russian name"
done

# Purge: nothing of the package or of what its programs made stays, but the record root edited, which
# the purge names.
apt-get purge -y -q pulvo >/tmp/purge.log 2>&1 || { cat /tmp/purge.log; fail "the package cannot be purged"; }
left=$(find /opt/pulvo | sort | tr '\n' ' ')
[ "$left" = "/opt/pulvo /opt/pulvo/KVF /opt/pulvo/KVF/sampl.kvf " ] || fail "the purge left in /opt/pulvo: $left"
cmp /tmp/edited.kvf /opt/pulvo/KVF/sampl.kvf || fail "the purge changed the record root edited"
grep -q 'KVF/sampl.kvf' /tmp/purge.log || { cat /tmp/purge.log; fail "the purge does not name the record it kept"; }
for left in /etc/pulvo /usr/share/applications/pulvo /lib/udev/rules.d/70-pulvo-monitors.rules \
            /etc/xdg/menus/applications-merged/pulvo.menu /usr/share/desktop-directories/pulvo.directory; do
  [ ! -e "$left" ] || fail "$left is left after the purge: $(find "$left" | head -20 | tr '\n' ' ')"
done
echo "package_root_check: installs with apt, its features work, every program starts by its name without a box, a reinstall keeps a record, purges clean"
