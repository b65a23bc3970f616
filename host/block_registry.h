// The blocks of a model run by their handle: what "sfprivate" consults to answer
// for a block handle. A session owns one; blocks register themselves with it and
// leave it when destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

namespace zqhost {

class HostBlock;

class BlockRegistry {
 public:
  BlockRegistry() = default;
  ~BlockRegistry();  // detaches the blocks still registered
  BlockRegistry(const BlockRegistry&) = delete;
  BlockRegistry& operator=(const BlockRegistry&) = delete;

  // The block registered under handle (compared bit for bit), or nullptr.
  HostBlock* find(double handle) const;
  // A handle no block has had in this registry: 1000.25, 1001.25, ...
  double next_handle();
  size_t size() const { return blocks_.size(); }

 private:
  friend class HostBlock;
  // A block under an existing handle replaces the earlier one.
  void add(HostBlock* block);
  void remove(HostBlock* block);

  std::map<uint64_t, HostBlock*> blocks_;
  std::set<HostBlock*> members_;  // every block attached, found by handle or not
  int issued_ = 0;
};

}  // namespace zqhost
