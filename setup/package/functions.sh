# What the package's maintainer scripts share (the build writes it into each of them).
#
# The program folder; the folders below it in which users keep their files, which a clinic may have moved
# to another disk (a link in their place, or a disk mounted there); and the record root keeps in the
# program folder's archive, which versions up to 0.1.0 shipped as a file of the package.
pulvo_folder="${DPKG_ROOT:-}/opt/pulvo"
pulvo_user_folders="KVF EXPORT GDT Templates"
pulvo_record="$pulvo_folder/KVF/sampl.kvf"
pulvo_kept="$pulvo_folder/KVF/.sampl.kvf.pulvo-kept"

pulvo_exists() { [ -e "$1" ] || [ -L "$1" ]; }

# Whether the scripts may change what lies in the folder: a folder of its own, neither a link to one nor
# a mount point (another disk, a read-only mount). What an administrator put in its place stays as it is,
# with everything behind it.
pulvo_own_folder() {
	[ -d "$1" ] && [ ! -L "$1" ] || return 1
	if mountpoint -q "$1" 2>/dev/null; then return 1; fi
	[ "$(stat -c %d "$1")" = "$(stat -c %d "$1/..")" ]
}

# Whether the path is a file or folder of the installed version of the package, which dpkg removes or
# replaces next.
pulvo_owned() {
	dpkg-query -L pulvo 2>/dev/null | grep -qxF -- "${1#"${DPKG_ROOT:-}"}"
}

# Whether the two names are one file (the names themselves, links not followed).
pulvo_same_file() {
	[ "$(stat -c %d:%i -- "$1" 2>/dev/null)" = "$(stat -c %d:%i -- "$2" 2>/dev/null || echo none)" ]
}

# dpkg, removing a folder an earlier version had, removes a link in its place too (and the version's
# files through it). While dpkg works, such a link has a second name in the program folder; afterwards it
# is put back.
pulvo_set_links_aside() {
	for name in $pulvo_user_folders; do
		link="$pulvo_folder/$name"
		aside="$pulvo_folder/.$name.pulvo-link"
		[ -L "$link" ] && pulvo_owned "$link" || continue
		problem=
		if ! pulvo_exists "$aside" && problem=$(mv -T -- "$link" "$aside" 2>&1); then continue; fi
		echo "pulvo: the link $link cannot be set aside while dpkg works (${problem:-$aside exists})" >&2
	done
}

pulvo_put_links_back() {
	for name in $pulvo_user_folders; do
		link="$pulvo_folder/$name"
		aside="$pulvo_folder/.$name.pulvo-link"
		[ -L "$aside" ] || continue
		# An empty folder the package made meanwhile in its place gives way to it.
		if [ -d "$link" ] && [ ! -L "$link" ]; then rmdir -- "$link" 2>/dev/null || true; fi
		if ! pulvo_exists "$link" && mv -T -- "$aside" "$link"; then continue; fi
		echo "pulvo: the link $link to $(readlink -- "$aside") cannot be put back: it is kept as $aside" >&2
	done
}

# The record, while another version's file of that name is removed with that version or unpacked in
# its place: a second name keeps it (a hard link; the record renamed where the disk has no hard links),
# and afterwards it is where it was, as it was. Where neither name can be made (a read-only disk), the
# scripts say so and leave the record alone.
pulvo_keep_record_aside() {
	pulvo_exists "$pulvo_record" || return 0
	if pulvo_exists "$pulvo_kept"; then
		pulvo_same_file "$pulvo_record" "$pulvo_kept" && return 0
		echo "pulvo: $pulvo_record is not kept aside: $pulvo_kept is there already" >&2
		return 0
	fi
	problem=$(ln -P -- "$pulvo_record" "$pulvo_kept" 2>&1) && return 0
	problem=$(mv -T -- "$pulvo_record" "$pulvo_kept" 2>&1) && return 0
	echo "pulvo: $pulvo_record cannot be kept aside (${problem#*: }); it is left as it is" >&2
}

pulvo_restore_record() {
	pulvo_exists "$pulvo_kept" || return 0
	if pulvo_same_file "$pulvo_record" "$pulvo_kept"; then
		rm -f -- "$pulvo_kept"
		return 0
	fi
	# Removed with the other version's file, or that file unpacked over it: the record goes back.
	mv -fT -- "$pulvo_kept" "$pulvo_record" 2>/dev/null && return 0
	echo "pulvo: $pulvo_record cannot be put back: the record is kept as $pulvo_kept" >&2
}
