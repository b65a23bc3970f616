function handle = zq_chart_block(chart, name)
% ZQ_CHART_BLOCK  A new block record of the test gateway with the ports of
% chart number `chart` (input ports 0..n-1, output ports 1..m, each as wide as
% its data) and the path "Zorvek_Quelsim1/<name>" ("Chart<N>" by default).
  [inputs, outputs] = zq_chart_ports(chart);
  if nargin < 2
    name = sprintf('Chart%d', chart);
  end
  handle = zq_block_gateway('create', chart, inputs, outputs, name);
end
