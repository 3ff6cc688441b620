# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=

.PHONY: all deps configure build build-app run test test-asan clean

all: build

deps:
	bash tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

# What `make run` starts, and nothing else: the application and the server.
build-app: configure
	cmake --build $(BUILD_DIR) --target tarnwick tarnwick-server

run: build-app
	bash tools/run.sh $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --timeout 600 -j2

# The core libraries (host, records, vault, stores, server, ycrdt) and their tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of their own.
ASAN_DIR ?= $(BUILD_DIR)-asan
ASAN_TESTS = host_|vault_|model_|server_|ycrdt_tst_
test-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) --target tw_asan_tests
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure --timeout 600 -j2 -R '^($(ASAN_TESTS))'

clean:
	rm -rf $(BUILD_DIR)
