# Builds into build/ (and build-sanitize/ for the sanitizer run) through CMake and Ninja.
BUILD := build
SANITIZE_BUILD := build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages by purpose, listed once; each part adds its own: PLAY_PACKAGES += libfoo-dev
PLAY_PACKAGES := cmake g++ ninja-build
TEST_PACKAGES := libgtest-dev python3 python3-pyte
# The font tables are checked against the fonts they come from; golden pictures are PNG.
TEST_PACKAGES += libfreetype-dev fonts-pc libpng-dev
# The window is drawn with SDL2's video.
PLAY_PACKAGES += libsdl2-dev
# The window's end-to-end test and benchmark: a virtual X display, keys from xdotool, pictures by xwd.
TEST_PACKAGES += xvfb xdotool x11-apps xauth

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

build: test-deps
	@bash tools/configure.sh $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMIRAX_TESTS=ON
	@$(call NINJA,$(BUILD))

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-sanitize: test-deps
	@bash tools/configure.sh $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DNUMIRAX_SANITIZE=ON -DNUMIRAX_TESTS=ON
	@$(call NINJA,$(SANITIZE_BUILD))
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build
	@for script in bench/*.sh bench/*.py; do [ -e "$$script" ] || continue; echo "== $$script"; \
	  case "$$script" in *.py) /usr/bin/python3 "$$script" $(BUILD);; *) bash "$$script" $(BUILD);; esac; done

clean:
	@rm -rf $(BUILD) $(SANITIZE_BUILD)

# The game in a window: the VGA picture pixel for pixel, scaled 4:3.
.PHONY: play-window
play-window: play-deps
	@[ -f $(BUILD)/build.ninja ] || bash tools/configure.sh $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMIRAX_TESTS=OFF
	@$(call NINJA,$(BUILD),--target numirax)
	@$(BUILD)/numirax --window
