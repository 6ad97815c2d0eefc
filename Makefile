# Builds into build/ (and build-sanitize/, build-fuzz/, build-release/) through CMake and Ninja.
BUILD := build
SANITIZE_BUILD := build-sanitize
FUZZ_BUILD := build-fuzz
RELEASE_BUILD := build-release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages by purpose, listed once; each part adds its own: PLAY_PACKAGES += libfoo-dev
PLAY_PACKAGES := cmake g++ ninja-build
# The tones are heard through SDL2's audio subsystem; the window is drawn with its video.
PLAY_PACKAGES += libsdl2-dev
# The terminal and the window speak through speech-dispatcher's client library (its service in
# speech-dispatcher) and ask the session's D-Bus whether a screen reader runs.
PLAY_PACKAGES += libspeechd-dev speech-dispatcher libdbus-1-dev
TEST_PACKAGES := libgtest-dev python3 python3-pyte
# The font tables are checked against the fonts they come from; golden pictures are PNG (libpng-dev,
# with the installing packages below).
TEST_PACKAGES += libfreetype-dev fonts-pc
# The window's end-to-end test and benchmark: a virtual X display, keys from xdotool, pictures by xwd.
TEST_PACKAGES += xvfb xdotool x11-apps xauth
# The terminal tests build a Latin-1 locale of their own with localedef.
TEST_PACKAGES += locales
# The speech tests: a session bus of their own with a stand-in for the desktop's accessibility bus.
TEST_PACKAGES += dbus-daemon python3-dbus python3-gi

# Configures build directory $(1) with the CMake options $(2), quietly; options after
# --when-new go only to a directory not configured yet (see scripts/configure.sh).
CONFIGURE = bash scripts/configure.sh $(1) $(2)
comma := ,
# Builds $(1) (the targets $(2), or all): progress on one line in a terminal, elsewhere (logs)
# only what the compiler says (see scripts/build.sh).
NINJA = bash scripts/build.sh $(1) -j$(JOBS) $(2)

# Playing builds the program alone; a directory configured for the tests keeps them.
PLAY_OPTIONS := --when-new -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMIRAX_TESTS=OFF
# The build directory as the tests want it: everything, the page included.
TEST_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMIRAX_TESTS=ON -DNUMIRAX_DESKTOP=ON -DNUMIRAX_WEB=ON

.PHONY: all build play play-window play-deps test-deps test test-sanitize bench clean

all: build

play-deps:
	@bash scripts/ensure-packages.sh play $(PLAY_PACKAGES)

test-deps:
	@bash scripts/ensure-packages.sh tests $(PLAY_PACKAGES) $(TEST_PACKAGES)

play: play-deps
	@$(call CONFIGURE,$(BUILD),$(PLAY_OPTIONS))
	@$(call NINJA,$(BUILD),--target numirax)
	@$(BUILD)/numirax

# The game in a window: the VGA picture pixel for pixel, scaled 4:3.
play-window: play-deps
	@$(call CONFIGURE,$(BUILD),$(PLAY_OPTIONS))
	@$(call NINJA,$(BUILD),--target numirax)
	@$(BUILD)/numirax --window

build: test-deps
	@$(call CONFIGURE,$(BUILD),$(TEST_OPTIONS))
	@$(call NINJA,$(BUILD))

# Everything is built, the page included, before any test runs.
test: build web-test-deps fuzz-short
	@cd $(BUILD) && ctest --output-on-failure --progress -j$(JOBS)

test-sanitize: test-deps
	@$(call CONFIGURE,$(SANITIZE_BUILD),-DCMAKE_BUILD_TYPE=Debug -DNUMIRAX_SANITIZE=ON -DNUMIRAX_TESTS=ON)
	@$(call NINJA,$(SANITIZE_BUILD))
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure --progress -j$(JOBS)

bench: build web-test-deps
	@for script in bench/*.sh bench/*.py; do [ -e "$$script" ] || continue; echo "== $$script"; \
	  case "$$script" in *.py) /usr/bin/python3 "$$script" $(BUILD);; *) bash "$$script" $(BUILD);; esac; done

clean:
	@rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD)

# The web page: the build gathers it in build/site/ (index.html, index.js, index.wasm and the
# page's other files, nothing of the build), compiled by Debian's emscripten.
SITE := $(BUILD)/site
# Emscripten builds the page; Node runs the compiler's own scripts. The page's icons are drawn
# by the desktop icons' tool, which writes PNG. Terser and minify make the site's script and
# page small.
WEB_PACKAGES := emscripten nodejs libpng-dev terser minify
# The page's tests drive Debian's Chromium and Firefox ESR through puppeteer-core, installed from
# its lock file by npm (a package of its own: Debian's Node.js does not carry it).
TEST_PACKAGES += $(WEB_PACKAGES) chromium firefox-esr npm

.PHONY: web web-deps play-web web-test-deps

web-deps:
	@bash scripts/ensure-packages.sh web $(PLAY_PACKAGES) $(WEB_PACKAGES)

web: web-deps
	@$(call CONFIGURE,$(BUILD),-DNUMIRAX_WEB=ON $(PLAY_OPTIONS))
	@$(call NINJA,$(BUILD),--target numirax_page)

# Serves the site folder alone, on this machine only.
WEB_PORT ?= 8000
play-web: web
	@echo "Open http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)" && \
	  exec /usr/bin/python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory "$(abspath $(SITE))"

# The tests take the page and the npm packages of the lock file.
web-test-deps: test-deps
	@[ tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ] || \
	  (cd tests/web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)

# Fuzzing: libFuzzer targets built by clang with AddressSanitizer and UBSan in their own
# directory. `make fuzz` runs each for FUZZ_SECONDS; `make test` gives each a short run.
FUZZ_SECONDS ?= 60
# clang, libFuzzer and the sanitizer runtimes build the fuzz targets.
FUZZ_PACKAGES := clang libfuzzer-14-dev libclang-rt-14-dev
TEST_PACKAGES += $(FUZZ_PACKAGES)

.PHONY: fuzz fuzz-build fuzz-short

fuzz-build: test-deps
	@$(call CONFIGURE,$(FUZZ_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DNUMIRAX_TESTS=OFF -DNUMIRAX_FUZZ=ON)
	@$(call NINJA,$(FUZZ_BUILD),--target fuzz_targets)

fuzz-short: fuzz-build
	@cd $(FUZZ_BUILD) && ctest -L fuzz --output-on-failure -j$(JOBS)

fuzz: fuzz-build
	@sh tests/fuzz/run_all.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Installing and packaging: build-release/ holds the program as it is installed, without tests.
PREFIX ?= /usr/local
# Debian's hardening for what is installed.
HARDENING := -D_FORTIFY_SOURCE=2 -fstack-protector-strong
# The icons are drawn at build time and written as PNG files.
INSTALL_PACKAGES := libpng-dev
# CPack's Debian generator finds the libraries the program needs with dpkg-shlibdeps and file.
PACKAGE_PACKAGES := $(INSTALL_PACKAGES) dpkg-dev file
# The tests install and package it, check the desktop entry, the AppStream metadata, the manual
# pages and the package.
TEST_PACKAGES += $(PACKAGE_PACKAGES) desktop-file-utils appstream man-db lintian

.PHONY: release install uninstall package

release:
	@bash scripts/ensure-packages.sh $(or $(PURPOSE),install) $(PLAY_PACKAGES) $(INSTALL_PACKAGES) $(EXTRA_PACKAGES)
	@$(call CONFIGURE,$(RELEASE_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMIRAX_TESTS=OFF -DNUMIRAX_DESKTOP=ON \
	  -DCMAKE_CXX_FLAGS="$(HARDENING)" -DCMAKE_EXE_LINKER_FLAGS="-Wl$(comma)-z$(comma)relro$(comma)-z$(comma)now")
	@$(call NINJA,$(RELEASE_BUILD))

# PREFIX=/usr/local and an empty DESTDIR unless told otherwise.
install: release
	@DESTDIR="$(DESTDIR)" bash scripts/install.sh $(RELEASE_BUILD) "$(PREFIX)"

# What `make install` put in place, wherever it went (DESTDIR and PREFIX included).
uninstall:
	@bash scripts/uninstall.sh $(RELEASE_BUILD)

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
	@$(call CONFIGURE,$(BUILD),$(TEST_OPTIONS))
	@$(call NINJA,$(BUILD),--target numirax-snapshot)
	@mkdir -p $(PICTURES) && for session in $$($(SNAPSHOT) --list | cut -d' ' -f1); do \
	  $(SNAPSHOT) $$session $(PICTURES)/$$session.png || exit 1; done; ls $(PICTURES)
