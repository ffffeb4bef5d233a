# The two commands of the README: `make run` and `make test`. Both install what is missing first:
# `run` only what building and playing need, `test` the test tools as well; `make deb` the
# package's build tools.
BUILD ?= build
JOBS ?= $(shell nproc)
# Where `make install` puts the game.
PREFIX ?= $(HOME)/.local
DESTDIR ?=
export DESTDIR
# A table shared by every user: by default when root installs outside a home.
SHARED ?= $(if $(filter 0,$(shell id -u)),$(if $(filter $(HOME)/%,$(abspath $(PREFIX))),,yes),)

# CMake's own make runs below this one; its folder changes are noise.
MAKEFLAGS += --no-print-directory

.PHONY: all deps deps-test deps-deb configure configure-test build build-test run test \
	test-sanitize test-roots fuzz bench pictures format install uninstall deb clean

all: build

# Stamps keep the package check and the configure step from re-running when nothing changed;
# CMake re-runs itself when its own files change.
$(BUILD)/.deps-run: tools/deps.sh
	@bash tools/deps.sh run
	@mkdir -p $(BUILD) && touch $@

$(BUILD)/.deps-test: tools/deps.sh
	@bash tools/deps.sh test
	@mkdir -p $(BUILD) && touch $@

$(BUILD)/.deps-deb: tools/deps.sh
	@bash tools/deps.sh deb
	@mkdir -p $(BUILD) && touch $@

# A first configure without the test tools; `make test` turns the tests on in the same folder.
$(BUILD)/CMakeCache.txt: | $(BUILD)/.deps-run
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMLO_TESTS=OFF >/dev/null

$(BUILD)/.tests-on: $(BUILD)/.deps-test | $(BUILD)/CMakeCache.txt
	@cmake -S . -B $(BUILD) -DTAMLO_TESTS=ON >/dev/null
	@touch $@

deps: $(BUILD)/.deps-run
deps-test: $(BUILD)/.deps-test
deps-deb: $(BUILD)/.deps-deb
configure: $(BUILD)/CMakeCache.txt
configure-test: $(BUILD)/.tests-on

build: deps configure
	@cmake --build $(BUILD) -j $(JOBS)

build-test: deps-test configure-test
	@cmake --build $(BUILD) -j $(JOBS)

# Install only copies what `make` built: run with sudo, building would leave root's files in the
# player's tree.
install: built
	@cmake --install $(BUILD) --prefix $(PREFIX)
	@if [ -n "$(SHARED)" ]; then \
		cmake --install $(BUILD) --prefix $(PREFIX) --component shared-table; fi

uninstall: built
	@cmake -DBUILD=$(BUILD) -DPREFIX=$(PREFIX) -P tools/uninstall.cmake

.PHONY: built
built:
	@[ -f $(BUILD)/zembrolt ] || { echo "Nothing is built in $(BUILD): run make first." >&2; exit 1; }

# The built program itself, installing nothing; its results are $(BUILD)/list.dat.
run: build
	$(BUILD)/zembrolt

test: build-test
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, leaks included.
SANITIZE_BUILD ?= build-asan
test-sanitize: deps-test
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMLO_SANITIZE=ON \
		-DTAMLO_TESTS=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

# The test command again in fresh roots of Debian 13 and unstable, as root (tools/roots.sh).
ROOTS ?= trixie sid
test-roots:
	@bash tools/roots.sh $(ROOTS)

# The Debian package, built from a copy of the sources; the .deb lands in the build folder.
deb: deps-deb
	@bash tools/deb.sh $(BUILD)

# Fuzzes the loader for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: build-test
	@cmake --build $(BUILD) --target load_fuzzer
	bash tests/fuzz/run.sh $(BUILD)/fuzz/load_fuzzer tests/fuzz/seeds $(BUILD)/fuzz/corpus $(FUZZ_SECONDS)

# Every benchmark (bench/README.md): RUNS turns of the start-up (30 when not given); BASE=COMMIT
# also times the program of that commit in the same turns.
RUNS ?=
bench: build-test
	@BASE=$(BASE) bash bench/run.sh $(BUILD) $(RUNS)

# Redraws the committed pictures in res/ from their generator.
pictures: configure
	@cmake --build $(BUILD) --target pictures

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Everything built goes; a list.dat that a game saved beside build/zembrolt stays.
clean:
	@if [ -d $(BUILD) ]; then \
		find $(BUILD) -mindepth 1 -maxdepth 1 ! -name list.dat -exec rm -rf {} +; fi
	@if [ -d $(BUILD) ] && [ -z "$$(ls -A $(BUILD))" ]; then rmdir $(BUILD); fi
