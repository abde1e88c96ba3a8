# The two set-up commands of the README. Each installs what the machine lacks,
# then configures and builds through the CMake presets.
PRESET ?= default

.PHONY: all deps build test run bench windows clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

test: build
	ctest --preset $(PRESET)

run: build
	@scripts/run-window.sh build/$(PRESET)

# Figures only: prints throughput, the ratio to cp, peak memory and growth,
# and how the window answers on huge folders; never part of `make test`,
# never fails on time.
bench:
	@scripts/install-deps.sh --bench
	cmake --preset bench
	cmake --build --preset bench
	benchmarks/run.sh build/bench
	benchmarks/window/run.sh build/bench

# lgz.exe and its tests by MinGW-w64, the tests under Wine, and the zip.
windows:
	@scripts/windows-check.sh

clean:
	rm -rf build
