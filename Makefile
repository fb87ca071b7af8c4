# Elvarin HTML Editor: the two commands a new user needs are `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

DEB_PACKAGES := build-essential cmake ninja-build qt6-base-dev libgl-dev \
	libqscintilla2-qt6-dev libqt6svg6 libbenchmark-dev xvfb xdotool x11-utils poppler-utils

.PHONY: all deps build run test bench clean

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

clean:
	rm -rf $(BUILD_DIR)
