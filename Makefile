# make run: build and start the utility in a demo game directory.
# make test: build and run every test.
BUILD ?= build
GAME  ?= $(BUILD)/game

.PHONY: all build run test test-sanitize sanbuild clean

all: build

build:
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD)

run: build
	@sh demo/layout.sh $(GAME) $(BUILD)/gorxsetup
	@cd $(GAME) && ./gorxsetup $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j2

test-sanitize:
	@$(MAKE) --no-print-directory BUILD=build-san CMAKEFLAGS=-DGORX_SANITIZE=ON sanbuild
	@cd build-san && ctest --output-on-failure -j2

sanbuild:
	@cmake -S . -B $(BUILD) -G Ninja -DGORX_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)

clean:
	rm -rf build build-san
