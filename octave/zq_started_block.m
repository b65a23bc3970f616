function [h, cleanup] = zq_started_block(chart, name)
% ZQ_STARTED_BLOCK  A new block of chart CHART (block path NAME when given),
% set up, started and initialized; CLEANUP destroys its record when cleared.
  if nargin < 2
    h = zq_chart_block(chart);
  else
    h = zq_chart_block(chart, name);
  end
  cleanup = onCleanup(@() zq_block_gateway('destroy', h));
  zq_start_block(h);
end
