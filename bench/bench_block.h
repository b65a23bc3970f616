// A chart block ready to step, made with the embedded host's library: a MATLAB
// session of its own, the block set up (111), started (117) and initialized
// (102) through the module's mexFunction, its inputs loaded first. Destruction
// terminates the block (107) and puts the session and the debugger default
// back, so every benchmark starts from a module without started blocks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host_block.h"
#include "matlab_session.h"

namespace zqbench {

class BenchBlock {
 public:
  // inputs: the elements of input ports 0..n-1 one after another, each port
  // taking as many as its width; they must fill every port exactly.
  // `debugger` enables the chart debugger instance the start creates (its
  // call log stays off).
  BenchBlock(int chart, const std::vector<double>& inputs, bool debugger);
  ~BenchBlock();
  BenchBlock(const BenchBlock&) = delete;
  BenchBlock& operator=(const BenchBlock&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  zqhost::HostBlock& block() { return *block_; }

  // Copies `inputs` to the input ports as the constructor does; false, with
  // the ports left alone, when they do not fill every port exactly.
  bool load_inputs(const std::vector<double>& inputs);

 private:
  zqhost::MatlabSession session_;
  zqmx::Session* previousSession_;
  bool previousEnabled_;
  std::unique_ptr<zqhost::HostBlock> block_;
  std::string error_;
};

}  // namespace zqbench
