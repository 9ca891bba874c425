# make run: build and start the utility in a demo game directory.
# make test: build and run every test.
# make bench: build, then measure the utility in a pseudo-terminal beside
# dialog and whiptail (RUNS=15 measured runs after a warm-up).
# make fuzz: build the fuzz targets with clang and run each for FUZZ_SECONDS.
# make valgrind: an end-to-end run of the real binary under memcheck.
# make soak: a long random walk (SOAK_KEYS steps) under the sanitizers.
BUILD ?= build
GAME  ?= $(BUILD)/game

FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?=
FUZZ_CXX ?= clang++-14
SOAK_KEYS ?= 500000

.PHONY: all build run test bench test-sanitize sanbuild fuzz valgrind soak clean

all: build

build:
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD)

run: build
	@sh demo/layout.sh $(GAME) $(BUILD)/gorxsetup
	@cd $(GAME) && ./gorxsetup $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j2

RUNS ?= 15
bench: build
	@python3 bench/bench.py --binary $(BUILD)/gorxsetup --runs $(RUNS)

test-sanitize:
	@$(MAKE) --no-print-directory BUILD=build-san CMAKEFLAGS=-DGORX_SANITIZE=ON sanbuild
	@cd build-san && ctest --output-on-failure -j2

sanbuild:
	@cmake -S . -B $(BUILD) -G Ninja -DGORX_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)

# One target after another, under nice: the machine is shared.
fuzz:
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DGORX_FUZZ=ON >/dev/null
	@nice -n 19 cmake --build build-fuzz --target fuzzers
	@FUZZ_SECONDS=$(FUZZ_SECONDS) sh fuzz/run.sh build-fuzz $(FUZZ_TARGETS)

soak:
	@$(MAKE) --no-print-directory BUILD=build-san sanbuild
	@GORX_SOAK_KEYS=$(SOAK_KEYS) nice -n 19 build-san/gorxtests --gtest_filter='Soak.*'

valgrind: build
	@bash tests/e2e/valgrind.sh $(BUILD)/gorxsetup .

clean:
	rm -rf build build-san build-fuzz
