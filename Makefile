# Set-up, build, run and test of the Zorvek_Quelsim1 simulation module.
BUILD     ?= build
SAN_BUILD ?= build-sanitize
OCT_BUILD ?= build-octave
JOBS      ?= $(shell nproc)

# Debian packages the build needs beyond the machine's compiler, CMake,
# GoogleTest and Google Benchmark.
DEB_PACKAGES = cmake g++ make libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev

.PHONY: all deps build run test sanitize bench octave octave-test format clean

all: build

# Installs the packages that are missing (needs root or sudo; skipped when all are there).
deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# The main job: the bundled examples through the module on the embedded host,
# the tilt manoeuvre on attitude chart c1, then the drive on velocity chart c23.
run: build
	$(BUILD)/zq-host run --chart 1 --in examples/tilt_manoeuvre.csv --truth examples/tilt_truth.csv --loop P=Piii --loop bias1=bias --loop K1=K --loop y1=y --loop angle1=angle --out $(BUILD)/tilt_estimate.csv
	$(BUILD)/zq-host run --chart 23 --in examples/velocity_drive.csv --truth examples/velocity_truth.csv --loop P=Piii --loop bias1=bias --loop K1=K --loop y1=y --loop Vx=vxk --out $(BUILD)/velocity_estimate.csv

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZQ_SANITIZE=ON -DZQ_BENCH=OFF >/dev/null
	cmake --build $(SAN_BUILD) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j$(JOBS)

bench: build
	$(BUILD)/bench/zq_bench
	$(BUILD)/bench/zq_host_throughput

# The module as a GNU Octave MEX file, $(OCT_BUILD)/Zorvek_Quelsim1_sfun.mex, with
# the test gateway that drives its blocks inside Octave (needs Debian's octave
# and octave-dev); octave-test runs the Octave checks, comparing with zq-host.
octave:
	$(MAKE) -C octave OUT=$(abspath $(OCT_BUILD)) -j$(JOBS)

octave-test: build octave
	ZQ_HOST_BIN=$(abspath $(BUILD))/zq-host $(MAKE) -C octave OUT=$(abspath $(OCT_BUILD)) check

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(OCT_BUILD)
