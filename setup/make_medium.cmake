# Makes the installation medium from the build (cmake -P, called by the target pulvo_medium):
#   <MEDIUM>/setup/         Setup with libsfygox.so, the program archive kvinstw.kvz, LOCALE, DICOM
#   <MEDIUM>/Doc/           the user guides
#   <MEDIUM>/SAMPLES.EN/, SAMPLES.RU/   additional sample records
#   <MEDIUM>/UTILS/udev/    the access rule of the monitors' USB adapters
# The archive holds the install components "programs", "uninstaller" and "examples", stripped.
set(staging ${BUILD_DIR}/medium-staging)
file(REMOVE_RECURSE ${MEDIUM} ${staging})

function(install_component component prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component ${component} --prefix ${prefix} --strip
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(result)
    message(FATAL_ERROR "the install component ${component} could not be staged")
  endif()
endfunction()

foreach(component programs uninstaller examples)
  install_component(${component} ${staging})
endforeach()
install_component(medium ${MEDIUM})

set(folder ${staging}/${PROGRAM_FOLDER})
file(GLOB names RELATIVE ${folder} ${folder}/*)
list(SORT names)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${MEDIUM}/setup/kvinstw.kvz --format=zip -- ${names}
                WORKING_DIRECTORY ${folder} RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the program archive could not be written")
endif()

file(COPY ${BUILD_DIR}/bin/LOCALE ${BUILD_DIR}/bin/DICOM DESTINATION ${MEDIUM}/setup)
file(COPY ${BUILD_DIR}/bin/Pulvo_UG_En.pdf ${BUILD_DIR}/bin/Pulvo_UG_Ru.pdf DESTINATION ${MEDIUM}/Doc)
file(COPY ${SAMPLE_DIR}/NDP00002.kvf ${SAMPLE_DIR}/WCM00004.kvf DESTINATION ${MEDIUM}/SAMPLES.EN)
file(COPY ${SAMPLE_DIR}/DIP00005.kvf ${SAMPLE_DIR}/NDP00002.kvf DESTINATION ${MEDIUM}/SAMPLES.RU)
file(COPY ${ADAPTER_RULE} DESTINATION ${MEDIUM}/UTILS/udev)
file(REMOVE_RECURSE ${staging})
