function zq_assert_output_ports(h, ports, what)
% ZQ_ASSERT_OUTPUT_PORTS  Fails unless output ports 1..numel(PORTS) of block H
% hold the bits of PORTS{1..} and output port 0, which no chart writes, still
% holds the gateway's -12345.5.
  for p = 1:numel(ports)
    zq_assert_bits(zq_block_gateway('output', h, p), ports{p}, sprintf('%s, output port %d', what, p));
  end
  zq_assert_bits(zq_block_gateway('output', h, 0), -12345.5, [what ', output port 0']);
end
