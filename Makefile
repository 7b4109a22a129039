# The two commands of the README: `make run` and `make test`. Both install
# whatever Debian packages are missing first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# `make fuzz` and `make test-sanitize` keep their own build folders.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= field_reader load numbers file_names
SANITIZE_BUILD ?= build-sanitize

.PHONY: deps build run test bench samples package fuzz test-sanitize clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@BUILD=$(abspath $(BUILD)) scripts/run

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every program the benchmarks folder builds, one after the other; the first
# that fails stops the run.
bench: build
	@for b in $(BUILD)/bench/*; do \
	    if [ -f "$$b" ] && [ -x "$$b" ]; then \
	        echo "== $$(basename "$$b")"; "$$b" || exit 1; \
	    fi; \
	done

# The Debian package, built in its own tree and checked with lintian.
package:
	@scripts/install-deps dpkg-dev file lintian
	packaging/make-deb $(BUILD)-deb

samples: build
	cd run && $(abspath $(BUILD))/samples/make_samples

# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, each
# target for FUZZ_SECONDS; fails on the first fault a target finds.
fuzz:
	@scripts/install-deps clang libclang-rt-14-dev
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DTILEWRIGHT_GUI=OFF -DTILEWRIGHT_TESTS=OFF -DTILEWRIGHT_BENCH=OFF \
	  -DTILEWRIGHT_SANITIZE=ON -DTILEWRIGHT_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Every test, the window's too, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; LeakSanitizer stays on, with no suppressions.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTILEWRIGHT_SANITIZE=ON -DTILEWRIGHT_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1 \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD)
