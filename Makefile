# Set-up, build, run and test of the Zorvek_Quelsim1 simulation module.
BUILD     ?= build
SAN_BUILD ?= build-sanitize
OCT_BUILD ?= build-octave
FUZZ_BUILD ?= build-fuzz
JOBS      ?= $(shell nproc)

# Debian packages the build needs beyond the machine's compiler, CMake,
# GoogleTest and Google Benchmark.
DEB_PACKAGES = cmake g++ make libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev

.PHONY: all deps build run test sanitize bench octave octave-test fuzz format clean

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
# It builds the MEX module file and zq-host alone (the module_and_host target),
# no test or benchmark.
run: deps
	@echo "building the module and zq-host ($(JOBS) jobs)"
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS) --target module_and_host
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

# The fuzz targets (fuzz/), built with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, each run a fixed number of times from a fixed
# seed (FUZZ_SEED) over a scratch copy of its checked-in corpus
# (fuzz/corpus/<target>), with its dictionary fuzz/<target>.dict where there is
# one, so every run starts alike and the corpus is never written; address
# randomization is off and the corpus is not reloaded during the run, so the
# same runs take the same path (some containers order by address). A failing
# input is kept as $(FUZZ_BUILD)/artifacts/<target>-crash-*; run the target on
# that file to see the failure again. The runs per target default to about a
# minute each (a fuzz target runs on one core); FUZZ_RUNS=N gives every target
# N runs.
FUZZ_TARGETS = zq_host_run_fuzz mex_command_fuzz simstate_restore_fuzz block_lifecycle_fuzz
FUZZ_RUNS_zq_host_run_fuzz ?= 60000
FUZZ_RUNS_mex_command_fuzz ?= 80000
FUZZ_RUNS_simstate_restore_fuzz ?= 22000
FUZZ_RUNS_block_lifecycle_fuzz ?= 20000
FUZZ_SEED ?= 1

fuzz:
	$(MAKE) deps DEB_PACKAGES="$(DEB_PACKAGES) clang libclang-rt-dev"
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DZQ_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target zq_fuzz
	@passed=0; failed=0; mkdir -p $(FUZZ_BUILD)/artifacts; \
	for t in $(FUZZ_TARGETS); do \
	  case $$t in \
	    zq_host_run_fuzz) runs=$(FUZZ_RUNS_zq_host_run_fuzz) ;; \
	    mex_command_fuzz) runs=$(FUZZ_RUNS_mex_command_fuzz) ;; \
	    simstate_restore_fuzz) runs=$(FUZZ_RUNS_simstate_restore_fuzz) ;; \
	    block_lifecycle_fuzz) runs=$(FUZZ_RUNS_block_lifecycle_fuzz) ;; \
	  esac; \
	  runs=$(if $(FUZZ_RUNS),$(FUZZ_RUNS),$$runs); \
	  dict=""; [ -f fuzz/$$t.dict ] && dict=-dict=fuzz/$$t.dict; \
	  rm -rf $(FUZZ_BUILD)/corpus/$$t; mkdir -p $(FUZZ_BUILD)/corpus; \
	  cp -r fuzz/corpus/$$t $(FUZZ_BUILD)/corpus/$$t; \
	  echo "== $$t: $$runs runs from seed $(FUZZ_SEED)"; \
	  start=$$(date +%s); \
	  if setarch "$$(uname -m)" -R $(FUZZ_BUILD)/fuzz/$$t -runs=$$runs -seed=$(FUZZ_SEED) -reload=0 \
	       -print_final_stats=1 $$dict \
	       -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t- $(FUZZ_BUILD)/corpus/$$t \
	       >$(FUZZ_BUILD)/$$t.log 2>&1; then \
	    passed=$$((passed + 1)); grep -E "DONE|^Done|^stat::" $(FUZZ_BUILD)/$$t.log; \
	    echo "== $$t passed in $$(( $$(date +%s) - start )) s"; \
	  else \
	    failed=$$((failed + 1)); tail -n 60 $(FUZZ_BUILD)/$$t.log; \
	    echo "== $$t FAILED (log: $(FUZZ_BUILD)/$$t.log)"; \
	  fi; \
	done; \
	echo "fuzz: $$passed passed, $$failed failed"; \
	test $$failed = 0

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
	rm -rf $(BUILD) $(SAN_BUILD) $(OCT_BUILD) $(FUZZ_BUILD)
