# Elvarin HTML Editor: the two commands a new user needs are `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

DEB_PACKAGES := build-essential cmake ninja-build qt6-base-dev libgl-dev \
	libqscintilla2-qt6-dev libqt6svg6 libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool x11-utils libxtst-dev poppler-utils \
	desktop-file-utils imagemagick pkgconf libxcb1-dev

FUZZ_SECONDS ?= 60
FUZZ_DIR ?= build-fuzz

.PHONY: all deps build run test bench bench-peers fuzz clean install package screenshots

all: build

deps:
	@scripts/install-deps.sh $(DEB_PACKAGES)

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-editor.sh $(BUILD_DIR)/app/elvarin

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	$(BUILD_DIR)/bench/elvarin_bench

# The editor beside Geany (installed with apt when missing) under one Xvfb: start-up, idle
# time and peak memory, empty and with a 10 MB page. A benchmark, never a test.
bench-peers: build
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	bench/peers.sh $(BUILD_DIR)

# Each reader of outside bytes under libFuzzer with AddressSanitizer and UBSan, FUZZ_SECONDS each.
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DELVARIN_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target fuzz_targets -j $(JOBS)
	@for name in browser_files project_file page_file; do \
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

screenshots: build
	scripts/screenshots.sh $(BUILD_DIR)/app/elvarin
