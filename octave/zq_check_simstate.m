function cases = zq_check_simstate()
% ZQ_CHECK_SIMSTATE  Saving (144) and restoring (145) a chart block's
% simulation state inside Octave, through sfprivate.m's high-level form, and
% the module's import errors as Octave sees them.
  cases = struct('name', {}, 'run', {});
  cases(end + 1) = struct('name', 'conversion_state_form', 'run', @conversion_state_form);
  cases(end + 1) = struct('name', 'conversion_round_trip', 'run', @conversion_round_trip);
  cases(end + 1) = struct('name', 'restored_flag_stays', 'run', @restored_flag_stays);
  cases(end + 1) = struct('name', 'conversion_import_errors', 'run', @conversion_import_errors);
  cases(end + 1) = struct('name', 'state_of_another_chart', 'run', @state_of_another_chart);
  cases(end + 1) = struct('name', 'state_calls_not_allowed', 'run', @state_calls_not_allowed);
  cases(end + 1) = struct('name', 'attitude_state_form', 'run', @attitude_state_form);
  cases(end + 1) = struct('name', 'attitude_round_trip', 'run', @attitude_round_trip);
  cases(end + 1) = struct('name', 'attitude_partial_restore', 'run', @attitude_partial_restore);
  cases(end + 1) = struct('name', 'raw_form_not_a_cell_of_the_entries', 'run', @malformed_raw_forms);
  cases(end + 1) = struct('name', 'failed_raw2high', 'run', @failed_raw2high);
end

% An attitude block's terminate exports its filter values to the base
% workspace; these checks do not look at them.
function clear_exports()
  evalin('base', 'clear Angolo Piii bias K y angle');
end

function y = step(h, x)
  zq_block_gateway('set_input', h, 0, x);
  zq_block_gateway('method', h, 104);
  y = zq_block_gateway('output', h, 1);
end

function message = import_error(text)
  message = zq_mex_message('zq_block_gateway', text);
end

function state = conversion_state(chart, value, flag)
  facts = zq_chart_facts(chart);
  name = sprintf('is_active_c%d_Zorvek_Quelsim1', chart);
  if strcmp(facts.family, 'rad2deg')
    values = struct('Deg', value, name, uint8(flag));
  else
    values = struct('Rad', value, name, uint8(flag));
  end
  state = struct('chartChecksum', facts.checksumWords, 'values', values);
end

function conversion_state_form()
  [h, cleanup] = zq_started_block(2);
  degrees = step(h, 2.5);
  state = zq_block_gateway('method', h, 144);
  zq_assert_same(state, conversion_state(2, degrees, 0), 'state of chart 2');
  zq_assert_same(state.chartChecksum, Zorvek_Quelsim1_sfun('sf_get_check_sum', 'chart', 2), ...
                 'the state''s checksum and the chart checksum query');
  [h16, cleanup16] = zq_started_block(16);
  radians = step(h16, -30);
  zq_assert_same(zq_block_gateway('method', h16, 144), conversion_state(16, radians, 0), ...
                 'state of chart 16');
  zq_block_gateway('method', h, 107);
  zq_block_gateway('method', h16, 107);
end

function conversion_round_trip()
  [h, cleanup] = zq_started_block(2);
  saved = step(h, -0.0);
  state = zq_block_gateway('method', h, 144);
  copy = state;
  step(h, 3.0);
  zq_block_gateway('set_output', h, 1, 99);
  zq_block_gateway('method', h, 145, state);
  zq_assert_bits(zq_block_gateway('output', h, 1), saved, 'restored Deg');
  zq_assert_same(state, copy, 'the state after the restore');
  zq_assert_same(zq_block_gateway('method', h, 144), state, 'the state saved again');
  zq_block_gateway('method', h, 107);
end

function restored_flag_stays()
  [h, cleanup] = zq_started_block(12);
  step(h, 1.0);
  zq_block_gateway('method', h, 145, conversion_state(12, 4.25, 1));
  zq_assert_bits(zq_block_gateway('output', h, 1), 4.25, 'restored Deg');
  after_step = step(h, 2.0);
  zq_assert_same(zq_block_gateway('method', h, 144), conversion_state(12, after_step, 1), ...
                 'the state after a step');
  % Initialize clears the flag again.
  zq_block_gateway('method', h, 102);
  zq_assert_same(zq_block_gateway('method', h, 144), conversion_state(12, after_step, 0), ...
                 'the state after initialize');
  % Values are taken as they are: a flag of 7 stays 7.
  zq_block_gateway('method', h, 145, conversion_state(12, NaN, 7));
  zq_assert_same(zq_block_gateway('method', h, 144), conversion_state(12, NaN, 7), ...
                 'the state with flag 7');
  zq_block_gateway('method', h, 107);
end

function conversion_import_errors()
  flag = 'is_active_c2_Zorvek_Quelsim1';
  % Entry, its bad value, the module's message, whether Deg is restored.
  table = {
    'Deg', int32(5), 'Class mismatch for variable ''Deg''. Expected ''double'', Actual ''int32''.', false;
    'Deg', true, 'Class mismatch for variable ''Deg''. Expected ''double'', Actual ''logical''.', false;
    'Deg', single(5), 'Class mismatch for variable ''Deg''. Expected ''double'', Actual ''single''.', false;
    'Deg', zeros(0, 0), 'Size mismatch for MATLAB expression ''Deg''. Expected = 1x1 Actual = 0x0', false;
    'Deg', [1 2], 'Size mismatch for MATLAB expression ''Deg''. Expected = 1x1 Actual = 1x2', false;
    'Deg', complex(1, 2), 'Assignment of complex data to noncomplex data ''Deg''.', false;
    'Deg', sparse(1), sprintf('''Deg'': Sparse matrices are not supported.\n'), false;
    'Deg', {1}, sprintf('MATLAB expression ''Deg'' is not numeric.\n'), false;
    'Deg', struct('a', 1), sprintf('MATLAB expression ''Deg'' is not numeric.\n'), false;
    flag, 1, sprintf('Class mismatch for variable ''%s''. Expected ''uint8'', Actual ''double''.', flag), true;
    flag, uint8([1 1]), sprintf('Size mismatch for MATLAB expression ''%s''. Expected = 1x1 Actual = 1x2', flag), true;
  };
  [h, cleanup] = zq_started_block(2);
  for i = 1:size(table, 1)
    zq_block_gateway('set_output', h, 1, 11);
    state = conversion_state(2, 22, 1);
    state.values.(table{i, 1}) = table{i, 2};
    % The import error ends the set as a MATLAB error of the module's own (no
    % identifier), not as a block error status.
    zq_assert_error(@() zq_block_gateway('method', h, 145, state), import_error(table{i, 3}), '');
    if table{i, 4}
      kept = 22;
    else
      kept = 11;
    end
    zq_assert_bits(zq_block_gateway('output', h, 1), kept, sprintf('Deg after case %d', i));
    % The flag is restored last, so it never changed.
    zq_assert_same(zq_block_gateway('method', h, 144).values.(flag), uint8(0), ...
                   sprintf('flag after case %d', i));
  end
  zq_block_gateway('method', h, 107);
end

function state_of_another_chart()
  [h, cleanup] = zq_started_block(2);
  step(h, 1.0);
  before = zq_block_gateway('output', h, 1);
  % A state saved from a degree-to-radian chart: sfprivate.m refuses it, and
  % the module reports that the conversion failed.
  zq_assert_error(@() zq_block_gateway('method', h, 145, conversion_state(16, 5, 1)), ...
                  import_error(sprintf(['Stateflow Internal Error: \nError calling ' ...
                                        '''chart_simctx_high2raw''.\n'])));
  zq_assert_bits(zq_block_gateway('output', h, 1), before, 'Deg after the refused state');
  zq_block_gateway('method', h, 107);
end

function state_calls_not_allowed()
  [h, cleanup] = zq_started_block(2);
  state = zq_block_gateway('method', h, 144);
  zq_block_gateway('set_sim_state_setting', h, 0);
  zq_assert_error(@() zq_block_gateway('method', h, 144), ...
                  zq_mex_message('zq_block_gateway', 'Unexpected call to mdlGetSimState'), ...
                  'zq_block_gateway:blockError');
  zq_assert_error(@() zq_block_gateway('method', h, 145, state), ...
                  zq_mex_message('zq_block_gateway', 'Unexpected call to mdlSetSimState'), ...
                  'zq_block_gateway:blockError');
  zq_block_gateway('set_sim_state_setting', h, 3);
  zq_block_gateway('method', h, 107);
end

% Distinct values in every output port of an attitude block; returns them.
function ports = fill_attitude_outputs(h, base)
  widths = [1 1 4 1 2 1 1];
  ports = cell(1, 7);
  next = base;
  for p = 1:7
    ports{p} = next + (0:widths(p) - 1)' * 0.125;
    next = next + 1;
    zq_block_gateway('set_output', h, p, ports{p});
  end
end

function state = attitude_state(chart, ports, flag)
  values = struct('Angolo', ports{1}, 'Atan', ports{2}, 'K1', reshape(ports{5}, 2, 1), ...
                  'P', reshape(ports{3}, 2, 2), 'angle1', ports{7}, 'bias1', ports{4}, ...
                  'y1', ports{6}, sprintf('is_active_c%d_Zorvek_Quelsim1', chart), uint8(flag));
  state = struct('chartChecksum', zq_chart_facts(chart).checksumWords, 'values', values);
end

function attitude_state_form()
  cleanupExports = onCleanup(@clear_exports);
  for chart = [1 6 11]
    [h, cleanup] = zq_started_block(chart);
    ports = fill_attitude_outputs(h, 10 * chart);
    zq_assert_same(zq_block_gateway('method', h, 144), attitude_state(chart, ports, 0), ...
                   sprintf('state of chart %d', chart));
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

function attitude_round_trip()
  cleanupExports = onCleanup(@clear_exports);
  [h, cleanup] = zq_started_block(6);
  ports = fill_attitude_outputs(h, -3);
  state = zq_block_gateway('method', h, 144);
  fill_attitude_outputs(h, 50);
  zq_block_gateway('method', h, 145, state);
  zq_assert_output_ports(h, ports, 'restored');
  zq_block_gateway('method', h, 107);
end

function attitude_partial_restore()
  cleanupExports = onCleanup(@clear_exports);
  [h, cleanup] = zq_started_block(1);
  old = fill_attitude_outputs(h, 100);
  wanted = old;
  for p = 1:7
    wanted{p} = -wanted{p};
  end
  state = attitude_state(1, wanted, 1);
  state.values.P = reshape(wanted{3}, 1, 4);
  zq_assert_error(@() zq_block_gateway('method', h, 145, state), ...
                  import_error('Size mismatch for MATLAB expression ''P''. Expected = 2x2 Actual = 1x4'), '');
  % Entries before P in the state's order (Angolo, Atan, K1) are restored;
  % P and the later ones (angle1, bias1, y1) and the flag keep their values.
  restored = [1 2 5];
  for p = 1:7
    if any(p == restored)
      expected = wanted{p};
    else
      expected = old{p};
    end
    zq_assert_bits(zq_block_gateway('output', h, p), expected, sprintf('output port %d', p));
  end
  zq_assert_same(zq_block_gateway('method', h, 144).values.is_active_c1_Zorvek_Quelsim1, ...
                 uint8(0), 'flag');
  zq_block_gateway('method', h, 107);
end

% Runs fn() with a stand-in "sfprivate" ahead of sfprivate.m on the path: its
% "chart_simctx_high2raw" answers the state it is handed, so a value given to
% method 145 reaches the module as the raw form; its "chart_simctx_raw2high"
% fails. The stand-in is gone again on every way out.
function with_stand_in_sfprivate(fn)
  zq_with_sfprivate({'chart_simctx_high2raw'}, fn);
end

function message = raw_form_error(chart, entries)
  message = import_error(sprintf(['Stateflow Internal Error: \nThe simulation state given to ' ...
                                  'chart c%d_Zorvek_Quelsim1 is not a cell of %d entries.\n'], ...
                                 chart, entries));
end

function refuse_forms(h, chart, entries, forms, ports)
  for i = 1:numel(forms)
    zq_assert_error(@() zq_block_gateway('method', h, 145, forms{i}), raw_form_error(chart, entries));
    zq_assert_output_ports(h, ports, sprintf('chart %d after form %d', chart, i));
  end
end

function malformed_raw_forms()
  cleanupExports = onCleanup(@clear_exports);
  % Forms that are not a cell of the chart's entry count (2 for a conversion
  % chart, 8 for an attitude chart), and the count of the other family.
  common = {2.5, 'ab', cell(0, 0), struct('Deg', 1), uint8([1; 1])};
  conversion = [common, {{22}, {22; uint8(1); uint8(1)}, cell(8, 1)}];
  attitude = [common, {{22; uint8(1)}, cell(7, 1), cell(9, 1), cell(1, 9)}];
  for chart = [2 16 1 11]
    [h, cleanup] = zq_started_block(chart);
    if strcmp(zq_chart_facts(chart).family, 'attitude')
      entries = 8;
      forms = attitude;
      ports = fill_attitude_outputs(h, chart);
      zq_block_gateway('method', h, 145, attitude_state(chart, ports, 1));
      restored = cellfun(@(v) -v, ports, 'UniformOutput', false);
      valid = {restored{1}; restored{2}; restored{5}; reshape(restored{3}, 2, 2); restored{7}; ...
               restored{4}; restored{6}; uint8(0)}';
    else
      entries = 2;
      forms = conversion;
      ports = {11};
      zq_block_gateway('method', h, 145, conversion_state(chart, 11, 1));
      restored = {33};
      valid = {33, uint8(0)};
    end
    with_stand_in_sfprivate(@() refuse_forms(h, chart, entries, forms, ports));
    % Neither the ports nor the flag changed.
    state = zq_block_gateway('method', h, 144);
    zq_assert_same(state.values.(sprintf('is_active_c%d_Zorvek_Quelsim1', chart)), uint8(1), ...
                   sprintf('chart %d: flag after the refused forms', chart));
    % A cell of the right count (here a row) is restored through the same road.
    with_stand_in_sfprivate(@() zq_block_gateway('method', h, 145, valid));
    zq_assert_output_ports(h, restored, sprintf('chart %d restored', chart));
    state = zq_block_gateway('method', h, 144);
    zq_assert_same(state.values.(sprintf('is_active_c%d_Zorvek_Quelsim1', chart)), uint8(0), ...
                   sprintf('chart %d: flag restored', chart));
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

function failed_raw2high()
  % The get raises the module's message and answers nothing; the chart is
  % unchanged.
  [h, cleanup] = zq_started_block(2);
  degrees = step(h, 0.5);
  state = zq_block_gateway('method', h, 144);
  message = import_error(sprintf('Stateflow Internal Error: \nError calling ''chart_simctx_raw2high''.\n'));
  with_stand_in_sfprivate(@() zq_assert_error(@() zq_block_gateway('method', h, 144), message));
  zq_assert_bits(zq_block_gateway('output', h, 1), degrees, 'Deg after the failed get');
  zq_assert_same(zq_block_gateway('method', h, 144), state, 'the state after the failed get');
  zq_block_gateway('method', h, 107);
end
