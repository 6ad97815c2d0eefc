# Builds into build/ (and build-sanitize/ for the sanitizer run) through CMake.
BUILD := build
SANITIZE_BUILD := build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake g++ make libgtest-dev python3 python3-pyte
PACKAGES += libfreetype-dev fonts-pc libpng-dev

.PHONY: all build play test test-sanitize bench deps clean

all: build

deps:
	@bash tools/ensure-packages.sh $(PACKAGES)

$(BUILD)/Makefile: CMakeLists.txt
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: deps $(BUILD)/Makefile
	@cmake --build $(BUILD) -j$(JOBS)

play: build
	@$(BUILD)/numirax

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DNUMIRAX_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build
	@for script in bench/*.sh bench/*.py; do [ -e "$$script" ] || continue; echo "== $$script"; \
	  case "$$script" in *.py) /usr/bin/python3 "$$script" $(BUILD);; *) bash "$$script" $(BUILD);; esac; done

clean:
	@rm -rf $(BUILD) $(SANITIZE_BUILD)
