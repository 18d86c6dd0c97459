# make run: install what is missing, configure, build and start the game.
# make test: the same set-up, then every test.
.PHONY: all deps configure build run test asan test-asan fuzz clean

all: build

deps:
	@bash tools/install-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default

# Only the game: tests and benchmarks are built by `make test`.
run: configure
	@cmake --build --preset default --target ironvale
	./build/default/apps/ironvale $(ARGS)

test: build
	@ctest --preset default

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan

test-asan: asan
	@ctest --preset asan

clean:
	rm -rf build

# Every libFuzzer target for FUZZ_SECONDS from its committed seeds (tests/fuzz/corpus/<name>),
# FUZZ_JOBS at a time (or as many as finish in FUZZ_ROUNDS rounds); what the run finds goes to a
# scratch folder, never into the seeds.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
FUZZ_ROUNDS ?=
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_ROUNDS=$(FUZZ_ROUNDS) bash tools/run-fuzzers build/fuzz/tests/fuzz $(FUZZ_SECONDS)
