function cases = zq_check_clamp()
% ZQ_CHECK_CLAMP  Clamp chart blocks (c30, c32) inside Octave: every branch of
% each step bit for bit, with the coverage evaluations and MATLAB-function
% lines the step reports to the chart debugger (c32's second condition only
% when its first holds); the same bits as the embedded host; the simulation
% state and its restore; the resolved-functions answer, an empty 0x1 double,
% since neither chart resolved a library function.
  cases = struct('name', {}, 'run', {});
  cases(end + 1) = struct('name', 'zero_clamp_c30_rows', 'run', @zero_clamp_rows);
  cases(end + 1) = struct('name', 'wz_clamp_c32_rows', 'run', @wz_clamp_rows);
  cases(end + 1) = struct('name', 'same_bits_as_embedded_host', 'run', @same_as_embedded_host);
  cases(end + 1) = struct('name', 'state_and_round_trip', 'run', @state_round_trip);
  cases(end + 1) = struct('name', 'restore_errors_name_the_entry', 'run', @restore_errors);
  cases(end + 1) = struct('name', 'resolved_functions_empty_0x1', 'run', @resolved_functions);
end

function v = nan_with_payload()
  v = hex2num('7FF8000000000123');
end

function v = negative_nan()
  v = hex2num('FFF8000000000077');
end

% c30 rows: u, the output y, and whether u is at or below zero (the if
% decision's outcome, line 4 reported). A NaN fails the test and passes with
% its bits; every clamped value gives +0, also from -0.
function rows = zero_clamp_table()
  rows = {
    2.5, 2.5, 0;
    Inf, Inf, 0;
    5e-324, 5e-324, 0;
    1e308, 1e308, 0;
    0, 0, 1;
    -0, 0, 1;
    -3, 0, 1;
    -5e-324, 0, 1;
    -Inf, 0, 1;
    nan_with_payload(), nan_with_payload(), 0;
    negative_nan(), negative_nan(), 0;
  };
end

% c32 rows: W, Z, the output Wz, the outcome of condition 0 (Z at or below
% zero) and of condition 1 (W at or below zero; -1 where it is not tested,
% since Z failed). Only when both hold is Wz +0; otherwise W passes with its
% bits, -0 included.
function rows = wz_clamp_table()
  rows = {
    -1, 2, -1, 0, -1;
    3, -1, 3, 1, 0;
    -1, -1, 0, 1, 1;
    -1, NaN, -1, 0, -1;
    NaN, -1, NaN, 1, 0;
    -0, 5, -0, 0, -1;
    -0, -0, 0, 1, 1;
    -2, 0, 0, 1, 1;
    -Inf, -Inf, 0, 1, 1;
    2.5, 0, 2.5, 1, 0;
    Inf, -Inf, Inf, 1, 0;
    -5e-324, -5e-324, 0, 1, 1;
    -7, Inf, -7, 0, -1;
    nan_with_payload(), negative_nan(), nan_with_payload(), 0, -1;
    negative_nan(), -0, negative_nan(), 1, 0;
  };
end

% A started block of CHART with the debugger enabled and its call log on
% (the debugger instance exists from the first start, so both are switched on
% between start and initialize).
function [h, cleanup] = logged_block(chart)
  h = zq_chart_block(chart);
  cleanup = onCleanup(@() zq_block_gateway('destroy', h));
  zq_block_gateway('method', h, 111);
  zq_block_gateway('method', h, 117);
  Zorvek_Quelsim1_sfun('sf_debug_api', 'on');
  Zorvek_Quelsim1_sfun('sf_debug_api', 'log', 1);
  zq_block_gateway('method', h, 102);
end

% The numeric arguments of the logged calls of function NAME, one row each.
function args = logged(records, name)
  args = {};
  prefix = [name '('];
  for i = 1:numel(records)
    text = records{i};
    if strncmp(text, prefix, numel(prefix))
      fields = strsplit(text(numel(prefix) + 1:end - 1), ',');
      args{end + 1} = str2double(fields);
    end
  end
end

% One output step of block H at time T with the debugger's log cleared first;
% returns the output and, from the log, the coverage evaluations (kind,
% object, 1, condition, value: the last five arguments of each call), the
% MATLAB-function lines in order, and the data-range records (data number,
% value).
function [y, evals, lines, ranges] = logged_step(h, t, inputs)
  Zorvek_Quelsim1_sfun('sf_debug_api', 'clear');
  for port = 0:numel(inputs) - 1
    zq_block_gateway('set_input', h, port, inputs(port + 1));
  end
  zq_block_gateway('set_time', h, t);
  zq_block_gateway('method', h, 104);
  y = zq_block_gateway('output', h, 1);
  zq_assert_bits(zq_block_gateway('output', h, 0), -12345.5, 'output port 0');
  records = Zorvek_Quelsim1_sfun('sf_debug_api', 'records');
  evals = cell2mat(cellfun(@(a) a(end - 4:end), logged(records, 'sf_cov_record_eval')', ...
                           'UniformOutput', false));
  lines = cellfun(@(a) a(end - 2), logged(records, 'sf_debug_eml_line'));
  ranges = cell2mat(cellfun(@(a) a(end - 1:end), logged(records, 'sf_cov_record_data_range')', ...
                            'UniformOutput', false));
end

% The data-range records, the data numbers exactly and the values bit for bit
% (any NaN as a NaN: the log prints no payload).
function check_ranges(got, expected, what)
  zq_assert(isequal(size(got), size(expected)), '%s: %d data-range records, expected %d', ...
            what, size(got, 1), size(expected, 1));
  zq_assert(isequal(got(:, 1), expected(:, 1)), '%s: data numbers %s, expected %s', what, ...
            mat2str(got(:, 1)'), mat2str(expected(:, 1)'));
  for k = 1:size(expected, 1)
    label = sprintf('%s, data %d range value', what, expected(k, 1));
    if isnan(expected(k, 2))
      zq_assert(isnan(got(k, 2)), '%s: %.17g, expected NaN', label, got(k, 2));
    else
      zq_assert_bits(got(k, 2), expected(k, 2), label);
    end
  end
end

function zero_clamp_rows()
  [h, cleanup] = logged_block(30);
  rows = zero_clamp_table();
  previous = 7.25;
  zq_block_gateway('set_output', h, 1, previous);
  for k = 1:size(rows, 1)
    [u, expected, clamped] = rows{k, :};
    what = sprintf('c30, u = %.17g (0x%s)', u, num2hex(u));
    [y, evals, lines, ranges] = logged_step(h, 0.01 * k, u);
    zq_assert_bits(y, expected, what);
    zq_assert_bits(zq_block_gateway('input', h, 0), u, [what ': input port 0']);
    % The function entry, then the if decision with its outcome.
    zq_assert_same(evals, [0 0 1 0 0; 1 0 1 0 clamped], [what ': evaluations']);
    if clamped
      zq_assert_same(lines, [3 4 6 -6], [what ': lines']);
    else
      zq_assert_same(lines, [3 6 -6], [what ': lines']);
    end
    % The input, then the value the previous step left on output port 1.
    check_ranges(ranges, [0 u; 1 previous], what);
    previous = expected;
  end
  zq_block_gateway('method', h, 107);
end

function wz_clamp_rows()
  [h, cleanup] = logged_block(32);
  rows = wz_clamp_table();
  previous = -7.25;
  zq_block_gateway('set_output', h, 1, previous);
  for k = 1:size(rows, 1)
    [W, Z, expected, z, w] = rows{k, :};
    what = sprintf('c32, W = %.17g (0x%s), Z = %.17g (0x%s)', W, num2hex(W), Z, num2hex(Z));
    [y, evals, lines, ranges] = logged_step(h, 0.01 * k, [W Z]);
    zq_assert_bits(y, expected, what);
    zq_assert_bits(zq_block_gateway('input', h, 0), W, [what ': input port 0']);
    zq_assert_bits(zq_block_gateway('input', h, 1), Z, [what ': input port 1']);
    % The function entry, condition 0 (Z), condition 1 (W) only when Z held,
    % then the multi-condition decision and the if decision with the
    % conjunction.
    both = double(z == 1 && w == 1);
    expectedEvals = [0 0 1 0 0; 4 0 1 0 z];
    if w >= 0
      expectedEvals(end + 1, :) = [4 0 1 1 w];
    end
    expectedEvals = [expectedEvals; 5 0 1 0 both; 1 0 1 0 both];
    zq_assert_same(evals, expectedEvals, [what ': evaluations']);
    if both
      zq_assert_same(lines, [3 4 6 -6], [what ': lines']);
    else
      zq_assert_same(lines, [3 6 -6], [what ': lines']);
    end
    % Data order W, Wz, Z: the output stands between the inputs.
    check_ranges(ranges, [0 W; 1 previous; 2 Z], what);
    previous = expected;
  end
  zq_block_gateway('method', h, 107);
end

function same_as_embedded_host()
  % zq-host reads and prints every NaN as "NaN": a NaN row is compared as a
  % NaN, every other value bit for bit.
  table = zero_clamp_table();
  runs = {30, {'u'}, cell2mat(table(:, 1));
          32, {'W', 'Z'}, cell2mat(wz_clamp_table()(:, 1:2))};
  for r = 1:size(runs, 1)
    [chart, names, values] = runs{r, :};
    expected = zq_host_run(chart, names, values);
    [h, cleanup] = zq_started_block(chart);
    for k = 1:size(values, 1)
      for port = 0:numel(names) - 1
        zq_block_gateway('set_input', h, port, values(k, port + 1));
      end
      zq_block_gateway('set_time', h, 0.01 * (k - 1));
      zq_block_gateway('method', h, 104);
      got = zq_block_gateway('output', h, 1);
      what = sprintf('chart %d, step %d', chart, k);
      if isnan(expected(k))
        zq_assert(isnan(got), '%s: %.17g where zq-host gave NaN', what, got);
      else
        zq_assert_bits(got, expected(k), what);
      end
    end
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

% The name of the chart's one output, its first state entry.
function name = output_name(chart)
  if chart == 30
    name = 'y';
  else
    name = 'Wz';
  end
end

function state = high_level_state(chart, output, flag)
  values = struct(output_name(chart), output, sprintf('is_active_c%d_Zorvek_Quelsim1', chart), ...
                  uint8(flag));
  state = struct('chartChecksum', zq_chart_facts(chart).checksumWords, 'values', values);
end

function state_round_trip()
  for chart = [30 32]
    what = sprintf('chart %d', chart);
    flag = sprintf('is_active_c%d_Zorvek_Quelsim1', chart);
    [h, cleanup] = zq_started_block(chart);
    % The output on port 1 and the flag; nothing of the inputs.
    zq_block_gateway('set_output', h, 1, negative_nan());
    state = zq_block_gateway('method', h, 144);
    zq_assert_same(state, high_level_state(chart, negative_nan(), 0), [what ': state']);
    for port = 0:numel(zq_chart_ports(chart)) - 1
      zq_block_gateway('set_input', h, port, -1);
    end
    zq_block_gateway('method', h, 104);
    zq_assert_bits(zq_block_gateway('output', h, 1), 0, [what ': clamped step']);
    zq_block_gateway('method', h, 145, state);
    zq_assert_bits(zq_block_gateway('output', h, 1), negative_nan(), [what ': restored output']);
    zq_assert_same(zq_block_gateway('method', h, 144), state, [what ': the state saved again']);
    % A restored flag stays until the next initialize.
    zq_block_gateway('method', h, 145, high_level_state(chart, -0, 1));
    zq_assert_bits(zq_block_gateway('output', h, 1), -0, [what ': restored -0']);
    zq_assert_same(zq_block_gateway('method', h, 144).values.(flag), uint8(1), [what ': flag']);
    zq_block_gateway('method', h, 102);
    zq_assert_same(zq_block_gateway('method', h, 144).values.(flag), uint8(0), ...
                   [what ': flag after initialize']);
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

function restore_errors()
  % Entry (the output, or the flag), its bad value, the module's message, and
  % whether the output was restored before the failing entry.
  for chart = [30 32]
    output = output_name(chart);
    flag = sprintf('is_active_c%d_Zorvek_Quelsim1', chart);
    table = {
      output, int32(5), sprintf('Class mismatch for variable ''%s''. Expected ''double'', Actual ''int32''.', output), false;
      output, [1 2], sprintf('Size mismatch for MATLAB expression ''%s''. Expected = 1x1 Actual = 1x2', output), false;
      output, complex(1, 2), sprintf('Assignment of complex data to noncomplex data ''%s''.', output), false;
      flag, 1, sprintf('Class mismatch for variable ''%s''. Expected ''uint8'', Actual ''double''.', flag), true;
      flag, uint8([1 1]), sprintf('Size mismatch for MATLAB expression ''%s''. Expected = 1x1 Actual = 1x2', flag), true;
    };
    [h, cleanup] = zq_started_block(chart);
    for i = 1:size(table, 1)
      what = sprintf('chart %d, case %d', chart, i);
      zq_block_gateway('set_output', h, 1, 11);
      state = high_level_state(chart, 22, 1);
      state.values.(table{i, 1}) = table{i, 2};
      zq_assert_error(@() zq_block_gateway('method', h, 145, state), ...
                      zq_mex_message('zq_block_gateway', table{i, 3}), '');
      if table{i, 4}
        kept = 22;
      else
        kept = 11;
      end
      zq_assert_bits(zq_block_gateway('output', h, 1), kept, [what ': output']);
      zq_assert_same(zq_block_gateway('method', h, 144).values.(flag), uint8(0), [what ': flag']);
    end
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

function resolved_functions()
  for chart = [30 32]
    what = sprintf('chart %d', chart);
    got = Zorvek_Quelsim1_sfun('get_eml_resolved_functions_info', 'Zorvek_Quelsim1', chart);
    zq_assert_same(got, zeros(0, 1), what);
    zq_assert(~issparse(got), '%s: the answer is sparse', what);
    % Each call answers its own array.
    again = Zorvek_Quelsim1_sfun('get_eml_resolved_functions_info', 'Zorvek_Quelsim1', chart);
    zq_assert_same(again, zeros(0, 1), [what ', asked again']);
  end
end
