function out = zq_step_ports(h, t, in, outputs)
% ZQ_STEP_PORTS  One output step (104) of block H at time T: input port k-1
% takes the k-th field of the struct IN (as a column), and OUT names output
% port p by OUTPUTS{p}, a 4-wide port as 2x2. Output port 0, which no chart
% writes, must still hold the gateway's -12345.5.
  zq_set_input_ports(h, in);
  zq_block_gateway('set_time', h, t);
  zq_block_gateway('method', h, 104);
  out = struct();
  for p = 1:numel(outputs)
    value = zq_block_gateway('output', h, p);
    if numel(value) == 4
      value = reshape(value, 2, 2);
    end
    out.(outputs{p}) = value;
  end
  zq_assert_bits(zq_block_gateway('output', h, 0), -12345.5, 'output port 0');
end
