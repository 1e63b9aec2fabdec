# The installation of the suite: one list of what goes into the program folder, from which the build makes
# both Setup's installation medium (build/medium) and the Debian package (make package).
#
# A target of the list that this build does not have (a program not written yet) is passed over, so a
# program joins the installation as soon as it is built. The programs find libsfygox.so and the modules
# beside themselves ($ORIGIN).
#
# Install components:
#   programs     the program folder's programs, library, modules and files   (medium archive, package)
#   uninstaller  PulvoUninst                                                  (medium archive)
#   examples     the standard sample records sampl.kvf and sampl_en.kvf       (medium archive)
#   programdata  catalogues, DICOM folder, user guides, the sample records     (package)
#   desktop      desktop entries and menu, file types, launcher links, manual pages, udev rule (package)
#   medium       Setup with the library beside it, in the medium's setup folder

# Called once every folder is configured (the programs' targets exist then), in the top folder's scope.
function(pulvo_install_set)
  set(PULVO_INSTALL_TARGETS pulvowin pulvoview pulvocompare sfygox pulvoarc pulvouninst pulvoquality
      pulvo_office pulvo_sound arvelo arvgenerator)
  # The libraries and modules among them; the others are the installation's programs.
  set(PULVO_MODULE_TARGETS sfygox pulvo_office pulvo_sound)
  # The programs of Setup's optional component "Arvelo Office".
  set(PULVO_COMPONENT_TARGETS arvelo arvgenerator)
  set(PULVO_PROGRAM_FOLDER opt/pulvo)
  set(data ${PROJECT_SOURCE_DIR}/setup/data)
  set(targets "")
  set(file_list "")
  foreach(target IN LISTS PULVO_INSTALL_TARGETS)
    if(NOT TARGET ${target})
      continue()
    endif()
    list(APPEND targets ${target})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    if(target STREQUAL "pulvouninst")
      set(component uninstaller)
    else()
      set(component programs)
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION ${PULVO_PROGRAM_FOLDER} COMPONENT ${component}
            LIBRARY DESTINATION ${PULVO_PROGRAM_FOLDER} COMPONENT ${component})
    if(NOT target IN_LIST PULVO_COMPONENT_TARGETS)
      list(APPEND file_list "QStringLiteral(\"$<TARGET_FILE_NAME:${target}>\")")
    endif()
  endforeach()
  # The files the programs open from their own folder come with them (the diary texts among them).
  set(program_files ${data}/readme.txt ${data}/readme_enu.txt ${data}/pulvo.svg ${PROJECT_SOURCE_DIR}/pulvowin/PDiary.txt)
  foreach(path IN LISTS program_files)
    get_filename_component(file ${path} NAME)
    install(FILES ${path} DESTINATION ${PULVO_PROGRAM_FOLDER} COMPONENT programs)
    list(APPEND file_list "QStringLiteral(\"${file}\")")
  endforeach()
  # The installation's programs by the names of their files, built or not: what Setup and the uninstaller
  # look for among the running programs of an installation.
  set(program_names ${PULVO_INSTALL_TARGETS})
  list(REMOVE_ITEM program_names ${PULVO_MODULE_TARGETS})
  list(TRANSFORM program_names REPLACE "^(.+)$" "\"\\1\"")
  list(JOIN program_names ", " program_names)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/setup/installation_programs.h CONTENT
"// The programs of the installation (cmake/PulvoInstallSet.cmake) by the names of their files. Written by the build.
#pragma once

namespace pulvo {

inline constexpr const char* kInstallationPrograms[] = {${program_names}};

}  // namespace pulvo
")
  list(JOIN file_list ", " PULVO_SETUP_FILE_LIST)
  file(READ ${PROJECT_SOURCE_DIR}/setup/setup_files.h.in header)
  string(REPLACE "@PULVO_SETUP_FILE_LIST@" "${PULVO_SETUP_FILE_LIST}" header "${header}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/setup/setup_files.h CONTENT "${header}")

  # The standard sample records: the Russian one (a patient named in Cyrillic letters) and the English one.
  install(FILES ${PULVO_SAMPLE_DIR}/NPK00003.kvf DESTINATION ${PULVO_PROGRAM_FOLDER} RENAME sampl.kvf COMPONENT examples)
  install(FILES ${PULVO_SAMPLE_DIR}/DIP00001.kvf DESTINATION ${PULVO_PROGRAM_FOLDER} RENAME sampl_en.kvf COMPONENT examples)

  # The package's program folder holds what Setup copies from the medium.
  set(bin ${CMAKE_BINARY_DIR}/bin)
  install(DIRECTORY ${bin}/LOCALE ${bin}/DICOM DESTINATION ${PULVO_PROGRAM_FOLDER} COMPONENT programdata)
  install(FILES ${bin}/Pulvo_UG_En.pdf ${bin}/Pulvo_UG_Ru.pdf DESTINATION ${PULVO_PROGRAM_FOLDER} COMPONENT programdata)
  # Records are never files of the package, which an upgrade would put back over a record a doctor
  # edited and a removal would delete: the sample records have a folder of their own, from which the
  # programs copy them into an archive at its first use (ProgramFolderBeside).
  set(package_samples "sampl.kvf=${PULVO_SAMPLE_DIR}/DIP00001.kvf")
  foreach(sample IN LISTS package_samples)
    string(REGEX MATCH "^[^=]*" name "${sample}")
    string(REGEX REPLACE "^[^=]*=" "" file "${sample}")
    install(FILES ${file} DESTINATION ${PULVO_PROGRAM_FOLDER}/SAMPLES RENAME ${name} COMPONENT programdata)
  endforeach()
  # The folder of root's conclusion templates is the users' like the archive (a clinic may put a link to a
  # shared one in its place, which dpkg would take with a folder of the package): postinst makes it.
  install(FILES ${PULVO_ADAPTER_RULE} DESTINATION lib/udev/rules.d COMPONENT desktop)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/package-root/ DESTINATION . USE_SOURCE_PERMISSIONS COMPONENT desktop)

  install(TARGETS setup sfygox RUNTIME DESTINATION setup COMPONENT medium LIBRARY DESTINATION setup COMPONENT medium)
  set_target_properties(setup PROPERTIES INSTALL_RPATH "$ORIGIN")

  # The package's desktop entries, file types and launcher links, written by the installation's own code.
  set(present "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target STREQUAL "pulvouninst")
      list(APPEND present ${target})
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/package-root.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/package-root
    COMMAND package_files ${CMAKE_BINARY_DIR}/package-root /${PULVO_PROGRAM_FOLDER}/ ${data}/pulvo.svg ${bin}/LOCALE
            ${present}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/package-root.stamp
    DEPENDS package_files ${data}/pulvo.svg ${PROJECT_SOURCE_DIR}/locale/ru.po
    COMMENT "Writing the package's desktop entries, menu and file types"
    VERBATIM)
  add_custom_target(pulvo_package_root ALL DEPENDS ${CMAKE_BINARY_DIR}/package-root.stamp)
  # The entries carry the names of every catalogue's language.
  add_dependencies(pulvo_package_root pulvo_catalogues)

  # The installation medium: Setup's folder with the program archive, the catalogues and the DICOM folder,
  # and beside it the user guides, the additional samples, the templates and the adapters' access rule.
  set(medium ${CMAKE_BINARY_DIR}/medium)
  set(depends ${targets} setup pulvo_catalogues pulvo_user_guides samples)
  set(files "")
  foreach(target IN LISTS targets ITEMS setup)
    list(APPEND files $<TARGET_FILE:${target}>)
  endforeach()
  add_custom_command(
    OUTPUT ${medium}/setup/kvinstw.kvz
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DMEDIUM=${medium} -DSAMPLE_DIR=${PULVO_SAMPLE_DIR}
            -DDATA_DIR=${data} -DPROGRAM_FOLDER=${PULVO_PROGRAM_FOLDER} -DADAPTER_RULE=${PULVO_ADAPTER_RULE}
            -P ${PROJECT_SOURCE_DIR}/setup/make_medium.cmake
    DEPENDS ${depends} ${files} ${PROJECT_SOURCE_DIR}/setup/make_medium.cmake ${CMAKE_BINARY_DIR}/cmake_install.cmake
            ${PULVO_ADAPTER_RULE}
            ${data}/readme.txt ${data}/readme_enu.txt ${data}/pulvo.svg ${bin}/Pulvo_UG_En.pdf ${bin}/Pulvo_UG_Ru.pdf
    COMMENT "Making the installation medium"
    VERBATIM)
  add_custom_target(pulvo_medium ALL DEPENDS ${medium}/setup/kvinstw.kvz)

  # The package's documents: the copyright file, the changelog (compressed as Debian wants it, without a
  # time stamp) and the notes for lintian on the program folder. Each build carries a version of its own,
  # the commit's: the build writes the changelog's entry with it whenever the commit changed, and CPack
  # takes the package's version from that entry (PULVO_PACKAGE_VERSION_FILE), so that the two agree.
  set(doc ${CMAKE_BINARY_DIR}/package-doc)
  set(PULVO_PACKAGE_MAINTAINER_DEFAULT "Pulvo maintainers <maintainers@pulvo.invalid>")
  if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(PULVO_PACKAGE_MAINTAINER_DEFAULT "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  endif()
  set(PULVO_PACKAGE_MAINTAINER "${PULVO_PACKAGE_MAINTAINER_DEFAULT}" CACHE STRING
      "Maintainer field of the Debian package: who builds and answers for it (Name <address>)")
  add_custom_target(pulvo_package_version ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBASE_VERSION=${PROJECT_VERSION}
            "-DMAINTAINER=${PULVO_PACKAGE_MAINTAINER}" -DCHANGELOG=${PROJECT_SOURCE_DIR}/setup/package/changelog
            -DOUTPUT=${doc}/changelog -P ${PROJECT_SOURCE_DIR}/setup/package/package_version.cmake
    BYPRODUCTS ${doc}/changelog
    COMMENT "Writing the package's changelog entry with the version of this build"
    VERBATIM)
  add_custom_command(
    OUTPUT ${doc}/changelog.gz
    COMMAND gzip -9nfk ${doc}/changelog
    DEPENDS ${doc}/changelog
    VERBATIM)
  add_custom_target(pulvo_package_doc ALL DEPENDS ${doc}/changelog.gz)
  add_dependencies(pulvo_package_doc pulvo_package_version)
  install(FILES ${PROJECT_SOURCE_DIR}/setup/package/copyright ${doc}/changelog.gz
          DESTINATION usr/share/doc/pulvo COMPONENT desktop)
  install(FILES ${PROJECT_SOURCE_DIR}/setup/package/lintian-overrides DESTINATION usr/share/lintian/overrides
          RENAME pulvo COMPONENT desktop)
  # A short manual page of each command the package installs, compressed as Debian wants them.
  set(man_pages "")
  foreach(target IN LISTS present)
    set(page ${PROJECT_SOURCE_DIR}/setup/package/man/${target}.1)
    if(NOT EXISTS ${page})
      message(FATAL_ERROR "The package's command ${target} has no manual page setup/package/man/${target}.1")
    endif()
    add_custom_command(
      OUTPUT ${doc}/man/${target}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${doc}/man
      COMMAND gzip -9nc ${page} > ${doc}/man/${target}.1.gz
      DEPENDS ${page})
    list(APPEND man_pages ${doc}/man/${target}.1.gz)
  endforeach()
  add_custom_target(pulvo_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION usr/share/man/man1 COMPONENT desktop)

  # The maintainer scripts: postrm with the sample records' sums, and the configuration file of the menu.
  set(control ${CMAKE_BINARY_DIR}/package-control)
  set(sample_files "")
  foreach(sample IN LISTS package_samples)
    string(REGEX REPLACE "^[^=]*=" "" file "${sample}")
    list(APPEND sample_files ${file})
  endforeach()
  set(PULVO_PACKAGE_CONFFILES /etc/xdg/menus/applications-merged/pulvo.menu)
  add_custom_command(
    OUTPUT ${control}/preinst ${control}/postinst ${control}/prerm ${control}/postrm ${control}/conffiles
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/setup/package -DOUTPUT=${control}
            "-DSAMPLES=${package_samples}" "-DCONFFILES=${PULVO_PACKAGE_CONFFILES}"
            -P ${PROJECT_SOURCE_DIR}/setup/package/control_scripts.cmake
    DEPENDS samples ${sample_files} ${PROJECT_SOURCE_DIR}/setup/package/control_scripts.cmake
            ${PROJECT_SOURCE_DIR}/setup/package/functions.sh ${PROJECT_SOURCE_DIR}/setup/package/preinst
            ${PROJECT_SOURCE_DIR}/setup/package/postinst ${PROJECT_SOURCE_DIR}/setup/package/prerm
            ${PROJECT_SOURCE_DIR}/setup/package/postrm
    COMMENT "Writing the package's maintainer scripts"
    VERBATIM)
  add_custom_target(pulvo_package_control ALL DEPENDS ${control}/postrm)

  # The Debian package: a system-wide installation into /opt/pulvo.
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME pulvo)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})  # until the project file below reads this build's
  set(PULVO_PACKAGE_VERSION_FILE ${CMAKE_BINARY_DIR}/CPackPackageVersion.cmake)
  file(WRITE ${PULVO_PACKAGE_VERSION_FILE}
"# The package's version is the one of its changelog's entry, which the build wrote (setup/package/package_version.cmake).
file(STRINGS \"${doc}/changelog\" pulvo_changelog_head LIMIT_COUNT 1)
if(NOT pulvo_changelog_head MATCHES \"^pulvo \\\\(([^)]+)\\\\)\")
  message(FATAL_ERROR \"${doc}/changelog names no version: build the project before packaging it\")
endif()
set(CPACK_PACKAGE_VERSION \"\${CMAKE_MATCH_1}\")
set(CPACK_DEBIAN_PACKAGE_VERSION \"\${CMAKE_MATCH_1}\")
")
  set(CPACK_PROJECT_CONFIG_FILE ${PULVO_PACKAGE_VERSION_FILE})
  set(CPACK_PACKAGE_VENDOR "The Pulvo authors")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ambulatory blood-pressure monitoring for clinics")
  # The extended description below the summary, in lines of at most 80 characters.
  string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Pulvo programs a wearable blood-pressure monitor for a patient, reads its"
      "memory after the monitoring, keeps every monitoring record as a KVF file in"
      "an archive, evaluates it (valid readings, day and night periods, averages,"
      "loads, variability, hourly means, cosinor, morning surge, pulse-wave values)"
      "and lets the doctor review, edit, report and export it."
      "."
      "The package holds the main program Pulvowin, the viewer Pulvoview, the"
      "vascular-stiffness program Arvelo with ArvGenerator, the comparison program"
      "PulvoCompare, the quality check PulvoQuality and the archive merge tool"
      "PulvoArc with the device library SfygoX, in /opt/pulvo, with their menu"
      "entries, the file types of the records and the access rule of the monitors'"
      "USB adapters.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /)
  set(CPACK_COMPONENTS_ALL programs programdata desktop)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PULVO_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${control}/preinst ${control}/postinst ${control}/prerm ${control}/postrm
      ${control}/conffiles)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
  # What the programs load or use at run time beside the libraries they link (which shlibdeps finds):
  # GStreamer's WAV decoder for the voice notes, Qt's TIFF writer for the report export, the report
  # fonts; and the libraries of the HID, Bluetooth and direct FTDI interfaces, which the device library
  # loads by name (without one that kind of monitor interface is off).
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, qt6-image-formats-plugins, fonts-liberation2")
  # A program for PDF files opens the user guides (F1).
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libhidapi-hidraw0, libbluetooth3, libftdi1-2, xdg-utils, shared-mime-info, \
desktop-file-utils, dcmtk, qt6-translations-l10n, pdf-viewer")
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
  set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
  include(CPack)
endfunction()
