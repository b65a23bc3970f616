function outputs = zq_host_run(chart, names, rows)
% ZQ_HOST_RUN  Runs one block of chart `chart` on the embedded host zq-host
% (the program named by the environment variable ZQ_HOST_BIN): set-up, start,
% initialize, one output step per row of `rows` (one column per name in
% `names`, the chart's input columns as zq-host reads them), terminate. Returns
% the output values of every step, one row per step (the outputs in port order,
% matrices column-major), read back exactly. Skips the current check when
% ZQ_HOST_BIN is not set.
  program = getenv('ZQ_HOST_BIN');
  if isempty(program)
    zq_skip('ZQ_HOST_BIN does not name the zq-host program');
  end
  zq_assert(exist(program, 'file') == 2, 'ZQ_HOST_BIN names no file: %s', program);
  input = [tempname() '.csv'];
  errors = [tempname() '.txt'];
  cleanup = onCleanup(@() remove_files({input, errors}));
  fid = fopen(input, 'w');
  zq_assert(fid >= 0, 'cannot write %s', input);
  fprintf(fid, '%s\n', strjoin(cellfun(@(n) ['"' n '"'], names, 'UniformOutput', false), ','));
  for r = 1:size(rows, 1)
    fields = arrayfun(@(v) sprintf('%.17g', v), rows(r, :), 'UniformOutput', false);
    fprintf(fid, '%s\n', strjoin(fields, ','));
  end
  fclose(fid);
  [status, text] = system(sprintf('"%s" run --chart %d --in "%s" 2>"%s"', program, chart, ...
                                  input, errors));
  zq_assert(status == 0, 'zq-host failed with status %d: %s', status, fileread(errors));
  lines = strsplit(strtrim(text), char(10));
  zq_assert(numel(lines) == size(rows, 1) + 1, 'zq-host printed %d lines for %d steps', ...
            numel(lines), size(rows, 1));
  outputs = [];
  for r = 2:numel(lines)
    values = str2double(strsplit(strtrim(lines{r}), ','));
    outputs(r - 1, :) = values(2:end);  % without the time column
  end
end

function remove_files(files)
  for i = 1:numel(files)
    if exist(files{i}, 'file')
      delete(files{i});
    end
  end
end
