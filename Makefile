# Two commands set up a fresh Debian machine: `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
FUZZ_SECONDS ?= 60
BUILD_TYPE ?= RelWithDebInfo

ifeq ($(SAN),1)
BUILD := build-san
CMAKE_EXTRA += -DKV_SANITIZE=ON -DKV_BENCH=OFF
BUILD_TYPE := Debug
endif

FUZZ_BUILD ?= build-fuzz

.PHONY: all deps configure build run test unit-test fuzz fuzz-long bench check-catalogs clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_EXTRA) >/dev/null

# With Ninja, a target's automoc step only watches the files it saw when it
# last ran, so a Q_OBJECT header that arrives later (a new file, a rebase) is
# not moc'ed and the link fails on a missing vtable. Forgetting the automoc
# stamps makes every automoc step look again; it rewrites nothing unchanged,
# so nothing else is rebuilt.
FORGET_MOC_STAMPS = find $(1) -path '*_autogen/timestamp' -delete 2>/dev/null || true

build: configure
	@$(call FORGET_MOC_STAMPS,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@cd $(BUILD)/bin && ./Kestrane.Viduzav $(ARGS)

unit-test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 600

# Each fuzz target for a bounded time, the catalogs against the sources,
# then the unit tests, whose summary closes the run.
test: build
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SECONDS)
	@$(MAKE) --no-print-directory check-catalogs
	@$(MAKE) --no-print-directory unit-test

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON >/dev/null
	@$(call FORGET_MOC_STAMPS,$(FUZZ_BUILD))
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@scripts/run-fuzzers $(FUZZ_BUILD)/bin $(FUZZ_SECONDS)

# The catalogs against the texts of the sources: every text translated in
# every language present, placeholders and line breaks kept, msgfmt clean.
check-catalogs:
	@scripts/check-catalogs

fuzz-long:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=1800

bench: configure
	@$(call FORGET_MOC_STAMPS,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@cd $(BUILD)/bin && for b in bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; QT_QPA_PLATFORM=offscreen ./$$b || exit 1; done

clean:
	rm -rf build build-san $(FUZZ_BUILD)
