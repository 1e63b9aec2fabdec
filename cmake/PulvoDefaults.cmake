# Compiler settings shared by every target of the project.

if(PULVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# pulvo_defaults(<target>): warnings on for our own code.
function(pulvo_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Debian's hardening flags, as dpkg-buildflags gives them for a package built with every hardening feature
# (stack protector, fortified functions, format checks, read-only relocations bound at start): the
# programs and the library of the package are built with them. Not for the sanitizer and fuzzing builds,
# whose instrumentation they would disturb. The debugging and optimisation flags stay those of the build
# type, and the sources keep their own paths.
if(NOT PULVO_SANITIZE AND NOT PULVO_FUZZ)
  find_program(PULVO_DPKG_BUILDFLAGS dpkg-buildflags)
  if(PULVO_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${PULVO_DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*)$")
      if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
      else()
        # Fortified functions need the optimiser: only the optimised build types have them.
        list(TRANSFORM flags REPLACE "^-D_FORTIFY_SOURCE=[0-9]+$" "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:\\0>")
        add_compile_options(${flags})
      endif()
    endforeach()
  endif()
endif()
