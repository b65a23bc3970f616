function zq_start_block(handle)
% ZQ_START_BLOCK  Sets up (111), starts (117) and initializes (102) a block.
  zq_block_gateway('method', handle, 111);
  zq_block_gateway('method', handle, 117);
  zq_block_gateway('method', handle, 102);
end
