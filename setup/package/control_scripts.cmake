# Writes the Debian package's maintainer scripts into a folder, each with the functions they share
# (functions.sh) in place of @PULVO_SCRIPT_FUNCTIONS@, postrm also with the names and SHA-256 sums of the
# package's sample records (so that a purge knows an unchanged copy of one from a record a user wrote), and
# the list of the package's configuration files.
#   cmake -DSOURCE=<setup/package> -DOUTPUT=<folder> -DSAMPLES=<name>=<file>[;...] -DCONFFILES=<path>[;...]
#         -P control_scripts.cmake
set(sums "")
foreach(sample IN LISTS SAMPLES)
  string(REGEX REPLACE "=.*$" "" name "${sample}")
  string(REGEX REPLACE "^[^=]*=" "" file "${sample}")
  file(SHA256 "${file}" sum)
  string(APPEND sums "${name} ${sum}\n")
endforeach()
string(STRIP "${sums}" PULVO_SAMPLE_SUMS)
file(READ "${SOURCE}/functions.sh" PULVO_SCRIPT_FUNCTIONS)
string(STRIP "${PULVO_SCRIPT_FUNCTIONS}" PULVO_SCRIPT_FUNCTIONS)
file(MAKE_DIRECTORY "${OUTPUT}")
foreach(script preinst postinst prerm postrm)
  configure_file("${SOURCE}/${script}" "${OUTPUT}/${script}" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
list(JOIN CONFFILES "\n" conffiles)
file(WRITE "${OUTPUT}/conffiles" "${conffiles}\n")
