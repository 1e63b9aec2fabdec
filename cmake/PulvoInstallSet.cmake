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
#   programdata  catalogues, DICOM folder, user guides, a sample archive      (package)
#   desktop      desktop entries, file types, launcher links, udev rule       (package)
#   medium       Setup with the library beside it, in the medium's setup folder

# Called once every folder is configured (the programs' targets exist then), in the top folder's scope.
function(pulvo_install_set)
  set(PULVO_INSTALL_TARGETS pulvowin pulvoview pulvocompare sfygox pulvoarc pulvouninst pulvoquality
      pulvo_office pulvo_sound arvelo arvgenerator)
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
  set(program_files readme.txt readme_enu.txt pulvo.svg)
  foreach(file IN LISTS program_files)
    install(FILES ${data}/${file} DESTINATION ${PULVO_PROGRAM_FOLDER} COMPONENT programs)
    list(APPEND file_list "QStringLiteral(\"${file}\")")
  endforeach()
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
  install(FILES ${PULVO_SAMPLE_DIR}/DIP00001.kvf DESTINATION ${PULVO_PROGRAM_FOLDER}/KVF RENAME sampl.kvf
          COMPONENT programdata)
  install(DIRECTORY DESTINATION ${PULVO_PROGRAM_FOLDER}/Templates COMPONENT programdata)
  install(FILES ${data}/70-pulvo-monitors.rules DESTINATION lib/udev/rules.d COMPONENT desktop)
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
    COMMAND package_files ${CMAKE_BINARY_DIR}/package-root /${PULVO_PROGRAM_FOLDER}/ ${data}/pulvo.svg ${present}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/package-root.stamp
    DEPENDS package_files ${data}/pulvo.svg
    COMMENT "Writing the package's desktop entries and file types"
    VERBATIM)
  add_custom_target(pulvo_package_root ALL DEPENDS ${CMAKE_BINARY_DIR}/package-root.stamp)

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
            -DDATA_DIR=${data} -DPROGRAM_FOLDER=${PULVO_PROGRAM_FOLDER} -P ${PROJECT_SOURCE_DIR}/setup/make_medium.cmake
    DEPENDS ${depends} ${files} ${PROJECT_SOURCE_DIR}/setup/make_medium.cmake ${CMAKE_BINARY_DIR}/cmake_install.cmake
            ${data}/70-pulvo-monitors.rules
            ${data}/readme.txt ${data}/readme_enu.txt ${data}/pulvo.svg ${bin}/Pulvo_UG_En.pdf ${bin}/Pulvo_UG_Ru.pdf
    COMMENT "Making the installation medium"
    VERBATIM)
  add_custom_target(pulvo_medium ALL DEPENDS ${medium}/setup/kvinstw.kvz)

  # The Debian package: a system-wide installation into /opt/pulvo.
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME pulvo)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "The Pulvo authors")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ambulatory blood-pressure monitoring: monitor programming, download, evaluation and reports")
  set(CPACK_PACKAGING_INSTALL_PREFIX /)
  set(CPACK_COMPONENTS_ALL programs programdata desktop)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Pulvo authors <pulvo@localhost>")
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, desktop-file-utils, dcmtk, qt6-translations-l10n")
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
  set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
  include(CPack)
endfunction()
