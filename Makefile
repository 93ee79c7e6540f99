# make run   - installs what is missing, builds, and opens the tutorial window
# make test  - installs what is missing, builds, runs every test headless, then again under
#              AddressSanitizer and UndefinedBehaviorSanitizer
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

export SDL_VIDEODRIVER ?= dummy
export SDL_AUDIODRIVER ?= dummy

.PHONY: all deps build run test test-fast sanitize bench clean

all: build

deps:
	@./scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER ./$(BUILD)/tutorial $(ARGS)

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The sanitized build reuses the pictures and sounds of the plain build instead of making them again.
sanitize: build
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTUTORIAL_SANITIZE=ON -DTUTORIAL_BENCH=OFF \
	  -DTUTORIAL_BUILD_ART=OFF >/dev/null
	@mkdir -p $(SANITIZE_BUILD)/data && rm -rf $(SANITIZE_BUILD)/data/art $(SANITIZE_BUILD)/data/sound && \
	  cp -r $(BUILD)/data/art $(BUILD)/data/sound $(SANITIZE_BUILD)/data/
	@cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS)

test: test-fast sanitize

# In-process figures (dummy video), then whole-process ones in a real window under X or Xvfb,
# side by side with a bare SDL2 program (skipped, with a note, where there is neither).
bench: build
	./$(BUILD)/benchmarks
	env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER ./$(BUILD)/window_figures --tutorial $(BUILD)/tutorial --bare $(BUILD)/bare_window

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
