function cases = zq_check_velocity()
% ZQ_CHECK_VELOCITY  Velocity chart blocks (c23 to c27, c29) inside Octave:
% filter steps with exact bits, against the worked example, against the
% filter's statements evaluated here and against the embedded host; the raw
% simulation state, its high-level form and its restore; the export of the
% filter values into Octave's base workspace when a block terminates.
  cases = struct('name', {}, 'run', {});
  cases(end + 1) = struct('name', 'worked_example_c23', 'run', @worked_example);
  cases(end + 1) = struct('name', 'incoming_gain_and_innovation_unused', 'run', @unused_inputs);
  cases(end + 1) = struct('name', 'closed_loop_matches_the_statements', 'run', @closed_loop);
  cases(end + 1) = struct('name', 'same_bits_as_embedded_host', 'run', @same_as_embedded_host);
  cases(end + 1) = struct('name', 'drive_same_bits_as_embedded_host', 'run', @drive_as_embedded_host);
  cases(end + 1) = struct('name', 'raw_state_and_round_trip', 'run', @raw_state_round_trip);
  cases(end + 1) = struct('name', 'high_level_state_and_round_trip', 'run', @high_level_round_trip);
  cases(end + 1) = struct('name', 'restored_flag_stays_until_initialize', 'run', @restored_flag);
  cases(end + 1) = struct('name', 'partial_restore', 'run', @partial_restore);
  cases(end + 1) = struct('name', 'terminate_exports_input_ports', 'run', @terminate_exports);
  cases(end + 1) = struct('name', 'last_terminated_block_wins', 'run', @last_block_wins);
end

function charts = velocity_charts()
  charts = [23 24 25 26 27 29];
end

function in = inputs(varargin)
  % The worked example's inputs (K and y are never read), with any field
  % replaced by name/value pairs.
  in = struct('Qangolo', 0, 'Qbias', 0, 'Rmisura', 1, 'dt', 1, 'ax', 2, 'vxgps', 6, ...
              'Piii', [1 0; 0 1], 'bias', 1, 'K', [7; 7], 'y', 7, 'vxk', 3);
  for i = 1:2:numel(varargin)
    in.(varargin{i}) = varargin{i + 1};
  end
end

function names = output_names()
  names = {'P', 'bias1', 'K1', 'y1', 'Vx'};
end

function row = output_row(out)
  row = [out.P(:); out.bias1; out.K1; out.y1; out.Vx]';
end

function out = step(h, t, in)
  out = zq_step_ports(h, t, in, output_names());
end

% The filter step's statements: the velocity estimate vxk predicted from the
% acceleration ax and corrected by the measured velocity vxgps.
function out = reference_step(in)
  [P, bias, K, y, angle] = zq_filter_statements(in, in.vxk, in.ax, in.vxgps);
  out = struct('P', P, 'bias1', bias, 'K1', K, 'y1', y, 'Vx', angle);
end

function clear_exports()
  evalin('base', 'clear Piii bias K y');
end

% A new block of chart CHART (path NAME when given), set up, started and
% initialized. Clearing CLEANUP destroys the block (terminating it if need
% be), then removes what its terminate exported, also when a check failed.
function [h, cleanup] = velocity_block(chart, varargin)
  h = zq_chart_block(chart, varargin{:});
  cleanup = onCleanup(@() destroy_and_clear(h));
  zq_start_block(h);
end

function destroy_and_clear(h)
  zq_block_gateway('destroy', h);
  clear_exports();
end

function worked_example()
  [h, cleanup] = velocity_block(23);
  out = step(h, 0, inputs());
  % The step's own roundings, not the nearest doubles of 2/3, -1/3 and 1/3:
  % P(1,1), P(1,2) and bias1 are one unit in the last place off those.
  zq_assert_bits(out.P, [hex2num('3FE5555555555556') hex2num('BFD5555555555556');
                         hex2num('BFE8E38E38E38E39') hex2num('3FEC71C71C71C71C')], 'P');
  zq_assert_bits(out.bias1, hex2num('3FD5555555555556'), 'bias1');
  zq_assert_bits(out.K1, [2 / 3; -1 / 3], 'K1');
  zq_assert_bits(out.y1, 2, 'y1');
  zq_assert_bits(out.Vx, 16 / 3, 'Vx');
  % The inputs are read, never written.
  zq_assert_bits(reshape(zq_block_gateway('input', h, 6), 2, 2), [1 0; 0 1], 'Piii input');
  zq_assert_bits(zq_block_gateway('input', h, 8), [7; 7], 'K input');
  zq_assert_bits(zq_block_gateway('input', h, 9), 7, 'y input');
  zq_block_gateway('method', h, 107);
end

function unused_inputs()
  [h, cleanup] = velocity_block(27);
  in = inputs('ax', 0.25, 'vxgps', -1.5, 'dt', 0.1);
  first = step(h, 0, in);
  in.K = [NaN; -Inf];
  in.y = NaN;
  zq_assert_fields(step(h, 0.1, in), first, 'with other K and y');
  % A NaN on Qbias reaches only P(2,2).
  out = step(h, 0.2, inputs('Qbias', NaN));
  zq_assert(isnan(out.P(2, 2)), 'P(2,2) is %.17g, expected NaN', out.P(2, 2));
  finite = [out.P(1, 1) out.P(2, 1) out.P(1, 2) out.bias1 out.K1' out.y1 out.Vx];
  zq_assert(all(isfinite(finite)), 'a NaN on Qbias reached %s', mat2str(finite));
  zq_block_gateway('method', h, 107);
end

% Inputs of the drive example, rows 1..n: t, then the chart's inputs.
function rows = drive_rows(n)
  file = fullfile(fileparts(mfilename('fullpath')), '..', 'examples', 'velocity_drive.csv');
  zq_assert(exist(file, 'file') == 2, 'no drive example at %s', file);
  rows = dlmread(file, ',', 1, 0);
  zq_assert(size(rows, 2) == 16, 'the drive example has %d columns, expected 16', size(rows, 2));
  rows = rows(1:min(n, size(rows, 1)), :);
end

function in = inputs_of_row(row)
  in = struct('Qangolo', row(2), 'Qbias', row(3), 'Rmisura', row(4), 'dt', row(5), ...
              'ax', row(6), 'vxgps', row(7), 'Piii', reshape(row(8:11), 2, 2), ...
              'bias', row(12), 'K', row(13:14)', 'y', row(15), 'vxk', row(16));
end

function row = row_of_inputs(in)
  row = [in.Qangolo in.Qbias in.Rmisura in.dt in.ax in.vxgps in.Piii(:)' in.bias in.K(:)' ...
         in.y in.vxk];
end

% Steps the drive with the loop closed as the model closes it: each step's
% covariance, bias, gain, innovation and velocity are the next step's inputs.
% Every step is checked against the statements; returns the inputs each step
% got (one row each, in zq-host's column order) and its outputs.
function [stepped, outputs] = closed_loop_drive(h, chart, rows)
  stepped = zeros(size(rows, 1), 15);
  outputs = zeros(size(rows, 1), 9);
  carried = [];
  for k = 1:size(rows, 1)
    in = inputs_of_row(rows(k, :));
    if ~isempty(carried)
      in.Piii = carried.P;
      in.bias = carried.bias1;
      in.K = carried.K1;
      in.y = carried.y1;
      in.vxk = carried.Vx;
    end
    got = step(h, rows(k, 1), in);
    zq_assert_fields(got, reference_step(in), sprintf('chart %d, step %d', chart, k));
    stepped(k, :) = row_of_inputs(in);
    outputs(k, :) = output_row(got);
    carried = got;
  end
end

function closed_loop()
  rows = drive_rows(150);
  for chart = velocity_charts()
    [h, cleanup] = velocity_block(chart);
    closed_loop_drive(h, chart, rows);
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

function names = host_columns()
  names = {'Qangolo', 'Qbias', 'Rmisura', 'dt', 'ax', 'vxgps', 'Piii(1,1)', 'Piii(2,1)', ...
           'Piii(1,2)', 'Piii(2,2)', 'bias', 'K(1,1)', 'K(2,1)', 'y', 'vxk'};
end

function same_as_embedded_host()
  % No step makes a NaN of its own (its sign and payload are the processor's,
  % while zq-host prints every NaN as "NaN"); a NaN on an input runs through.
  steps = {inputs(), inputs('vxk', -0, 'ax', -0, 'bias', 0, 'vxgps', -0), ...
           inputs('vxgps', NaN), inputs('dt', 0, 'Piii', [2 0.5; 0.25 3]), ...
           inputs('Qangolo', 1e-3, 'Qbias', 2e-4, 'Rmisura', 0.04, 'dt', 0.01, 'ax', -9.5, ...
                  'Piii', [4e-3 -1e-5; 2e-5 1e-3], 'bias', 5e-324, 'vxk', 1e300), ...
           inputs('Rmisura', Inf), inputs('Rmisura', -2)};
  rows = zeros(numel(steps), 15);
  for k = 1:numel(steps)
    rows(k, :) = row_of_inputs(steps{k});
  end
  for chart = velocity_charts()
    expected = zq_host_run(chart, host_columns(), rows);
    [h, cleanup] = velocity_block(chart);
    for k = 1:numel(steps)
      got = output_row(step(h, 0.01 * (k - 1), steps{k}));
      zq_assert_bits(got, expected(k, :), sprintf('chart %d, step %d', chart, k));
    end
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

function drive_as_embedded_host()
  % The whole drive of the main job with the loop closed here; the embedded
  % host, given the inputs each step got, computes the same bits.
  [h, cleanup] = velocity_block(23);
  [stepped, outputs] = closed_loop_drive(h, 23, drive_rows(Inf));
  zq_block_gateway('method', h, 107);
  expected = zq_host_run(23, host_columns(), stepped);
  zq_assert_bits(outputs, expected, 'chart 23 on the drive');
end

% Values in the five output ports of a velocity block, signed zeros, a
% subnormal, an infinity and a NaN with a payload among them; all but the NaN
% change with the sign of base. Returns them.
function ports = fill_outputs(h, base)
  payload = hex2num('7FF8000000000125');
  ports = {[base + 0.5; -0 * base; 5e-324 * base; -Inf * base], base - 0.25, [payload; base * 3], ...
           -0 * base, base * 1e300};
  for p = 1:5
    zq_block_gateway('set_output', h, p, ports{p});
  end
end

function raw = raw_of_ports(ports, flag)
  raw = {reshape(ports{3}, 2, 1); reshape(ports{1}, 2, 2); ports{5}; ports{2}; ports{4}; ...
         uint8(flag)};
end

function varargout = with_raw_sfprivate(fn)
  [varargout{1:nargout}] = zq_with_sfprivate({'chart_simctx_raw2high', 'chart_simctx_high2raw'}, fn);
end

function raw_state_round_trip()
  [h, cleanup] = velocity_block(25);
  ports = fill_outputs(h, 7);
  raw = with_raw_sfprivate(@() zq_block_gateway('method', h, 144));
  % K1, P, Vx, bias1, y1 (byte order of the names), then the flag.
  zq_assert_same(raw, raw_of_ports(ports, 0), 'the raw state');
  step(h, 0, inputs());
  fill_outputs(h, -40);
  with_raw_sfprivate(@() zq_block_gateway('method', h, 145, raw));
  zq_assert_output_ports(h, ports, 'restored');
  again = with_raw_sfprivate(@() zq_block_gateway('method', h, 144));
  zq_assert_same(again, raw, 'the raw state saved again');
  zq_block_gateway('method', h, 107);
end

function state = high_level_state(chart, ports, flag)
  raw = raw_of_ports(ports, flag);
  names = {'K1', 'P', 'Vx', 'bias1', 'y1', sprintf('is_active_c%d_Zorvek_Quelsim1', chart)};
  values = cell2struct(raw, names, 1);
  state = struct('chartChecksum', zq_chart_facts(chart).checksumWords, 'values', values);
end

function high_level_round_trip()
  for chart = velocity_charts()
    [h, cleanup] = velocity_block(chart);
    ports = fill_outputs(h, chart);
    state = zq_block_gateway('method', h, 144);
    zq_assert_same(state, high_level_state(chart, ports, 0), sprintf('state of chart %d', chart));
    fill_outputs(h, -chart);
    zq_block_gateway('method', h, 145, state);
    zq_assert_output_ports(h, ports, sprintf('chart %d restored', chart));
    zq_assert_same(zq_block_gateway('method', h, 144), state, ...
                   sprintf('chart %d: the state saved again', chart));
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

function restored_flag()
  [h, cleanup] = velocity_block(29);
  ports = fill_outputs(h, 2);
  flag = 'is_active_c29_Zorvek_Quelsim1';
  zq_block_gateway('method', h, 145, high_level_state(29, ports, 1));
  out = step(h, 0, inputs());
  zq_block_gateway('method', h, 139);
  zq_block_gateway('method', h, 140);
  state = zq_block_gateway('method', h, 144);
  zq_assert_same(state.values.(flag), uint8(1), 'flag after a step, enable and disable');
  zq_assert_bits(state.values.Vx, out.Vx, 'Vx of the step');
  zq_block_gateway('method', h, 102);
  zq_assert_same(zq_block_gateway('method', h, 144).values.(flag), uint8(0), ...
                 'flag after initialize');
  zq_block_gateway('method', h, 107);
end

function partial_restore()
  flag = 'is_active_c24_Zorvek_Quelsim1';
  % The entry, its bad value, the module's message, the output ports restored
  % before it (in the state's order K1, P, Vx, bias1, y1, flag).
  table = {
    'P', [1; 2], 'Size mismatch for MATLAB expression ''P''. Expected = 2x2 Actual = 2x1', 3;
    'P', single([1 2; 3 4]), 'Class mismatch for variable ''P''. Expected ''double'', Actual ''single''.', 3;
    'K1', [1 2], 'Size mismatch for MATLAB expression ''K1''. Expected = 2x1 Actual = 1x2', [];
    'y1', complex(1, 2), 'Assignment of complex data to noncomplex data ''y1''.', [3 1 5 2];
    flag, 1, sprintf('Class mismatch for variable ''%s''. Expected ''uint8'', Actual ''double''.', flag), 1:5;
  };
  [h, cleanup] = velocity_block(24);
  for i = 1:size(table, 1)
    old = fill_outputs(h, 100 + i);
    wanted = cellfun(@(v) -v, old, 'UniformOutput', false);
    state = high_level_state(24, wanted, 1);
    state.values.(table{i, 1}) = table{i, 2};
    zq_assert_error(@() zq_block_gateway('method', h, 145, state), ...
                    zq_mex_message('zq_block_gateway', table{i, 3}), '');
    for p = 1:5
      if any(p == table{i, 4})
        expected = wanted{p};
      else
        expected = old{p};
      end
      zq_assert_bits(zq_block_gateway('output', h, p), expected, ...
                     sprintf('case %d, output port %d', i, p));
    end
    zq_assert_same(zq_block_gateway('method', h, 144).values.(flag), uint8(0), ...
                   sprintf('flag after case %d', i));
  end
  zq_block_gateway('method', h, 107);
end

function assert_exports(in)
  zq_assert_exports({'Piii', 'bias', 'K', 'y'}, in);
  % The velocity charts export these four only.
  for other = {'Angolo', 'angle', 'Vx', 'vxk'}
    zq_assert(evalin('base', sprintf('exist(''%s'', ''var'')', other{1})) == 0, ...
              'a velocity block exported "%s"', other{1});
  end
end

function terminate_exports()
  cleanupExports = onCleanup(@clear_exports);
  % Variables of those names, of another class, are replaced.
  evalin('base', 'Piii = ''text''; bias = int8(3); K = {1}; y = struct(''a'', 1);');
  [h, cleanup] = velocity_block(26);
  step(h, 0, inputs());
  % The input ports as they stand at terminate, not the last step's outputs.
  payload = hex2num('FFF8000000000022');
  last = inputs('Piii', [1.5 -0.25; 0.75 -0], 'bias', payload, 'K', [5e-324; -Inf], 'y', -3);
  zq_set_input_ports(h, last);
  zq_block_gateway('method', h, 107);
  assert_exports(last);
end

function last_block_wins()
  [a, cleanupA] = velocity_block(24, 'VelocityX');
  [b, cleanupB] = velocity_block(29, 'VelocityY');
  inA = inputs('Piii', [2 0; 0 2], 'bias', 0.5, 'K', [1; 2], 'y', -1);
  inB = inputs('Piii', [3 1; 1 3], 'bias', -0.5, 'K', [3; 4], 'y', 1);
  step(a, 0, inA);
  step(b, 0, inB);
  zq_block_gateway('method', b, 107);
  assert_exports(inB);
  zq_block_gateway('method', a, 107);
  assert_exports(inA);
end
