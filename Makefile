# Two commands do all the set-up on a fresh machine:
#   make demo   install what is missing, build, run the demo
#   make test   install what is missing, build, run every test
BUILD_DIR ?= build
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test demo check-asan check-shuffle check-tsan fuzz windows check-windows clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: build
	@cd $(BUILD_DIR) && ./demo $(ARGS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
check-asan: deps
	@cmake -S . -B $(BUILD_DIR)-asan -DCMAKE_BUILD_TYPE=Debug -DKAVO_SANITIZE=ON -DKAVO_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_DIR)-asan -j $(JOBS)
	@cd $(BUILD_DIR)-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# Every test program of the plain build with its tests in a random order, twice
# over, so that a test that passes only after (or before) another fails. A
# failing program's output names the seed: rerun it with --gtest_random_seed=N.
check-shuffle: build
	@cd $(BUILD_DIR) && status=0; \
	while read -r program; do \
		if out=$$(timeout 600 "$$program" --gtest_shuffle --gtest_repeat=2 2>&1); then \
			echo "shuffled, twice: $${program##*/}"; \
		else \
			printf '%s\n' "$$out"; echo "FAILED shuffled: $$program"; status=1; \
		fi; \
	done < test_programs.txt; \
	exit $$status

# The whole suite again under ThreadSanitizer, with the load test of many
# handles on many threads (in build-tsan/).
check-tsan: deps
	@cmake -S . -B $(BUILD_DIR)-tsan -DCMAKE_BUILD_TYPE=Debug -DKAVO_TSAN=ON -DKAVO_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_DIR)-tsan -j $(JOBS)
	@cd $(BUILD_DIR)-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS each (default 30) under ASan and UBSan,
# built with clang in build-fuzz/; see scripts/run-fuzz.
FUZZ_SECONDS ?= 30
fuzz:
	@bash scripts/install-deps --fuzz
	@bash scripts/run-fuzz -t $(FUZZ_SECONDS)

# The 32-bit Windows DLLs (kavoprinter.dll, kavoio.dll and their import
# libraries) and the test programs, cross-built with MinGW-w64 in
# build-windows/; the programs' tests are listed by running them under Wine.
WINDOWS_DIR ?= $(BUILD_DIR)-windows
windows:
	@bash scripts/install-deps --windows
	@cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake >/dev/null
	@bash scripts/wine-prefix $(WINDOWS_DIR)
	@cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The whole suite of the Windows build under Wine, then Wine's server stopped.
check-windows: windows
	@bash scripts/wine-prefix $(WINDOWS_DIR)
	@cd $(WINDOWS_DIR) && status=0; ctest --output-on-failure -j $(JOBS) || status=$$?; \
		bash ../scripts/wine-prefix . stop; exit $$status

# Every build folder: the plain one and those of the checks (-asan, -fuzz, ...).
clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-* build-fuzz
