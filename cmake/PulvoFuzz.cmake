# libFuzzer targets (PULVO_FUZZ=ON, clang only). Everything is built with coverage for the fuzzer
# and with AddressSanitizer and UndefinedBehaviorSanitizer, so a fuzzing run finds memory faults too.
#
# pulvo_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [SEEDS <folder>])
#   A fuzzer executable in <build>/fuzz/ and a line "<name> <seed folder>" in <build>/fuzz/fuzzers.txt,
#   which `make fuzz` reads to run every fuzzer for a short time. The target `fuzzers` builds them all.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "PULVO_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)

set(PULVO_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz/fuzzers.txt)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
file(WRITE ${PULVO_FUZZ_LIST} "")
add_custom_target(fuzzers)

function(pulvo_add_fuzzer name)
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  pulvo_defaults(${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${name})
  file(APPEND ${PULVO_FUZZ_LIST} "${name} ${F_SEEDS}\n")
endfunction()
