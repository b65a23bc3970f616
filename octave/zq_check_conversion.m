function cases = zq_check_conversion()
% ZQ_CHECK_CONVERSION  The life of conversion chart blocks inside Octave: set-up,
% start, initialize, output steps with exact bits, terminate; the module lock,
% two blocks at once, and a block whose chart the module does not have.
  cases = struct('name', {}, 'run', {});
  cases(end + 1) = struct('name', 'rad_to_deg_steps', 'run', @rad_to_deg_steps);
  cases(end + 1) = struct('name', 'every_rad_to_deg_chart', 'run', @every_rad_to_deg_chart);
  cases(end + 1) = struct('name', 'deg_to_rad_steps', 'run', @deg_to_rad_steps);
  cases(end + 1) = struct('name', 'round_trip_is_not_identity', 'run', @round_trip);
  cases(end + 1) = struct('name', 'same_bits_as_embedded_host', 'run', @same_as_embedded_host);
  cases(end + 1) = struct('name', 'module_lock_follows_the_blocks', 'run', @module_lock);
  cases(end + 1) = struct('name', 'two_blocks_at_once', 'run', @two_blocks);
  cases(end + 1) = struct('name', 'chart_not_present', 'run', @chart_not_present);
  cases(end + 1) = struct('name', 'chart_number_truncated', 'run', @chart_number_truncated);
  cases(end + 1) = struct('name', 'terminate_before_any_step', 'run', @terminate_early);
  cases(end + 1) = struct('name', 'steps_with_the_debugger_on', 'run', @debugger_on);
end

function y = step(h, t, x)
  zq_block_gateway('set_input', h, 0, x);
  zq_block_gateway('set_time', h, t);
  zq_block_gateway('method', h, 104);
  y = zq_block_gateway('output', h, 1);
  zq_assert_bits(zq_block_gateway('output', h, 0), -12345.5, 'output port 0');
end

% Inputs and the bits their conversion must give: the stored factor, signed
% zeros, non-finite values and the overflow edge.
function table = rad_to_deg_table()
  table = {
    1.0, hex2num('404CA5DC1A47A9E3');   % 57.2957795, the double of the factor's text
    -0.0, hex2num('8000000000000000');
    0.0, 0.0;
    -1.0, -hex2num('404CA5DC1A47A9E3');
    Inf, Inf;
    -Inf, -Inf;
    NaN, NaN;
    3e306, 3e306 * 57.2957795;
    4e306, Inf;
    -4e306, -Inf;
    pi, pi * 57.2957795;
  };
end

function rad_to_deg_steps()
  [h, cleanup] = zq_started_block(2);
  table = rad_to_deg_table();
  zq_assert(57.2957795 ~= 180 / pi, 'the factor must not be 180/pi');
  for i = 1:size(table, 1)
    zq_assert_bits(step(h, 0.01 * i, table{i, 1}), table{i, 2}, ...
                   sprintf('Deg for Rad = %.17g', table{i, 1}));
  end
  zq_assert_bits(zq_block_gateway('input', h, 0), pi, 'input port after the steps');
  zq_block_gateway('method', h, 107);
end

function every_rad_to_deg_chart()
  for chart = [2 3 4 7 8 9 12 13 14 17 18 19]
    [h, cleanup] = zq_started_block(chart);
    zq_assert_bits(step(h, 0, 1.0), hex2num('404CA5DC1A47A9E3'), sprintf('chart %d', chart));
    zq_assert_bits(step(h, 0.01, -0.0), -0.0, sprintf('chart %d, -0', chart));
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

function deg_to_rad_steps()
  for chart = [16 20 21]
    [h, cleanup] = zq_started_block(chart);
    zq_assert_bits(step(h, 0, 180.0), hex2num('400921FB53C8D4F0'), sprintf('chart %d', chart));
    zq_assert(step(h, 0.01, 180.0) ~= pi, 'chart %d gives pi for 180', chart);
    zq_assert_bits(step(h, 0.02, -0.0), -0.0, sprintf('chart %d, -0', chart));
    zq_assert_bits(step(h, 0.03, 1.0), hex2num('3F91DF46A1FAE711'), sprintf('chart %d, 1', chart));
    zq_assert_bits(step(h, 0.04, NaN), NaN, sprintf('chart %d, NaN', chart));
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

function round_trip()
  [toDeg, cleanupDeg] = zq_started_block(2);
  [toRad, cleanupRad] = zq_started_block(16);
  degrees = step(toDeg, 0, 1.0);
  zq_assert_bits(step(toRad, 0, degrees), hex2num('3FEFFFFFFF43925B'), 'rad -> deg -> rad of 1');
  zq_block_gateway('method', toDeg, 107);
  zq_block_gateway('method', toRad, 107);
end

function same_as_embedded_host()
  inputs = cell2mat(rad_to_deg_table()(:, 1));
  expected = zq_host_run(2, {'Rad'}, inputs);
  [h, cleanup] = zq_started_block(2);
  got = zeros(size(inputs));
  for i = 1:numel(inputs)
    got(i) = step(h, 0.01 * (i - 1), inputs(i));
  end
  zq_block_gateway('method', h, 107);
  zq_assert_bits(got, expected, 'chart 2 under Octave and under zq-host');
  degrees = [180; -0.0; 1; 1e-300; -720.5];
  expected = zq_host_run(16, {'Deg'}, degrees);
  [h16, cleanup16] = zq_started_block(16);
  got = zeros(size(degrees));
  for i = 1:numel(degrees)
    got(i) = step(h16, 0.01 * (i - 1), degrees(i));
  end
  zq_block_gateway('method', h16, 107);
  zq_assert_bits(got, expected, 'chart 16 under Octave and under zq-host');
end

function module_lock()
  % The module locks itself at a block's start and unlocks completely at every
  % terminate. Under Octave the lock falls on the MEX function whose call is
  % running, here the gateway that sends the methods.
  munlock('zq_block_gateway');
  h = zq_chart_block(2);
  cleanup = onCleanup(@() zq_block_gateway('destroy', h));
  zq_block_gateway('method', h, 111);
  zq_assert(~mislocked('zq_block_gateway'), 'locked by the set-up alone');
  zq_block_gateway('method', h, 117);
  zq_assert(mislocked('zq_block_gateway'), 'not locked after the start');
  zq_block_gateway('method', h, 102);
  step(h, 0, 1.0);
  zq_block_gateway('method', h, 107);
  zq_assert(~mislocked('zq_block_gateway'), 'still locked after the terminate');
end

function two_blocks()
  [a, cleanupA] = zq_started_block(3, 'Rad to Deg');
  [b, cleanupB] = zq_started_block(20, 'Deg to Rad');
  zq_assert_bits(step(a, 0, 2.0), 2.0 * 57.2957795, 'first block');
  zq_assert_bits(step(b, 0, 90.0), 90.0 * 0.0174532925, 'second block');
  zq_block_gateway('method', a, 107);
  % The other block keeps running after the first one stopped.
  zq_assert_bits(step(b, 0.01, -45.0), -45.0 * 0.0174532925, 'second block after the first stopped');
  zq_block_gateway('method', b, 107);
end

function chart_not_present()
  message = @(name) zq_mex_message('zq_block_gateway', sprintf(['The chart name %s is not ' ...
      'present in the compiled state machine. Cannot continue simulation.'], name));
  % Set-up has no error guard: the routing failure is an Octave error.
  % A chart number that is no number, infinite or beyond the int range names
  % no chart either.
  for identity = {{'Zorvek_Quelsim1', 15}, {'Zorvek_Quelsim1', 0}, {'Zorvek_Quelsim1', 33}, ...
                  {'zorvek_quelsim1', 2}, {'Zorvek_Quelsim1_x', 2}, {'Zorvek_Quelsim1', NaN}, ...
                  {'Zorvek_Quelsim1', Inf}, {'Zorvek_Quelsim1', -Inf}, {'Zorvek_Quelsim1', 2^32 + 2}}
    h = zq_chart_block(2, 'Sub/Converter');
    cleanup = onCleanup(@() zq_block_gateway('destroy', h));
    zq_block_gateway('set_identity', h, identity{1}{1}, identity{1}{2});
    zq_assert_error(@() zq_block_gateway('method', h, 111), message('Sub/Converter'));
    clear cleanup;
  end
  % Start holds the guard: the same failure becomes the block's error status,
  % and the block holds no chart instance.
  h = zq_chart_block(2);
  cleanup = onCleanup(@() zq_block_gateway('destroy', h));
  zq_block_gateway('method', h, 111);
  zq_block_gateway('set_identity', h, 'Zorvek_Quelsim1', 15);
  zq_assert_error(@() zq_block_gateway('method', h, 117), ...
                  zq_mex_message('zq_block_gateway', ...
                                 sprintf(['The chart name %s is not present in the compiled ' ...
                                          'state machine. Cannot continue simulation.'], 'Chart2')), ...
                  'zq_block_gateway:blockError');
  zq_block_gateway('method', h, 107);
end

function chart_number_truncated()
  % The chart number the block's identity answers is truncated toward zero.
  for number = [2.9, 16.5]
    h = zq_chart_block(floor(number));
    cleanup = onCleanup(@() zq_block_gateway('destroy', h));
    zq_block_gateway('set_identity', h, 'Zorvek_Quelsim1', number);
    zq_start_block(h);
    if number < 16
      zq_assert_bits(step(h, 0, 1.0), hex2num('404CA5DC1A47A9E3'), 'chart 2.9 runs as chart 2');
    else
      zq_assert_bits(step(h, 0, 180.0), hex2num('400921FB53C8D4F0'), 'chart 16.5 runs as chart 16');
    end
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

function terminate_early()
  % Constructed and terminated without initialize or step.
  h = zq_chart_block(2);
  cleanup = onCleanup(@() zq_block_gateway('destroy', h));
  zq_block_gateway('method', h, 111);
  zq_block_gateway('method', h, 117);
  zq_block_gateway('method', h, 107);
  zq_assert_same(zq_block_gateway('status', h), '', 'error status');
  % A second life of the same block record.
  zq_start_block(h);
  zq_assert_bits(step(h, 0, 1.0), hex2num('404CA5DC1A47A9E3'), 'after a restart');
  zq_block_gateway('method', h, 107);
end

function debugger_on()
  % The debugger reports through host arrays too; under Octave a step with the
  % debugger enabled computes the same bits.
  h = zq_chart_block(2);
  cleanup = onCleanup(@() zq_block_gateway('destroy', h));
  zq_block_gateway('method', h, 111);
  zq_block_gateway('method', h, 117);
  Zorvek_Quelsim1_sfun('sf_debug_api', 'on');
  zq_block_gateway('method', h, 102);
  zq_assert_bits(step(h, 0, 1.0), hex2num('404CA5DC1A47A9E3'), 'Deg with the debugger on');
  status = Zorvek_Quelsim1_sfun('sf_debug_api', 'status');
  zq_assert(isstruct(status) && isfield(status, 'enabled') && status.enabled == 1, ...
            'the debugger is not enabled');
  Zorvek_Quelsim1_sfun('sf_debug_api', 'off');
  zq_assert_bits(step(h, 0.01, -0.0), -0.0, 'Deg with the debugger off again');
  zq_block_gateway('method', h, 107);
end
