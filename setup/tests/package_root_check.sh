#!/bin/sh
# Runs inside a fresh Debian root that never built anything (package_root_test.sh makes it), as root, with
# the package and the probe in /tmp: installs the package with apt, tries the features its dependencies
# bring, starts every program as root and then as an ordinary user under a virtual display and looks
# for a message box, and purges the package again.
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

# Every program of the package, started by its link as root (who may write the machine's settings) and
# then by an ordinary user (who may not): its main window comes up with no message box before or beside it.
useradd -m -s /bin/sh clinician
cat >/tmp/window_check.sh <<'IN'
#!/bin/sh
# <program> <title of its main window, a pattern>: 0 when the main window shows and no message box does.
"$1" >"$HOME/program.log" 2>&1 &
pid=$!
found=0
timeout 60 xdotool search --sync --onlyvisible --name "$2" >/dev/null 2>&1 && found=1
shown=$(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null || true)
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
boxes=$(printf '%s\n' "$shown" | grep -E '^(Error|Warning|Information|Confirmation)$' || true)
if [ "$found" = 1 ] && [ -z "$boxes" ]; then exit 0; fi
echo "$1: windows shown: $(printf '%s' "$shown" | tr '\n' '|')" >&2
cat "$HOME/program.log" >&2
exit 1
IN
programs="pulvowin:Pulvowin pulvoview:Pulvoview pulvocompare:PulvoCompare pulvoquality:PulvoQual arvelo:Arvelo \
pulvoarc:PulvoArc arvgenerator:generator"
for who in root clinician; do
  for entry in $programs; do
    program=${entry%%:*}
    title=${entry#*:}
    [ -x "/usr/bin/$program" ] || continue
    home=$(getent passwd "$who" | cut -d: -f6)
    runuser -u "$who" -- env -i HOME="$home" USER="$who" LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin \
      xvfb-run -a -s "-screen 0 1280x1024x24" sh /tmp/window_check.sh "/usr/bin/$program" "$title" ||
      fail "$program started by $who shows a message box or no main window"
  done
done
[ -d /etc/pulvo ] || fail "root's start wrote no machine settings (the check would not show the user's case)"

# A new user finds the sample records in his own archive.
ls /home/clinician/.local/share/pulvo/KVF/*.kvf >/dev/null 2>&1 || fail "the ordinary user's archive has no samples"

# Purge: nothing of the package or of what its programs made in its folders stays.
apt-get purge -y -q pulvo >/tmp/purge.log 2>&1 || { cat /tmp/purge.log; fail "the package cannot be purged"; }
for left in /opt/pulvo /etc/pulvo /usr/share/applications/pulvo /lib/udev/rules.d/70-pulvo-monitors.rules; do
  [ ! -e "$left" ] || fail "$left is left after the purge: $(find "$left" | head -20 | tr '\n' ' ')"
done
echo "package_root_check: installs with apt, its features work, every program starts without a box, purges clean"
