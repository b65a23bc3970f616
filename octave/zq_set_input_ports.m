function zq_set_input_ports(h, in)
% ZQ_SET_INPUT_PORTS  Puts the k-th field of the struct IN, as a column, on
% input port k-1 of block H.
  names = fieldnames(in);
  for port = 0:numel(names) - 1
    zq_block_gateway('set_input', h, port, in.(names{port + 1})(:));
  end
end
