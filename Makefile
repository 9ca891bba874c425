# make run: build the utility and the demo stubs, start it in a demo game
# directory.
# make test: build and run every test, on every core.
# make screenshots: draw the README's pictures in doc/screens again.
# make package: a Debian package in build-deb, linked to the system's
# libraries.
# make bench: build, then measure the utility in a pseudo-terminal beside
# dialog and whiptail (RUNS=15 measured runs after a warm-up), and the start
# of a DOS game in the DOS emulator beside the emulator started directly.
# make bench-window: the same for window mode, on an Xvfb of its own.
# make fuzz: build the fuzz targets with clang and run each for FUZZ_SECONDS.
# make valgrind: an end-to-end run of the real binary under memcheck.
# make soak: a long random walk (SOAK_KEYS steps) under the sanitizers.
BUILD ?= build
GAME  ?= $(BUILD)/game

FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?=
FUZZ_CXX ?= clang++-14
SOAK_KEYS ?= 500000

JOBS ?= $(shell nproc)

.PHONY: all build program run test testbuild screenshots package bench bench-window test-sanitize sanbuild fuzz valgrind \
	soak clean

all: build

# The build directory keeps whether it holds the tests (BUILD_TESTING).
build:
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD)

program:
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) --target gorxsetup stub dosstubs

run: program
	@sh demo/layout.sh $(GAME) $(BUILD)/gorxsetup
	@cd $(GAME) && ./gorxsetup $(ARGS)

testbuild:
	@cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(BUILD)

test: testbuild
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

screenshots: testbuild
	@cmake --build $(BUILD) --target screenshots

package:
	@cmake -S . -B build-deb -G Ninja -DGORX_STATIC_RUNTIME=OFF -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_BINDIR=games -DCMAKE_STRIP=$(CURDIR)/pkg/strip.sh >/dev/null
	@cmake --build build-deb
	@cd build-deb && cpack -G DEB >/dev/null
	@ls build-deb/gorxsetup_*.deb

RUNS ?= 15
bench: program
	@python3 bench/bench.py --binary $(BUILD)/gorxsetup --runs $(RUNS)
	@python3 bench/dosbox.py --binary $(BUILD)/gorxsetup --runs $(RUNS)

bench-window: program
	@python3 bench/window.py --binary $(BUILD)/gorxsetup --runs $(RUNS)

test-sanitize:
	@$(MAKE) --no-print-directory BUILD=build-san CMAKEFLAGS=-DGORX_SANITIZE=ON sanbuild
	@cd build-san && ctest --output-on-failure -j$(JOBS)

sanbuild:
	@cmake -S . -B $(BUILD) -G Ninja -DGORX_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(BUILD)

# One target after another, under nice: the machine is shared.
fuzz:
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DGORX_FUZZ=ON >/dev/null
	@nice -n 19 cmake --build build-fuzz --target fuzzers
	@FUZZ_SECONDS=$(FUZZ_SECONDS) sh fuzz/run.sh build-fuzz $(FUZZ_TARGETS)

soak:
	@$(MAKE) --no-print-directory BUILD=build-san sanbuild
	@GORX_SOAK_KEYS=$(SOAK_KEYS) nice -n 19 build-san/gorxtests --gtest_filter='Soak.*'

# memcheck watches the heap only of a program that loads the C library, so
# this one is built as the package builds it.
valgrind:
	@cmake -S . -B build-vg -G Ninja -DGORX_STATIC_RUNTIME=OFF >/dev/null
	@cmake --build build-vg --target gorxsetup stub
	@bash tests/e2e/valgrind.sh build-vg/gorxsetup .

clean:
	rm -rf build build-san build-fuzz build-deb build-vg
