/*
 * Keeps two records of the blocks: a map from handle bits to block, and a set of attached blocks,
 * so one displaced from its handle is still detached on destruction.
 */
#include "block_registry.h"

#include <bit>

#include "host_block.h"

namespace zqhost {

BlockRegistry::~BlockRegistry() {
  for (HostBlock* block : members_) block->registry_ = nullptr;
}

HostBlock* BlockRegistry::find(double handle) const {
  auto it = blocks_.find(std::bit_cast<uint64_t>(handle));
  return it == blocks_.end() ? nullptr : it->second;
}

double BlockRegistry::next_handle() {
  return 1000.25 + issued_++;
}

void BlockRegistry::add(HostBlock* block) {
  members_.insert(block);
  auto [it, inserted] = blocks_.emplace(std::bit_cast<uint64_t>(block->handle_), block);
  if (!inserted) it->second = block;
}

void BlockRegistry::remove(HostBlock* block) {
  auto it = blocks_.find(std::bit_cast<uint64_t>(block->handle_));
  // A later block may have taken this handle; its entry must stay.
  if (it != blocks_.end() && it->second == block) blocks_.erase(it);
  members_.erase(block);
}

}  // namespace zqhost
