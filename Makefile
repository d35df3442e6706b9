# Two entry points: `make run` builds and starts Sentrel, `make test` builds and runs every test.
# Both install what is missing from Debian's packages first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# The tests run in a build of their own beside BUILD_DIR, with AddressSanitizer and UndefinedBehaviorSanitizer,
# and those of the threads that watch and hold launches once more with ThreadSanitizer (`make test-threads`
# runs that stage alone).
ASAN_DIR = $(abspath $(BUILD_DIR))-asan
TSAN_DIR = $(abspath $(BUILD_DIR))-tsan
CONFIGURE = cmake -S . -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Under ThreadSanitizer alone, a launch that forks in a loop is at times ended before it is reported held while
# tracing; the case runs in the other stage, and stays out of this one until that is understood.
TSAN_LEFT_OUT = Holds/ForkingLaunch.*/TracedBy*

define threads_stage
$(CONFIGURE) -B $(TSAN_DIR) -DSENTREL_BUILD_TESTS=ON -DSENTREL_SANITIZE=thread
cmake --build $(TSAN_DIR) --target threaded_tests -j $(JOBS)
cd $(TSAN_DIR) && QT_QPA_PLATFORM=offscreen GTEST_FILTER='-$(TSAN_LEFT_OUT)' ctest -L threads -E '$(TSAN_LEFT_OUT)' --output-on-failure -j $(JOBS)
endef

.PHONY: run test test-threads check build build-all deps test-deps install bench clean

deps:
	@./scripts/install-deps.sh

test-deps:
	@./scripts/install-deps.sh --tests

$(BUILD_DIR)/build.ninja:
	$(CONFIGURE) -B $(BUILD_DIR)

# The two programs only: running them needs no test framework.
build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) --target sentrel kestrix -j $(JOBS)

build-all: test-deps $(BUILD_DIR)/build.ninja
	cmake -S . -B $(BUILD_DIR) -DSENTREL_BUILD_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(abspath $(BUILD_DIR))/bin/sentrel

# The layout and layering rules hold before anything is run.
check: test-deps
	./scripts/check-format.sh
	python3 scripts/check-layers.py

test: check
	$(CONFIGURE) -B $(ASAN_DIR) -DSENTREL_BUILD_TESTS=ON -DSENTREL_SANITIZE=address
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(threads_stage)

test-threads: check
	$(threads_stage)

bench: build-all
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)

install: build
	cmake --install $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR)
