# make run     - installs what is missing, builds the program, and opens the tutorial window
# make test    - installs what is missing, builds, runs every test headless, then again under
#                AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of each fuzzer,
#                then the browser version in headless Chromium (make web-test)
# make monkey EVENTS=N SEED=S - a long random-input run in the sanitized build; a failing run is
#                written out as an automation script that replays it
# make bench   - the benchmarks
# make web     - the browser version in build-web/ (installs emscripten and chromium, builds the
#                libraries it links once into build-web/cache); serve that folder and open it
# make fresh-check - as root: the README's two commands on a bare Debian 12 (a debootstrap chroot of
#                this machine's archive, the committed checkout copied in); slow, not part of make test
# make install DESTDIR=D PREFIX=P - installs the program, its data, menu entry, icons and manual
#                page under D/P (PREFIX defaults to /usr/local, DESTDIR to nothing)
# make deb     - the Debian package, in build/package/; make deb-check checks it
# On a machine without make, `sh run.sh` and `sh test.sh` install it first.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
EVENTS ?= 100000
SEED ?= 1
FUZZ_RUNS ?= 3000
FUZZ_EVENT_RUNS ?= 80

MAKEFLAGS += --no-print-directory

# The tests run without a display or a sound card. The window (make run, the window figures of
# make bench) takes out again only the dummy drivers set here, never a driver the user chose.
BUILD_DRIVERS := $(if $(filter undefined,$(origin SDL_VIDEODRIVER)),-u SDL_VIDEODRIVER) \
  $(if $(filter undefined,$(origin SDL_AUDIODRIVER)),-u SDL_AUDIODRIVER)
export SDL_VIDEODRIVER ?= dummy
export SDL_AUDIODRIVER ?= dummy

SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: all deps configure build program run test test-fast sanitize-configure sanitize fuzz monkey bench web web-test \
  install-files install deb deb-check fresh-check clean

all: build

deps:
	@./scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# A folder's first build says before it starts how long it takes (measured with JOBS=4).
FIRST_BUILD = @[ -e $(BUILD)/tutorial ] || echo "First build in $(BUILD)/: about $(1) minutes with 4 cores ($(2)); \
  later builds redo only what changed."

build: configure
	$(call FIRST_BUILD,6 to 7,the program with its pictures and sounds and all the tests)
	@cmake --build $(BUILD) -j$(JOBS)

# Only the program and its data: no tests, no benchmarks.
program: configure
	$(call FIRST_BUILD,2 to 3,the program and its pictures and sounds)
	@cmake --build $(BUILD) -j$(JOBS) --target tutorial

run: program
	@env $(BUILD_DRIVERS) ./$(BUILD)/tutorial $(ARGS)

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The sanitized and the fuzzing builds reuse the pictures and sounds of the plain build instead
# of making them again.
sanitize-configure: build
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTUTORIAL_SANITIZE=ON -DTUTORIAL_BENCH=OFF \
	  -DTUTORIAL_BUILD_ART=OFF >/dev/null
	@mkdir -p $(SANITIZE_BUILD)/data && rm -rf $(SANITIZE_BUILD)/data/art $(SANITIZE_BUILD)/data/sound && \
	  cp -r $(BUILD)/data/art $(BUILD)/data/sound $(SANITIZE_BUILD)/data/

sanitize: sanitize-configure
	@cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j$(JOBS)

# libFuzzer targets (clang): the automation line parser and the data loaders, a bounded run
# each from the seeds and the shipped data files; then the game played by input events, from its
# seeds and a fresh corpus each time (an input plays up to 3000 frames, so a run of it costs far
# more than one of the others: FUZZ_EVENT_RUNS counts its runs).
# One run: the target, its runs, its options and corpus; the log shown whole when it fails.
FUZZ_RUN = cd $(FUZZ_BUILD) && $(SANITIZER_ENV) ./fuzz_$(1) -runs=$(2) -seed=1 $(3) >fuzz_$(1).log 2>&1 \
  || { cat fuzz_$(1).log; exit 1; }; tail -1 fuzz_$(1).log
fuzz: build
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTUTORIAL_FUZZ=ON \
	  -DTUTORIAL_TESTS=OFF -DTUTORIAL_BENCH=OFF -DTUTORIAL_BUILD_ART=OFF >/dev/null
	@mkdir -p $(FUZZ_BUILD)/data && rm -rf $(FUZZ_BUILD)/data/art $(FUZZ_BUILD)/data/sound && \
	  cp -r $(BUILD)/data/art $(BUILD)/data/sound $(FUZZ_BUILD)/data/
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_automation fuzz_data fuzz_events
	@rm -rf $(FUZZ_BUILD)/corpus/events && mkdir -p $(FUZZ_BUILD)/corpus/automation $(FUZZ_BUILD)/corpus/data \
	  $(FUZZ_BUILD)/corpus/events && cp scene/*.json $(FUZZ_BUILD)/corpus/data/
	$(call FUZZ_RUN,automation,$(FUZZ_RUNS),-dict=$(CURDIR)/fuzz/automation.dict corpus/automation $(CURDIR)/fuzz/seeds/automation)
	$(call FUZZ_RUN,data,$(FUZZ_RUNS),corpus/data)
	$(call FUZZ_RUN,events,$(FUZZ_EVENT_RUNS),-max_len=1024 corpus/events $(CURDIR)/fuzz/seeds/events)

test: test-fast sanitize fuzz web-test

monkey: sanitize-configure
	@cmake --build $(SANITIZE_BUILD) -j$(JOBS) --target monkey
	$(SANITIZER_ENV) XDG_CONFIG_HOME=$(CURDIR)/$(SANITIZE_BUILD)/test-config ./$(SANITIZE_BUILD)/monkey --events $(EVENTS) --seed $(SEED) --replay $(CURDIR)/monkey-replay-$(SEED).txt

# In-process figures (dummy video), then whole-process ones in a real window under X or Xvfb,
# side by side with a bare SDL2 program (skipped, with a note, where there is neither).
bench: build
	@./scripts/deps.sh xvfb
	./$(BUILD)/benchmarks
	env $(BUILD_DRIVERS) ./$(BUILD)/window_figures --tutorial $(BUILD)/tutorial --bare $(BUILD)/bare_window

# The browser version: the native build draws the pictures and sounds, the libraries are built
# for WebAssembly once (a cache in the build folder), then the game, its data and the page.
web: program
	@./scripts/web/deps.sh
	@sh scripts/web/libs.sh $(WEB_BUILD)/cache $(JOBS)
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DTUTORIAL_WEB_PREFIX=$(CURDIR)/$(WEB_BUILD)/cache/prefix -DTUTORIAL_WEB_DATA=$(CURDIR)/$(BUILD)/data \
	  -DTUTORIAL_WEB_ICONS=$(CURDIR)/$(BUILD)/icons >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j$(JOBS)

# The browser test: headless Chromium at a phone's viewport, with the pinned puppeteer-core.
web-test: web
	@cd tests/web && if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then \
	  npm ci --no-audit --no-fund --loglevel=error; fi
	node tests/web/browser_test.cjs --web $(WEB_BUILD) --native $(BUILD)/tutorial

# The README's set-up commands on a bare Debian 12 in a chroot (needs root; see scripts/fresh_check.sh).
fresh-check:
	@sh scripts/fresh_check.sh
# Installing: the program, its data and what the desktop shows of it, without tests.
install-files: configure
	@cmake --build $(BUILD) -j$(JOBS) --target tutorial package_files

install: install-files
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# The Debian package (CPack), with the dependencies dpkg-shlibdeps finds in the program.
deb: install-files
	@./scripts/deps.sh dpkg-dev
	@rm -f $(BUILD)/package/*.deb
	@cd $(BUILD) && cpack -G DEB --config CPackConfig.cmake >package.log 2>&1 || { cat package.log; exit 1; }
	@ls $(BUILD)/package/*.deb

# Its files, lintian (when installed), and the unpacked program run from another folder; then
# `make install` under another prefix, run the same way.
deb-check: deb
	@./scripts/deps.sh lintian
	@sh packaging/deb_check.sh package $$(ls $(BUILD)/package/*.deb)
	@sh packaging/deb_check.sh installed $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
