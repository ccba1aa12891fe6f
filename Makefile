# Entry points for people and CI. Each target installs what a fresh Debian 12 machine lacks first.
JOBS     ?= $(shell nproc)
BUILD    ?= build
ASAN     ?= build-asan
TSAN     ?= build-tsan
FUZZDIR  ?= build-fuzz
BENCH    ?= build-bench
FUZZTIME ?= 10

CMAKE_FLAGS = -G Ninja -DBW_WERROR=ON

.PHONY: deps build run test test-asan test-tsan fuzz bench artwork clean

deps:
	@tools/setup-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Runs the panel against the simulated scanner in the storage root RUNROOT (default
# build/run-root); PANEL_OPTIONS go to the panel (e.g. --fullscreen).
RUNROOT ?= $(BUILD)/run-root
run: build
	BUILD=$(BUILD) RUNROOT=$(RUNROOT) tools/run-panel.sh $(PANEL_OPTIONS)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

test-asan: deps
	cmake -S . -B $(ASAN) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DBW_SANITIZE=address,undefined -DBW_BENCHMARKS=OFF
	cmake --build $(ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir $(ASAN) -j $(JOBS) --output-on-failure

# Every test under ThreadSanitizer: about half of them start threads (each one over the system
# object starts its timers, links and workers), and the whole run takes about two minutes; a race
# report fails its test.
test-tsan: deps
	cmake -S . -B $(TSAN) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_SANITIZE=thread -DBW_BENCHMARKS=OFF
	cmake --build $(TSAN) -j $(JOBS)
	ctest --test-dir $(TSAN) -j $(JOBS) --output-on-failure

# Builds every libFuzzer target with clang and runs each for FUZZTIME seconds from its corpus.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZDIR) $(CMAKE_FLAGS) -DBW_FUZZ=ON -DBW_BENCHMARKS=OFF
	cmake --build $(FUZZDIR) -j $(JOBS) --target fuzz_all
	tools/run-fuzzers.sh $(FUZZDIR) $(FUZZTIME)

# Speed figures come from an optimised tree of their own (Release, -O3) that builds only the
# benchmarks and what they run; the tests keep their trees. Each run's header names the build type.
bench: deps
	cmake -S . -B $(BENCH) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH) -j $(JOBS) --target bench_all
	@for b in $(BENCH)/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_context=build_type=Release || true; done

# Draws the placeholder artwork of data/images/artwork.txt into its PNG sources (committed).
artwork: build
	$(BUILD)/tools/artgen/artgen --fonts $(BUILD)/root/NandFlash/Brindlewick/Fonts data/images/artwork.txt

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(FUZZDIR) $(BENCH)
