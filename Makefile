# Front door of the build: `make`, `make test`, `make sanitize`, `make lint`,
# `make demo`.
# The real build is CMake (see CMakePresets.json); this file installs what the
# build needs, drives the presets and leaves an installed tree in dist/.

JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 4); [ $$n -gt 8 ] && n=8; echo $$n)
DIST := $(CURDIR)/dist

.PHONY: all build deps test sanitize fuzz lint format bench demo clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	cmake --install build/release --prefix $(DIST) >/dev/null

test: build
	ctest --preset release -j $(JOBS)

sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default
# 600), FUZZ_JOBS at a time (default 2); FUZZ_TARGETS picks some. Not part of CI.
fuzz:
	@tools/install-deps.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target fuzz -j $(JOBS)
	fuzz/run build/fuzz/fuzz $(FUZZ_TARGETS)

lint: deps
	@tools/lint.sh

format:
	@tools/lint.sh --fix

bench: build
	bench/run $(BENCH_ARGS)

# The main job, step by step, in a scratch copy of examples/demo.
demo: build
	@work=$$(mktemp -d) && cp -R examples/demo/. "$$work" && \
	  (cd "$$work" && PATH="$(DIST)/bin:$$PATH" sh ./run.sh); status=$$?; rm -rf "$$work"; exit $$status

clean:
	rm -rf build dist
