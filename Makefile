# What ./run and ./test do, for machines that have make. Each target installs
# the Debian packages that the machine lacks (scripts/install-deps.sh), then
# configures and builds through the CMake presets: build/PRESET holds the
# settings of its preset alone (see the README on other settings).
PRESET ?= default
FUZZ_SECONDS ?= 60

.PHONY: all deps build test run fuzz analysis bench windows reproducible clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

test: build
	ctest --preset $(PRESET)

# Without a display, builds only lgz and shows its commands.
run: deps
	@scripts/run-window.sh $(PRESET)

# libFuzzer (clang) on each fuzz target for FUZZ_SECONDS, with both sanitizers.
fuzz:
	@scripts/install-deps.sh --fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	fuzz/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)

# clang-tidy and cppcheck over our code, with the compile commands of the build.
analysis: build
	@scripts/static-analysis.sh build/$(PRESET)

# Figures only: prints throughput, the ratio to cp, peak memory and growth,
# and how the window answers on huge folders; never part of `make test`,
# never fails on time.
bench:
	@scripts/install-deps.sh --bench
	cmake --preset bench
	cmake --build --preset bench
	benchmarks/run.sh build/bench
	benchmarks/window/run.sh build/bench

# The Debian packages built twice, from two copies of the tree as two other
# people would build them, and compared byte for byte; three and a half
# minutes on two cores, so not part of `make test`.
reproducible: deps
	packaging/check-reproducible.sh

# lgz.exe and its tests by MinGW-w64, the tests under Wine, and the zip.
windows:
	@scripts/windows-check.sh

clean:
	rm -rf build
