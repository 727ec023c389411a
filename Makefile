# Front door: `make run` builds and starts the program, `make test` builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_TYPE ?= RelWithDebInfo

ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-sanitize
CMAKE_EXTRA += -DVARNELLO_SANITIZE=ON
else
BUILD_DIR ?= build
endif

FUZZ_SECONDS ?= 60
FUZZ_DIR ?= build-fuzz
WINDOWS_DIR ?= build-windows
# No debug information for Windows: its debuggers do not read the DWARF that
# mingw writes, the zip's programs are stripped of it, and the build without
# it is a fifth shorter.
WINDOWS_BUILD_TYPE ?= Release

.PHONY: all deps configure build test test-sanitize fuzz run bench package windows test-windows windows-package translations clean

all: build

# Each target checks the Debian packages it needs (scripts/deps.sh): DEPS
# names them for the build that the target runs.
DEPS ?= build
deps:
	@scripts/deps.sh $(DEPS)

# The prefix the package installs to: the programs name their documents there.
configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=/usr $(CMAKE_EXTRA) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: DEPS = test
test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure --timeout 300 -j $(JOBS)

test-sanitize:
	@$(MAKE) --no-print-directory test SANITIZE=1

# Brings translations/*.ts up to date with the texts of src/ui (lupdate):
# new texts come in unfinished, for a translator to fill in (Qt Linguist).
translations: configure
	@cmake --build $(BUILD_DIR) --target translations

# Checks too long for every build (every frame header, ...).
test-long: build
	@$(BUILD_DIR)/tests/test_long

# libFuzzer targets under ASan and UBSan, each run for FUZZ_SECONDS.
fuzz: DEPS = fuzz
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNELLO_FUZZ=ON -DVARNELLO_BUILD_UI=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	@scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(JOBS)

# The Debian packages, build/varnello-cli_<version>_<arch>.deb and
# build/varnello_<version>_<arch>.deb.
package: DEPS = package
package: build
	@cmake --build $(BUILD_DIR) --target package

run: build
	@$(BUILD_DIR)/src/ui/varnello

# Micro-benchmarks, then the end-to-end batch benchmark with its table, then
# the runs over a share with LATENCY_MS per operation (LATENCY_MS= leaves
# them out). BENCH_ARGS passes options to the local runs, e.g.
# BENCH_ARGS="--sizes 10000 --reps 3", LATENCY_ARGS to those over the share.
LATENCY_MS ?= 1
bench: DEPS = bench
bench: build
	@$(BUILD_DIR)/bench/bench_micro --benchmark_min_time=0.2
	@$(BUILD_DIR)/bench/bench_e2e $(BENCH_ARGS)
ifneq ($(LATENCY_MS),)
	@$(BUILD_DIR)/bench/bench_e2e --latency-ms $(LATENCY_MS) $(LATENCY_ARGS)
endif

# varnello.exe, varnello-cli.exe and their tests for 64-bit Windows,
# cross-built with mingw-w64, against a Qt, a TagLib and an ICU for mingw
# built from Debian's sources once per machine and kept in the cache
# (scripts/mingw-qt.sh, scripts/mingw-taglib.sh, scripts/mingw-icu.sh).
windows: DEPS = windows
windows: deps
	@qt=$$(scripts/mingw-qt.sh $(JOBS)) && taglib=$$(scripts/mingw-taglib.sh $(JOBS)) && \
	  icu=$$(scripts/mingw-icu.sh $(JOBS)) && \
	  cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=$(WINDOWS_BUILD_TYPE) \
	    -DVARNELLO_MINGW_QT="$$qt" -DVARNELLO_TAGLIB_PREFIX="$$taglib" -DVARNELLO_ICU_PREFIX="$$icu" >/dev/null
	@cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The Windows tests, run under Wine in a Wine profile of their own.
test-windows: windows
	@scripts/wine-test.sh $(WINDOWS_DIR) $(JOBS)

# The Windows zip: both programs, the Qt and runtime DLLs they load, the
# README, docs/, the licence and the notices.
windows-package: windows
	@cmake --build $(WINDOWS_DIR) --target windows-package

clean:
	rm -rf build build-sanitize build-fuzz build-windows
