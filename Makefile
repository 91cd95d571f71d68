# The two commands: `make run` and `make test`. Both install what is
# missing first (scripts/install-deps), then configure and build.
BUILD      ?= build
SAN_BUILD  ?= build-san
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
TEST_ENV    = QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled: \
              XDG_RUNTIME_DIR=$(CURDIR)/$(BUILD)/xdg-runtime

.PHONY: all deps build run test test-sanitize soak bench fuzz-build fuzz-smoke fuzz install uninstall docs package lintian clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake --preset dev >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ]; then \
	  echo "No display here. The program opens a window: run 'make run' in a desktop session,"; \
	  echo "or without one: xvfb-run -a $(BUILD)/bin/Plot_Quenfy"; \
	  exit 0; \
	fi
	@$(BUILD)/bin/Plot_Quenfy

test: build
	@mkdir -p $(BUILD)/xdg-runtime && chmod 700 $(BUILD)/xdg-runtime
	@cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

# The whole suite again with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer. The leak suppressions name only what Qt,
# fontconfig and the graphics stack keep for the life of the process.
test-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@mkdir -p $(SAN_BUILD)/xdg-runtime && chmod 700 $(SAN_BUILD)/xdg-runtime
	@cd $(SAN_BUILD) && QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled: \
	  XDG_RUNTIME_DIR=$(CURDIR)/$(SAN_BUILD)/xdg-runtime \
	  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Installs into PREFIX (default /usr/local); DESTDIR is honoured. The list
# of what was installed is kept as $(BUILD)/installed-files.txt for make
# uninstall (CMake's own install_manifest.txt is rewritten by every
# install, the test's of an installed tree too).
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@cp $(BUILD)/install_manifest.txt $(BUILD)/installed-files.txt

# Removes what the last make install put in place.
uninstall:
	@cmake -DMANIFEST=$(BUILD)/installed-files.txt -P cmake/Uninstall.cmake

# The library's reference: $(BUILD)/docs/html/index.html (Doxygen).
docs: build
	@scripts/install-deps doxygen
	@cmake --preset dev >/dev/null
	@cmake --build $(BUILD) --target docs

# The Debian packages, under /usr, into $(BUILD)/: libostrelplatform1,
# libostrel1, libostrel-dev and plot-quenfy.
package: docs
	@rm -f $(BUILD)/*.deb
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/*.deb

# lintian on every package: no error, no warning (a minute or two).
lintian: package
	@scripts/install-deps lintian
	@lintian --fail-on error,warning $(BUILD)/*.deb && echo "lintian: no errors, no warnings"

# Each program for SOAK_SECONDS under the sanitizers, driven by random
# input events from SOAK_SEED (scripts/soak).
SOAK_SECONDS ?= 600
SOAK_SEED    ?= 1
soak: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS) --target soak_programs
	@SAN_BUILD=$(SAN_BUILD) scripts/soak $(SOAK_SECONDS) $(SOAK_SEED)

bench: build
	@scripts/run-benchmarks

# The fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer).
fuzz-build: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

# Every target a few seconds on its seeds and regressions.
fuzz-smoke: fuzz-build
	@QT_QPA_PLATFORM=offscreen FUZZ_BUILD=$(FUZZ_BUILD) scripts/fuzz smoke

# A long run of one target: make fuzz TARGET=list [FUZZ_SECONDS=1800]
FUZZ_SECONDS ?= 1800
fuzz: fuzz-build
	@QT_QPA_PLATFORM=offscreen FUZZ_BUILD=$(FUZZ_BUILD) scripts/fuzz run $(TARGET) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) build-cov
