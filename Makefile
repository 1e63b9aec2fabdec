# The commands a newcomer needs. Each installs what is missing first.
#   make test   install what is missing, build, run every test
#   make run    install what is missing, build, start Pulvowin on the bundled sample archive
#   make sanitize   build the device library and its tests with ASan and UBSan and run them
#   make fuzz   build the fuzzers with clang (ASan, UBSan, libFuzzer) and run each for FUZZ_TIME seconds
#   make odr    build the library and the programs with link-time optimisation; a One Definition Rule
#               violation between their units (one name, two meanings) fails the build
#   make package   build, then the Debian package of the programs built ($(BUILD)/package/pulvo_*.deb)

BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
ODR_BUILD ?= build-odr
FUZZ_TIME ?= 20
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build test run sanitize fuzz odr package clean

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Pulvowin on the bundled sample archive; its settings and work folders stay in $(BUILD)/run.
run: build
	scripts/run-pulvowin $(BUILD)

sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DPULVO_SANITIZE=ON -DPULVO_PROGRAMS=OFF -DPULVO_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -L device --timeout 900

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DPULVO_FUZZ=ON -DPULVO_PROGRAMS=OFF -DPULVO_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@while read -r name seeds; do \
	  [ -n "$$name" ] || continue; \
	  corpus=$(FUZZ_BUILD)/fuzz/corpus/$$name; mkdir -p $$corpus; \
	  echo "fuzzing $$name for $(FUZZ_TIME) s"; \
	  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    $(FUZZ_BUILD)/fuzz/$$name -max_total_time=$(FUZZ_TIME) -timeout=20 -rss_limit_mb=2048 \
	      -artifact_prefix=$(FUZZ_BUILD)/fuzz/$$name- $$corpus $$seeds || exit 1; \
	done < $(FUZZ_BUILD)/fuzz/fuzzers.txt

# The linker sees every unit of a program at once only under link-time optimisation; there GCC compares the
# declarations and types that share a name across units (-Wodr, -Wlto-type-mismatch), and both are errors
# here. Without optimisation nothing is inlined away, so every call still names the function it means.
ODR_FLAGS = -O0 -Werror=odr -Werror=lto-type-mismatch
ODR_TARGETS = sfygox pulvowin pulvoview pulvocompare pulvoarc pulvoquality arvelo arvgenerator setup pulvouninst \
  pulvo_office pulvo_sound
odr: deps
	cmake -S . -B $(ODR_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None -DPULVO_BENCHMARKS=OFF \
	  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DCMAKE_CXX_FLAGS="$(ODR_FLAGS)" -DCMAKE_C_FLAGS="$(ODR_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(ODR_FLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(ODR_FLAGS)" \
	  -DCMAKE_MODULE_LINKER_FLAGS="$(ODR_FLAGS)" $(CMAKE_FLAGS)
	cmake --build $(ODR_BUILD) -j $(JOBS) --target $(ODR_TARGETS)

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(ODR_BUILD)
