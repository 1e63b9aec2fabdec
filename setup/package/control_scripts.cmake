# Writes the Debian package's maintainer scripts into a folder: preinst and postinst as they are, postrm
# with the names and SHA-256 sums of the package's sample records (so that a purge knows an unchanged
# copy of one from a record a user wrote), and the list of the package's configuration files.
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
file(MAKE_DIRECTORY "${OUTPUT}")
configure_file("${SOURCE}/postrm" "${OUTPUT}/postrm" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
foreach(script preinst postinst)
  file(COPY "${SOURCE}/${script}" DESTINATION "${OUTPUT}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
list(JOIN CONFFILES "\n" conffiles)
file(WRITE "${OUTPUT}/conffiles" "${conffiles}\n")
