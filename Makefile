# Elvarin HTML Editor: the two commands a new user needs are `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

# The Debian packages each target needs; `make deps` installs them all, and every target
# installs just its own.
# Configuring the tree finds the X libraries of the real-input test too (pkgconf, libxtst-dev).
BUILD_PACKAGES := build-essential cmake ninja-build qt6-base-dev libgl-dev libqscintilla2-qt6-dev \
	libqt6svg6 pkgconf libxtst-dev
# The real editor under Xvfb (and a keyboard layout with AltGr for it), the print test's PDF
# reader, the desktop and package checks, the font the dialogs' layout test reads them at, and
# the formatter of the source check.
TEST_PACKAGES := $(BUILD_PACKAGES) xvfb xdotool x11-xkb-utils poppler-utils desktop-file-utils \
	appstream clang-format shared-mime-info lintian fonts-dejavu-core
BENCH_PACKAGES := $(BUILD_PACKAGES) xvfb xdotool pkgconf libxcb1-dev
FUZZ_PACKAGES := $(BUILD_PACKAGES) clang libclang-rt-14-dev
SCREENSHOT_PACKAGES := $(BUILD_PACKAGES) xvfb xdotool imagemagick
ALL_PACKAGES := $(sort $(TEST_PACKAGES) $(BENCH_PACKAGES) $(FUZZ_PACKAGES) $(SCREENSHOT_PACKAGES))
# `make deps` alone installs every target's packages; `make deps fuzz` only those of fuzz.
packages_for = $(if $(filter test,$(1)),$(TEST_PACKAGES),$(if $(filter bench bench-peers bench-outside,$(1)),$(BENCH_PACKAGES),$(if $(filter fuzz,$(1)),$(FUZZ_PACKAGES),$(if $(filter screenshots,$(1)),$(SCREENSHOT_PACKAGES),$(BUILD_PACKAGES)))))
DEPS_GOALS := $(filter-out deps clean,$(MAKECMDGOALS))

FUZZ_SECONDS ?= 60
FUZZ_DIR ?= build-fuzz
FUZZ_TARGETS := $(shell sed -n 's/^set(fuzz_targets \(.*\))$$/\1/p' tests/fuzz/CMakeLists.txt)

.PHONY: all deps build run test bench bench-peers bench-outside fuzz clean install package screenshots \
	build-deps test-deps bench-deps fuzz-deps screenshot-deps

all: build

deps:
	@scripts/install-deps.sh $(if $(DEPS_GOALS),$(sort $(foreach goal,$(DEPS_GOALS),$(call packages_for,$(goal)))),$(ALL_PACKAGES))
build-deps:
	@scripts/install-deps.sh $(BUILD_PACKAGES)
test-deps:
	@scripts/install-deps.sh $(TEST_PACKAGES)
bench-deps:
	@scripts/install-deps.sh $(BENCH_PACKAGES)
fuzz-deps:
	@scripts/install-deps.sh $(FUZZ_PACKAGES)
screenshot-deps:
	@scripts/install-deps.sh $(SCREENSHOT_PACKAGES)

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: build-deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the editor is built, and it starts in a scratch folder of the build tree, so that its
# browser files and preview copy stay out of the checkout.
run: build-deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) --target elvarin -j $(JOBS)
	@mkdir -p $(BUILD_DIR)/run
	@cd $(BUILD_DIR)/run && $(CURDIR)/scripts/run-editor.sh $(abspath $(BUILD_DIR))/app/elvarin

test: test-deps build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: bench-deps build
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	$(BUILD_DIR)/bench/elvarin_bench

# The editor beside Geany and Kate (installed with apt when missing) under one Xvfb: start-up,
# idle time and peak memory, empty, with a 10 MB page, a 100 MB page, pages in one line (10 MB
# and 1 MB) and a page with one 2 MB line; then the first Ctrl+End and PgDn on the 10 MB page,
# through X. A benchmark, never a test.
bench-peers: bench-deps build
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	bench/peers.sh $(BUILD_DIR)

# Keys and commands sent through the X server to the editor, each timed until its screen is
# still, against its goal (beside a 1 KB page, the floor of the X round trip): long-line pages,
# the first Ctrl+End and paging on 10 and 100 MB, Word Wrap and Line Numbers on, Replace All and
# Hide Tags. ELVARIN_OUTSIDE=lines,wrap,... runs some parts only.
bench-outside: bench-deps build
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	bench/outside_keys.sh $(BUILD_DIR)

# Each reader of outside bytes under libFuzzer with AddressSanitizer and UBSan, FUZZ_SECONDS each.
fuzz: fuzz-deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DELVARIN_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target fuzz_targets -j $(JOBS)
	@for name in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_DIR)/corpus/$$name $(FUZZ_DIR)/artifacts; \
		echo "== fuzzing $$name for $(FUZZ_SECONDS) s"; \
		QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/tests/fuzz/lsan.supp \
			$(FUZZ_DIR)/tests/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) \
			-artifact_prefix=$(CURDIR)/$(FUZZ_DIR)/artifacts/$$name- -print_final_stats=1 \
			$(CURDIR)/$(FUZZ_DIR)/corpus/$$name $(CURDIR)/tests/fuzz/corpus/$$name || exit 1; \
	done

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR)

# The editor as a desktop application: `make install` (PREFIX=/usr/local, DESTDIR for a
# staging root), `make package` (a Debian package in $(BUILD_DIR)/package), and the README's
# screenshots.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build
	cd $(BUILD_DIR) && cpack -G DEB

screenshots: screenshot-deps build
	scripts/screenshots.sh $(BUILD_DIR)/app/elvarin
