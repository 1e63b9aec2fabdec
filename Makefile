# The commands a newcomer needs. Each installs what is missing first.
#   make test   install what is missing, build, run every test
#   make run    install what is missing, build, start Pulvowin on the bundled sample archive
#   make sanitize   build the device library and its tests with ASan and UBSan and run them

BUILD ?= build
SAN_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build test run sanitize clean

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DPULVO_SANITIZE=ON -DPULVO_PROGRAMS=OFF -DPULVO_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -L device --timeout 900

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
