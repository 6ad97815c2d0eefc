# Builds into build/ (and build-sanitize/ for the sanitizer run) through CMake and Ninja.
BUILD := build
SANITIZE_BUILD := build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages by purpose, listed once; each part adds its own: PLAY_PACKAGES += libfoo-dev
PLAY_PACKAGES := cmake g++ ninja-build
# The tones are heard through SDL2's audio subsystem; the window is drawn with its video.
PLAY_PACKAGES += libsdl2-dev
TEST_PACKAGES := libgtest-dev python3 python3-pyte
# The font tables are checked against the fonts they come from; golden pictures are PNG.
TEST_PACKAGES += libfreetype-dev fonts-pc libpng-dev
# The window's end-to-end test and benchmark: a virtual X display, keys from xdotool, pictures by xwd.
TEST_PACKAGES += xvfb xdotool x11-apps xauth
# The terminal tests build a Latin-1 locale of their own with localedef.
TEST_PACKAGES += locales

# Progress on one line in a terminal; elsewhere (logs) only what the compiler says.
NINJA = if [ -t 1 ]; then cmake --build $(1) -j$(JOBS) $(2); else cmake --build $(1) -j$(JOBS) $(2) -- --quiet; fi

.PHONY: all build play play-deps test-deps test test-sanitize bench clean

all: build

play-deps:
	@bash tools/ensure-packages.sh play $(PLAY_PACKAGES)

test-deps:
	@bash tools/ensure-packages.sh tests $(PLAY_PACKAGES) $(TEST_PACKAGES)

# Playing builds the program alone; a directory configured for the tests keeps them.
play: play-deps
	@[ -f $(BUILD)/build.ninja ] || bash tools/configure.sh $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMIRAX_TESTS=OFF
	@$(call NINJA,$(BUILD),--target numirax)
	@$(BUILD)/numirax

# The build directory as the tests want it.
CONFIGURE_TESTS = bash tools/configure.sh $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMIRAX_TESTS=ON -DNUMIRAX_DESKTOP=ON

build: test-deps
	@$(CONFIGURE_TESTS)
	@$(call NINJA,$(BUILD))

test: build
	@cd $(BUILD) && ctest --output-on-failure --progress -j$(JOBS)

test-sanitize: test-deps
	@bash tools/configure.sh $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DNUMIRAX_SANITIZE=ON -DNUMIRAX_TESTS=ON
	@$(call NINJA,$(SANITIZE_BUILD))
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure --progress -j$(JOBS)

bench: build
	@for script in bench/*.sh bench/*.py; do [ -e "$$script" ] || continue; echo "== $$script"; \
	  case "$$script" in *.py) /usr/bin/python3 "$$script" $(BUILD);; *) bash "$$script" $(BUILD);; esac; done

clean:
	@rm -rf $(BUILD) $(SANITIZE_BUILD) $(RELEASE_BUILD)

# The web page: build-web/ holds index.html, index.js and index.wasm, built with Debian's emscripten.
WEB_BUILD := build-web
# Emscripten builds the page; Node runs the compiler's own scripts. The page's icons are drawn
# at build time by the desktop icons' tool, built for this machine, which writes PNG.
WEB_PACKAGES := emscripten nodejs libpng-dev
# The page's tests drive Debian's Chromium and Firefox ESR through puppeteer-core, installed by
# the machine's npm (it comes with Node.js) from its lock file.
TEST_PACKAGES += $(WEB_PACKAGES) chromium firefox-esr

.PHONY: web web-deps play-web web-test-deps

web-deps:
	@bash tools/ensure-packages.sh web $(PLAY_PACKAGES) $(WEB_PACKAGES)

web: web-deps
	@export NODE_PATH=/usr/share/nodejs; \
	  [ -f $(WEB_BUILD)/build.ninja ] || emcmake cmake -G Ninja -S host/web -B $(WEB_BUILD) >$(WEB_BUILD).log 2>&1 || \
	    { cat $(WEB_BUILD).log >&2; rm -f $(WEB_BUILD).log; exit 1; }; rm -f $(WEB_BUILD).log; \
	  $(call NINJA,$(WEB_BUILD))

# Serves the page on this machine only.
WEB_PORT ?= 8000
play-web: web
	@cd $(WEB_BUILD) && echo "Open http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)" && \
	  exec /usr/bin/python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The tests take the page and the npm packages of the lock file.
web-test-deps: test-deps
	@[ tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ] || \
	  (cd tests/web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)

test: web web-test-deps
bench: web web-test-deps

.PHONY: clean-web
clean: clean-web
clean-web:
	@rm -rf $(WEB_BUILD)

# Fuzzing: libFuzzer targets built by clang with AddressSanitizer and UBSan in their own
# directory. `make fuzz` runs each for FUZZ_SECONDS; `make test` gives each a short run.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
# clang, libFuzzer and the sanitizer runtimes build the fuzz targets.
FUZZ_PACKAGES := clang libfuzzer-14-dev libclang-rt-14-dev
TEST_PACKAGES += $(FUZZ_PACKAGES)

.PHONY: fuzz fuzz-build fuzz-short clean-fuzz

fuzz-build: test-deps
	@bash tools/configure.sh $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DNUMIRAX_TESTS=OFF -DNUMIRAX_FUZZ=ON
	@$(call NINJA,$(FUZZ_BUILD),--target fuzz_targets)

fuzz-short: fuzz-build
	@cd $(FUZZ_BUILD) && ctest -L fuzz --output-on-failure -j$(JOBS)

fuzz: fuzz-build
	@sh tests/fuzz/run_all.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

test: fuzz-short

clean: clean-fuzz
clean-fuzz:
	@rm -rf $(FUZZ_BUILD)

# Installing and packaging: build-release/ holds the program as it is installed, without tests.
RELEASE_BUILD := build-release
PREFIX ?= /usr/local
# Debian's hardening for what is installed.
HARDENING := -D_FORTIFY_SOURCE=2 -fstack-protector-strong
# The icons are drawn at build time and written as PNG files.
INSTALL_PACKAGES := libpng-dev
# CPack's Debian generator finds the libraries the program needs with dpkg-shlibdeps and file.
PACKAGE_PACKAGES := $(INSTALL_PACKAGES) dpkg-dev file
# The tests install and package it, check the desktop entry, the manual pages and the package.
TEST_PACKAGES += $(PACKAGE_PACKAGES) desktop-file-utils man-db lintian

.PHONY: release install package

release:
	@bash tools/ensure-packages.sh $(or $(PURPOSE),install) $(PLAY_PACKAGES) $(INSTALL_PACKAGES) $(EXTRA_PACKAGES)
	@bash tools/configure.sh $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMIRAX_TESTS=OFF -DNUMIRAX_DESKTOP=ON \
	  -DCMAKE_CXX_FLAGS="$(HARDENING)" -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now"
	@$(call NINJA,$(RELEASE_BUILD))

# PREFIX=/usr/local and an empty DESTDIR unless told otherwise.
install: release
	@DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_BUILD) --prefix "$(PREFIX)" --strip

# Writes numirax_VERSION_ARCH.deb here: apt-get install ./numirax_*.deb installs it.
package: PURPOSE := package
package: EXTRA_PACKAGES := $(PACKAGE_PACKAGES)
package: release
	@cd $(RELEASE_BUILD) && log=$$(mktemp) && \
	  { cpack -B packages >"$$log" 2>&1 || { cat "$$log" >&2; rm -f "$$log"; exit 1; }; } && rm -f "$$log"
	@cp $(RELEASE_BUILD)/packages/numirax_*.deb . && ls numirax_*.deb

# The README's pictures: the last screens of the scripted sessions that the golden tests check,
# drawn by the pixel renderer into docs/pictures/.
PICTURES := docs/pictures
SNAPSHOT := $(BUILD)/tools/snapshot/numirax-snapshot

.PHONY: screenshots

screenshots: test-deps
	@$(CONFIGURE_TESTS)
	@$(call NINJA,$(BUILD),--target numirax-snapshot)
	@mkdir -p $(PICTURES) && for session in $$($(SNAPSHOT) --list | cut -d' ' -f1); do \
	  $(SNAPSHOT) $$session $(PICTURES)/$$session.png || exit 1; done; ls $(PICTURES)

# The game in a window: the VGA picture pixel for pixel, scaled 4:3.
.PHONY: play-window
play-window: play-deps
	@[ -f $(BUILD)/build.ninja ] || bash tools/configure.sh $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMIRAX_TESTS=OFF
	@$(call NINJA,$(BUILD),--target numirax)
	@$(BUILD)/numirax --window
