# The two set-up commands of the README. Each installs what the machine lacks,
# then configures and builds through the CMake presets.
PRESET ?= default

.PHONY: all deps build test run clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

test: build
	ctest --preset $(PRESET)

run: build
	@scripts/run-samples.sh build/$(PRESET)

clean:
	rm -rf build
