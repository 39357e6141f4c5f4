# One-command entry points. `make test` is what CI runs.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

PREFIX     ?= /usr/local

.PHONY: all deps configure build test test-asan run fuzz fuzz-smoke fuzz-build bench package install \
	check-format check-includes clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The layer and format checks, every test of the normal build (the package among them), the
# headless tests again under ASan and UBSan, and each fuzz target for a few seconds.
test: build check-includes check-format
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory fuzz-smoke

check-includes:
	@scripts/check-includes

check-format: deps
	@scripts/check-format

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKVR_SANITIZE=ON -DKVR_BUILD_GUI=OFF -DKVR_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) -LE integration

# Starts the programmer with a simulated unit on COM 1.
run: build
	@scripts/run-programmer $(BUILD)

# Builds the libFuzzer targets with clang and runs each for 60 s, seeded with the generated databases.
fuzz: fuzz-build
	@scripts/run-fuzz $(FUZZ_BUILD)

# A short, repeatable run of each (a fixed number of inputs from a fixed seed): the fuzz build and
# its targets still work, and a fault they once found stays found.
fuzz-smoke: fuzz-build
	@FUZZ_RUNS=$${FUZZ_RUNS:-3000} FUZZ_SECONDS=$${FUZZ_SECONDS:-20} scripts/run-fuzz $(FUZZ_BUILD)

# Only what the fuzz targets and their seeds need (the fuzz targets and kvr).
fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVR_FUZZ=ON -DKVR_BUILD_GUI=OFF -DBUILD_TESTING=OFF -DKVR_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target kvr_fuzz_targets kvr

# The Debian package: build/kvr-programmer_VERSION_ARCH.deb (install it with apt install ./build/...).
package: build
	@cmake --build $(BUILD) --target package

# Installs the programs, man pages, desktop entry, icons and completion under PREFIX
# (default /usr/local; DESTDIR is honoured).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	@scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
