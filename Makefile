# Usage: make [TARGET] [VARIABLE=VALUE...], where TARGET is one of:
#   make               build the utility, the demo stubs and, once make test
#                      has run in the build directory, the tests
#   make program       build the utility and the demo stubs only
#   make run           build, lay out a demo game directory in build/game
#                      and start the utility there (ARGS="..." for it)
#   make test          build and run every test (unit, scenario, end-to-end),
#                      on JOBS cores (all by default), as every build here
#   make test-sanitize the suite again under ASan and UBSan, in build-san
#   make screenshots   draw the README's pictures in doc/screens again, as
#                      the window draws the program's pages (window mode)
#   make package       the Debian packages, source and binaries (the terminal
#                      program, gorxsetup, and its window, gorxsetup-window), built by
#                      dpkg-buildpackage from debian/ in a copy of the tree
#                      under build-deb, the unit tests run on the way
#   make changelog     write debian/changelog, the AppStream releases and
#                      the manual page's footer again from CHANGELOG.md
#   make pot           write po/gorxsetup.pot again from the sources
#                      (xgettext) and bring each po/*.po up to it
#                      (msgmerge): new lines untranslated, for the
#                      translations to follow
#   make bench         measure the utility in a pseudo-terminal beside
#                      dialog and whiptail (RUNS=15 runs after a warm-up),
#                      and the start of a DOS game in the DOS emulator
#                      beside the emulator started directly
#   make bench-window  the same for window mode, on an Xvfb of its own
#   make fuzz          build the fuzz targets with clang, run each for
#                      FUZZ_SECONDS
#   make valgrind      an end-to-end run of the real binary under memcheck
#   make soak          a long random walk (SOAK_KEYS steps) under the
#                      sanitizers
#   make clean         remove every build directory (build, build-*)
#   make help          this list
BUILD ?= build
GAME  ?= $(BUILD)/game

FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?=
FUZZ_CXX ?= clang++-14
SOAK_KEYS ?= 500000

JOBS ?= $(shell nproc)

.PHONY: all build program run test testbuild screenshots package changelog pot bench bench-window test-sanitize sanbuild \
	fuzz valgrind soak clean help

all: build

# The build directory keeps whether it holds the tests (BUILD_TESTING).
build:
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

program:
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target gorxsetup stub dosstubs

run: program
	@sh demo/layout.sh $(GAME) $(BUILD)/gorxsetup
	@cd $(GAME) && ./gorxsetup $(ARGS)

testbuild:
	@cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

test: testbuild
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

screenshots: testbuild
	@cmake --build $(BUILD) -j$(JOBS) --target screenshots

# dpkg-buildpackage writes beside the tree it builds: a copy of it in
# build-deb, named as dpkg-source wants it, keeps the packages (source and
# binary) and dh's files there.
package:
	@v=$$(dpkg-parsechangelog -S Version) && rm -rf build-deb && mkdir -p build-deb/gorxsetup-$$v && \
	  tar --exclude='./build*' --exclude=./.git -cf - . | tar -C build-deb/gorxsetup-$$v -xf - && \
	  cd build-deb/gorxsetup-$$v && DEB_BUILD_OPTIONS="parallel=$(JOBS) $$DEB_BUILD_OPTIONS" \
	  dpkg-buildpackage -us -uc >../build.log 2>&1 || { tail -n 40 ../build.log; exit 1; }
	@ls build-deb/gorxsetup_*.deb build-deb/gorxsetup-window_*.deb build-deb/gorxsetup_*.dsc

pot:
	@sh po/extract.sh > po/gorxsetup.pot
	@for po in po/*.po; do msgmerge -q -U --backup=none --add-location=file "$$po" po/gorxsetup.pot; done

changelog:
	@sh pkg/debchangelog.sh CHANGELOG.md gorxsetup "$$(sed -n 's/^Maintainer: //p' debian/control)" >debian/changelog
	@sh pkg/releases.sh CHANGELOG.md data/org.example.gorxsetup.metainfo.xml doc/gorxsetup.6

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
	@cmake --build $(BUILD) -j$(JOBS)

# One target after another, under nice: the machine is shared.
fuzz:
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DGORX_FUZZ=ON >/dev/null
	@nice -n 19 cmake --build build-fuzz -j$(JOBS) --target fuzzers
	@FUZZ_SECONDS=$(FUZZ_SECONDS) sh fuzz/run.sh build-fuzz $(FUZZ_TARGETS)

soak:
	@$(MAKE) --no-print-directory BUILD=build-san sanbuild
	@GORX_SOAK_KEYS=$(SOAK_KEYS) nice -n 19 build-san/gorxtests --gtest_filter='Soak.*'

# memcheck watches the heap only of a program that loads the C library, so
# this one is built as the package builds it.
valgrind:
	@cmake -S . -B build-vg -G Ninja -DGORX_STATIC_RUNTIME=OFF >/dev/null
	@cmake --build build-vg -j$(JOBS) --target gorxsetup stub
	@bash tests/e2e/valgrind.sh build-vg/gorxsetup .

clean:
	rm -rf build build-*

help:
	@sed -n '/^# Usage/,/^[^#]/s/^# \{0,1\}//p' Makefile
