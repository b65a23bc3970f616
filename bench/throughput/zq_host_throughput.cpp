// zq_host_throughput: how fast zq-host run streams long inputs, and where a
// row's time goes.
//
// For a 2-million-row run of chart 2 (t,Rad) and a 1-million-row run of
// chart 1 with the filter loop closed (t and the twelve inputs, gyro and
// accelerometer signals with noise from a fixed seed), it writes the input to
// a scratch file and reports:
//   - rows/s of the zq-host program reading the file and writing to /dev/null,
//     and its peak memory (maximum resident set), beside the peak memory of a
//     run of a tenth of the rows: the two match when memory does not grow with
//     the rows;
//   - rows/s of a plain loop over the same file, the floor zq-host is held
//     against: each field read with std::from_chars, the chart's arithmetic
//     (with the loop's feedback), each output written with std::to_chars, in
//     64 KiB reads and writes; its output is checked once to be zq-host's
//     byte for byte, and the ratio zq-host / plain is printed;
//   - a row's time in the same run made in this process: reading (the file's
//     rows parsed alone), the step through mexFunction (timed around each
//     step, the clock's own cost taken off), and writing with the rest (the
//     run's time less the two).
//
// Every time is the best of three rounds (a shared machine's speed wanders).
//
// Usage: zq_host_throughput [ROWS_OF_CHART_2 [ROWS_OF_CHART_1 [ZQ_HOST_PROGRAM]]]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "attitude_charts.h"
#include "byte_source.h"
#include "chart_table.h"
#include "conversion_charts.h"
#include "csv_input.h"
#include "line_reader.h"
#include "number_text.h"
#include "zq_host_run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Workload {
  int chart;
  size_t rows;
  std::vector<std::string> loops;  // OUT=IN
  const char* description;
};

// The input file of a workload: rows at t = k*0.01.
void write_input(const fs::path& path, const Workload& work, size_t rows) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937_64 random(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::string line;
  const auto number = [&](double value) {
    char text[zqhost::kDoubleTextSize];
    line.append(text, zqhost::write_double(text, value));
  };
  if (work.chart == 2) {
    out << "t,Rad\n";
    for (size_t k = 0; k < rows; ++k) {
      line.clear();
      number(static_cast<double>(k) * 0.01);
      line += ',';
      number(noise(random));
      line += '\n';
      out << line;
    }
    return;
  }
  out << "t,Qangolo,Qbias,Rmisura,dt,gyro,accZ,accX,\"Piii(1,1)\",\"Piii(2,1)\",\"Piii(1,2)\","
         "\"Piii(2,2)\",bias,\"K(1,1)\",\"K(2,1)\",y,angle\n";
  for (size_t k = 0; k < rows; ++k) {
    line.clear();
    number(static_cast<double>(k) * 0.01);
    line += ",0.001,0.003,0.03,0.01,";
    number(1.0 + 0.5 * noise(random));
    line += ',';
    number(-9.81 + 0.05 * noise(random));
    line += ',';
    number(0.1 * noise(random));
    line += ",1.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,0.0\n";
    out << line;
  }
}

// The zq-host program on a file, its output and errors to /dev/null: the wall
// time and the peak resident memory in kB; exits on a failed run.
struct ProgramRun {
  double seconds;
  long peakKb;
};

ProgramRun run_program(const std::string& program, const fs::path& input, const Workload& work,
                       const fs::path& output = "/dev/null") {
  std::vector<std::string> words = {program, "run",         "--chart", std::to_string(work.chart),
                                    "--in",  input.string()};
  if (output != "/dev/null") {
    words.push_back("--out");
    words.push_back(output.string());
  }
  for (const std::string& loop : work.loops) {
    words.push_back("--loop");
    words.push_back(loop);
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", program.c_str());
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double elapsed = seconds_since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "zq-host run --chart %d failed\n", work.chart);
    std::exit(1);
  }
  return {elapsed, usage.ru_maxrss};
}

// A stream that discards what it is given.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

struct FileSource {
  explicit FileSource(const fs::path& path)
      : fd(::open(path.c_str(), O_RDONLY)), source(fd, path.string()) {
    if (fd < 0) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      std::exit(1);
    }
  }
  ~FileSource() { ::close(fd); }
  int fd;
  zqhost::FdSource source;
};

// Reading alone: the file's rows parsed into their ports.
double time_reading(const fs::path& input, const Workload& work) {
  FileSource file(input);
  const Clock::time_point start = Clock::now();
  zqhost::LineReader lines(file.source);
  zqhost::InputTable table(lines, *zqhost::find_chart_ports(work.chart));
  zqhost::InputRow row;
  size_t rows = 0;
  while (table.next(row)) ++rows;
  const double elapsed = seconds_since(start);
  if (rows != work.rows) {
    std::fprintf(stderr, "read %zu rows of %zu\n", rows, work.rows);
    std::exit(1);
  }
  return elapsed;
}

// What timing a step costs beyond the step: the interval between the two
// hooks around an empty body (one clock reading and the hooks' calls), and
// the whole cost of the two hooks to the run around it.
struct ClockCost {
  double inside;  // added to each timed step
  double around;  // added to each row of the run
};

ClockCost clock_cost() {
  const size_t pairs = 1000000;
  Clock::time_point stepStart;
  Clock::duration steps{};
  std::function<void()> before = [&] { stepStart = Clock::now(); };
  std::function<void()> after = [&] { steps += Clock::now() - stepStart; };
  const Clock::time_point start = Clock::now();
  for (size_t i = 0; i < pairs; ++i) {
    before();
    after();
  }
  const double total = seconds_since(start);
  return {std::chrono::duration<double>(steps).count() / static_cast<double>(pairs),
          total / static_cast<double>(pairs)};
}

// The whole run in this process, with the steps timed one by one.
struct InProcessRun {
  double seconds;
  double stepSeconds;
};

InProcessRun time_run(const fs::path& input, const Workload& work) {
  zqhost::RunOptions options;
  options.chart = work.chart;
  for (const std::string& text : work.loops) {
    zqhost::LoopPair loop;
    std::string problem;
    zqhost::parse_loop(text, loop, problem);
    options.loops.push_back(loop);
  }
  Clock::time_point stepStart;
  Clock::duration steps{};
  zqhost::RunHooks hooks;
  hooks.beforeStep = [&](zqhost::HostBlock&, size_t) { stepStart = Clock::now(); };
  hooks.afterStep = [&](zqhost::HostBlock&, size_t) { steps += Clock::now() - stepStart; };
  NullBuffer discard;
  std::ostream out(&discard), err(&discard);
  FileSource file(input);
  const Clock::time_point start = Clock::now();
  if (zqhost::run_zq_host(options, file.source, out, err, hooks) != 0) {
    std::fprintf(stderr, "the run of chart %d failed\n", work.chart);
    std::exit(1);
  }
  return {seconds_since(start), std::chrono::duration<double>(steps).count()};
}

// The plain loop: no table checks, no block, no caches; a file of the layout
// write_input writes, read in 64 KiB blocks (a line that crosses a block is
// moved to its front) and written in 64 KiB blocks.
class PlainReader {
 public:
  explicit PlainReader(int fd) : fd_(fd), buffer_(kBlock) {}
  // The next line without its LF; false at the end.
  bool next(std::string_view& line) {
    for (;;) {
      const char* first = buffer_.data() + begin_;
      const void* lf = std::memchr(first, '\n', end_ - begin_);
      if (lf != nullptr) {
        const char* at = static_cast<const char*>(lf);
        line = std::string_view(first, static_cast<size_t>(at - first));
        begin_ = static_cast<size_t>(at - buffer_.data()) + 1;
        return true;
      }
      if (ended_) {
        if (begin_ == end_) return false;
        line = std::string_view(first, end_ - begin_);
        begin_ = end_;
        return true;
      }
      std::memmove(buffer_.data(), first, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
      if (buffer_.size() - end_ < kBlock / 2) buffer_.resize(buffer_.size() * 2);
      const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
      if (got < 0) {
        std::fprintf(stderr, "the plain loop cannot read its input\n");
        std::exit(1);
      }
      ended_ = got == 0;
      end_ += static_cast<size_t>(got);
    }
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  int fd_;
  std::vector<char> buffer_;
  size_t begin_ = 0, end_ = 0;
  bool ended_ = false;
};

class PlainWriter {
 public:
  explicit PlainWriter(int fd) : fd_(fd), buffer_(kBlock + 4096) {}
  ~PlainWriter() { spill(); }
  void text(std::string_view text) {
    room();
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void number(double value, char after) {
    room();
    char* at = buffer_.data() + used_;
    at = std::to_chars(at, at + 32, value).ptr;
    *at++ = after;
    used_ = static_cast<size_t>(at - buffer_.data());
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  void room() {
    if (used_ >= kBlock) spill();
  }
  void spill() {
    for (size_t done = 0; done < used_;) {
      const ssize_t put = ::write(fd_, buffer_.data() + done, used_ - done);
      if (put <= 0) {
        std::fprintf(stderr, "the plain loop cannot write its output\n");
        std::exit(1);
      }
      done += static_cast<size_t>(put);
    }
    used_ = 0;
  }
  int fd_;
  std::vector<char> buffer_;
  size_t used_ = 0;
};

// The fields of a line, each read with std::from_chars; exits on a field
// that is not one number.
template <size_t N>
void read_fields(std::string_view line, double (&values)[N]) {
  const char* at = line.data();
  const char* const end = line.data() + line.size();
  for (size_t i = 0; i < N; ++i) {
    const auto [next, ec] = std::from_chars(at, end, values[i]);
    if (ec != std::errc() || (next != end && *next != ',')) {
      std::fprintf(stderr, "the plain loop cannot read its input\n");
      std::exit(1);
    }
    at = next + 1;
  }
}

// The chart kernel's context of the plain loop: nothing reported, nothing
// hooked, a coverage decision is the value it is given.
struct QuietContext {
  void line(int) const {}
  void hook() const {}
  int record_eval(int, int, int, int, int value) const { return value; }
};

// Chart 2: Deg = Rad * 57.2957795.
void plain_chart2(PlainReader& in, PlainWriter& out) {
  out.text("t,Deg\n");
  std::string_view line;
  in.next(line);  // the header
  while (in.next(line)) {
    double fields[2];
    read_fields(line, fields);
    zq_chart::RadToDegGroup::Vars v{};
    v.Rad = fields[1];
    v.Deg = v.Rad * zq_chart::kRadToDegFactor;
    out.number(fields[0], ',');
    out.number(v.Deg, '\n');
  }
}

// Chart 1 with its loop closed: P->Piii, bias1->bias, K1->K, y1->y,
// angle1->angle from the second row on.
void plain_chart1(PlainReader& in, PlainWriter& out) {
  std::string header;
  zqhost::write_output_header(header, *zqhost::find_chart_ports(1));
  out.text(header);
  std::string_view line;
  in.next(line);  // the header
  zq_chart::AttitudeChart::Vars last{};
  bool first = true;
  while (in.next(line)) {
    double f[17];
    read_fields(line, f);
    zq_chart::AttitudeChart::Vars v{};
    v.Qangolo = f[1];
    v.Qbias = f[2];
    v.Rmisura = f[3];
    v.dt = f[4];
    v.gyro = f[5];
    v.accZ = f[6];
    v.accX = f[7];
    if (first) {
      for (int i = 0; i < 4; ++i) v.Piii[i] = f[8 + i];
      v.bias = f[12];
      v.K[0] = f[13];
      v.K[1] = f[14];
      v.y = f[15];
      v.angle = f[16];
      first = false;
    } else {
      for (int i = 0; i < 4; ++i) v.Piii[i] = last.P[i];
      v.bias = last.bias1;
      v.K[0] = last.K1[0];
      v.K[1] = last.K1[1];
      v.y = last.y1;
      v.angle = last.angle1;
    }
    zq_chart::ChartTraits<1>::kernel(v, QuietContext{});
    out.number(f[0], ',');
    out.number(v.Angolo, ',');
    out.number(v.Atan, ',');
    for (int i = 0; i < 4; ++i) out.number(v.P[i], ',');
    out.number(v.bias1, ',');
    out.number(v.K1[0], ',');
    out.number(v.K1[1], ',');
    out.number(v.y1, ',');
    out.number(v.angle1, '\n');
    last = v;
  }
}

// The plain loop from `input` to `output`: its time.
double time_plain(const fs::path& input, const Workload& work, const fs::path& output) {
  const int in = ::open(input.c_str(), O_RDONLY);
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) {
    std::fprintf(stderr, "the plain loop cannot open its files\n");
    std::exit(1);
  }
  const Clock::time_point start = Clock::now();
  {
    PlainReader reader(in);
    PlainWriter writer(out);
    if (work.chart == 2) {
      plain_chart2(reader, writer);
    } else {
      plain_chart1(reader, writer);
    }
  }
  const double elapsed = seconds_since(start);
  ::close(in);
  ::close(out);
  return elapsed;
}

// Whether two files hold the same bytes.
bool same_bytes(const fs::path& a, const fs::path& b) {
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  std::vector<char> x(1 << 16), y(1 << 16);
  for (;;) {
    first.read(x.data(), static_cast<std::streamsize>(x.size()));
    second.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (first.gcount() != second.gcount()) return false;
    if (!std::equal(x.begin(), x.begin() + first.gcount(), y.begin())) return false;
    if (first.gcount() == 0) return true;
  }
}

// The plain loop's output must be zq-host's, byte for byte.
void check_plain_output(const std::string& program, const fs::path& dir, const fs::path& input,
                        const Workload& work) {
  const fs::path hostOut = dir / "zq_host_out.csv";
  const fs::path plainOut = dir / "plain_out.csv";
  run_program(program, input, work, hostOut);
  time_plain(input, work, plainOut);
  const bool same = same_bytes(hostOut, plainOut) && fs::file_size(hostOut) > 0;
  fs::remove(hostOut);
  fs::remove(plainOut);
  if (!same) {
    std::fprintf(stderr, "chart %d: the plain loop's output differs from zq-host's\n", work.chart);
    std::exit(1);
  }
}

void measure(const std::string& program, const fs::path& dir, const Workload& work) {
  const fs::path input = dir / ("chart" + std::to_string(work.chart) + ".csv");
  const fs::path tenth = dir / ("chart" + std::to_string(work.chart) + "_tenth.csv");
  write_input(input, work, work.rows);
  write_input(tenth, work, work.rows / 10);

  constexpr int kRounds = 3;
  check_plain_output(program, dir, input, work);
  const ProgramRun small = run_program(program, tenth, work);
  ProgramRun full = run_program(program, input, work);
  double plain = time_plain(input, work, "/dev/null");
  double reading = time_reading(input, work);
  InProcessRun inside = time_run(input, work);
  ClockCost clock = clock_cost();
  for (int round = 1; round < kRounds; ++round) {
    const ProgramRun again = run_program(program, input, work);
    full.seconds = std::min(full.seconds, again.seconds);
    full.peakKb = std::max(full.peakKb, again.peakKb);
    plain = std::min(plain, time_plain(input, work, "/dev/null"));
    reading = std::min(reading, time_reading(input, work));
    const InProcessRun run = time_run(input, work);
    if (run.seconds < inside.seconds) inside = run;
    const ClockCost cost = clock_cost();
    clock.inside = std::min(clock.inside, cost.inside);
    clock.around = std::min(clock.around, cost.around);
  }
  const double rowCount = static_cast<double>(work.rows);
  const double stepping = inside.stepSeconds - clock.inside * rowCount;
  const double running = inside.seconds - clock.around * rowCount;
  const double rest = running - reading - stepping;

  const double rows = static_cast<double>(work.rows);
  const auto per_row = [&](double seconds) { return seconds / rows * 1e9; };
  std::printf("chart %d, %zu rows (%s)\n", work.chart, work.rows, work.description);
  std::printf("  zq-host: %.0f rows/s (%.2f s); peak memory %.1f MB (%.1f MB for %zu rows)\n",
              rows / full.seconds, full.seconds, static_cast<double>(full.peakKb) / 1024.0,
              static_cast<double>(small.peakKb) / 1024.0, work.rows / 10);
  std::printf(
      "  plain loop (from_chars, the chart's arithmetic, to_chars): %.0f rows/s (%.2f s); "
      "zq-host / plain = %.2f\n",
      rows / plain, plain, plain / full.seconds);
  std::printf(
      "  a row: %.0f ns in this process: reading %.0f ns, step through mexFunction %.0f ns, "
      "writing and the rest %.0f ns\n",
      per_row(running), per_row(reading), per_row(stepping), per_row(rest));
  fs::remove(input);
  fs::remove(tenth);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t rows2 = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2000000;
  const size_t rows1 = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
  const std::string program = argc > 3 ? argv[3] : ZQ_HOST_PROGRAM;
  const fs::path dir =
      fs::temp_directory_path() / ("zq_host_throughput_" + std::to_string(getpid()));
  fs::create_directories(dir);
  measure(program, dir, {2, rows2, {}, "t,Rad"});
  measure(program, dir,
          {1,
           rows1,
           {"P=Piii", "bias1=bias", "K1=K", "y1=y", "angle1=angle"},
           "the filter loop closed"});
  fs::remove_all(dir);
  return 0;
}
