# The two commands of the README: `make run` and `make test`. Both install
# whatever Debian packages are missing first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps build run test bench package clean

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

clean:
	rm -rf $(BUILD)
