function cases = zq_check_attitude()
% ZQ_CHECK_ATTITUDE  Attitude chart blocks (c1, c6, c11) inside Octave: filter
% steps with exact bits, against the worked example, against the filter's
% statements evaluated here, and against the embedded host; the export of the
% filter values into Octave's base workspace when a block terminates.
  cases = struct('name', {}, 'run', {});
  cases(end + 1) = struct('name', 'worked_example_c1', 'run', @worked_example);
  cases(end + 1) = struct('name', 'quadrants_of_the_three_charts', 'run', @quadrants);
  cases(end + 1) = struct('name', 'closed_loop_matches_the_statements', 'run', @closed_loop);
  cases(end + 1) = struct('name', 'incoming_gain_and_innovation_unused', 'run', @unused_inputs);
  cases(end + 1) = struct('name', 'same_bits_as_embedded_host', 'run', @same_as_embedded_host);
  cases(end + 1) = struct('name', 'terminate_exports_to_base', 'run', @terminate_exports);
  cases(end + 1) = struct('name', 'last_terminated_block_wins', 'run', @last_block_wins);
  cases(end + 1) = struct('name', 'export_before_any_step', 'run', @export_before_step);
end

function in = inputs(varargin)
  % The worked example's inputs, with any field replaced by name/value pairs.
  in = struct('Qangolo', 0.001, 'Qbias', 0.003, 'Rmisura', 0.03, 'dt', 0.01, 'gyro', 2, ...
              'accZ', -9.81, 'accX', 0, 'Piii', [1 0; 0 1], 'bias', 0.5, 'K', [7; 7], 'y', 7, ...
              'angle', 1);
  for i = 1:2:numel(varargin)
    in.(varargin{i}) = varargin{i + 1};
  end
end

function out = step(h, t, in)
  out = zq_step_ports(h, t, in, {'Angolo', 'Atan', 'P', 'bias1', 'K1', 'y1', 'angle1'});
end

% The filter step's statements: the angle measured from the chart's pair of
% accelerations, predicted from the gyro rate and corrected by the measure.
function out = reference_step(chart, in)
  switch chart
    case 1
      Y = -in.accX; X = -in.accZ;
    case 6
      Y = -in.accX; X = in.accZ;
    case 11
      Y = in.accX; X = -in.accZ;
  end
  t = atan2(Y, X);
  newAngle = t * 57.2957795;
  [P, bias, K, y, angle] = zq_filter_statements(in, in.angle, in.gyro, newAngle);
  out = struct('Angolo', angle * 0.0174532925, 'Atan', newAngle * 0.0174532925, 'P', P, ...
               'bias1', bias, 'K1', K, 'y1', y, 'angle1', angle);
end

function worked_example()
  [h, cleanup] = zq_started_block(1);
  out = step(h, 0, inputs());
  % The results given as the shortest decimals that read back to them.
  zq_assert_bits(out.K1, [hex2num('3FEF116C6CF0A25A'); hex2num('BF83E1A1969D232C')], 'K1');
  zq_assert_bits(out.y1, hex2num('BFF03D70A3D70A3D'), 'y1 (-1.015)');
  zq_assert_bits(out.angle1, hex2num('3F9E44F6A8827100'), 'angle1');
  zq_assert_bits(out.bias1, hex2num('3FE050B7E716B12E'), 'bias1');
  zq_assert_bits(out.P, [hex2num('3F9DD3495E57A620') hex2num('BF33160BC3CA0D40');
                         hex2num('BF83E6A34973A964') hex2num('3FF0001C7E25B567')], 'P');
  zq_assert_bits(out.Angolo, hex2num('3F40E7D6707F7802'), 'Angolo');
  % atan2(-0, 9.81) is a zero; only its sign is the arctangent's.
  zq_assert(out.Atan == 0, 'Atan is %.17g, expected a zero', out.Atan);
  zq_assert_bits(out.Atan, atan2(-0, 9.81) * 57.2957795 * 0.0174532925, 'sign of Atan');
  % The inputs are read, never written.
  zq_assert_bits(reshape(zq_block_gateway('input', h, 7), 2, 2), [1 0; 0 1], 'Piii input');
  zq_assert_bits(zq_block_gateway('input', h, 9), [7; 7], 'K input');
  zq_block_gateway('method', h, 107);
  evalin('base', 'clear Angolo Piii bias K y angle');
end

function quadrants()
  % The sign pairs put the charts in different quadrants for the same sensors;
  % newAngle in degrees is Atan / 0.0174532925 up to rounding.
  table = {
    1, -1, [-45 -135 45];
    1, 1, [-135 -45 135];
  };
  charts = [1 6 11];
  for i = 1:size(table, 1)
    in = inputs('accX', table{i, 1}, 'accZ', table{i, 2});
    for c = 1:3
      [h, cleanup] = zq_started_block(charts(c));
      out = step(h, 0, in);
      zq_assert_fields(out, reference_step(charts(c), in), sprintf('chart %d', charts(c)));
      degrees = out.Atan / 0.0174532925;
      zq_assert(abs(degrees - table{i, 3}(c)) < 1e-6, 'chart %d measures %.10f degrees, expected about %g', ...
                charts(c), degrees, table{i, 3}(c));
      zq_block_gateway('method', h, 107);
      clear cleanup;
      evalin('base', 'clear Angolo Piii bias K y angle');
    end
  end
end

function closed_loop()
  % The model closes the loop: each step's covariance, bias, gain, innovation
  % and angle are the next step's inputs.
  for chart = [1 6 11]
    [h, cleanup] = zq_started_block(chart);
    in = inputs('accX', 0.3, 'accZ', -9.7, 'gyro', -1.25, 'angle', 0);
    for k = 1:25
      in.accX = 0.3 + 0.05 * sin(k);
      in.gyro = -1.25 + 0.5 * cos(3 * k);
      expected = reference_step(chart, in);
      got = step(h, 0.01 * k, in);
      zq_assert_fields(got, expected, sprintf('chart %d, step %d', chart, k));
      in.Piii = got.P;
      in.bias = got.bias1;
      in.K = got.K1;
      in.y = got.y1;
      in.angle = got.angle1;
    end
    zq_block_gateway('method', h, 107);
    clear cleanup;
    evalin('base', 'clear Angolo Piii bias K y angle');
  end
end

function unused_inputs()
  [h, cleanup] = zq_started_block(11);
  first = step(h, 0, inputs('accX', 0.7));
  second = step(h, 0.01, inputs('accX', 0.7, 'K', [NaN; -Inf], 'y', NaN));
  zq_assert_fields(second, first, 'with other K and y');
  % A zero innovation variance gives NaN gains, without an error.
  third = step(h, 0.02, inputs('Piii', [0 0; 0 0], 'dt', 0, 'Rmisura', 0, 'Qangolo', 0));
  zq_assert(all(isnan([third.Angolo third.angle1 third.P(1, 1) third.P(1, 2) third.K1(1)])), ...
            'a zero innovation variance must give NaN');
  zq_block_gateway('method', h, 107);
  evalin('base', 'clear Angolo Piii bias K y angle');
end

function same_as_embedded_host()
  names = {'Qangolo', 'Qbias', 'Rmisura', 'dt', 'gyro', 'accZ', 'accX', 'Piii(1,1)', ...
           'Piii(2,1)', 'Piii(1,2)', 'Piii(2,2)', 'bias', 'K(1,1)', 'K(2,1)', 'y', 'angle'};
  steps = {inputs(), inputs('accX', 1, 'accZ', -1), inputs('accX', -0.0, 'accZ', 0), ...
           inputs('gyro', NaN), inputs('Piii', [2 0.5; 0.25 3], 'dt', 0.02)};
  rows = zeros(numel(steps), numel(names));
  for k = 1:numel(steps)
    in = steps{k};
    rows(k, :) = [in.Qangolo in.Qbias in.Rmisura in.dt in.gyro in.accZ in.accX in.Piii(:)' ...
                  in.bias in.K(:)' in.y in.angle];
  end
  for chart = [1 6 11]
    expected = zq_host_run(chart, names, rows);
    [h, cleanup] = zq_started_block(chart);
    for k = 1:numel(steps)
      out = step(h, 0.01 * (k - 1), steps{k});
      got = [out.Angolo; out.Atan; out.P(:); out.bias1; out.K1; out.y1; out.angle1]';
      zq_assert_bits(got, expected(k, :), sprintf('chart %d, step %d', chart, k));
    end
    zq_block_gateway('method', h, 107);
    clear cleanup;
    evalin('base', 'clear Angolo Piii bias K y angle');
  end
end

function clear_exports()
  evalin('base', 'clear Angolo Piii bias K y angle');
end

function assert_exports(angolo, in)
  in.Angolo = angolo;
  zq_assert_exports({'Angolo', 'Piii', 'bias', 'K', 'y', 'angle'}, in);
end

function terminate_exports()
  cleanupExports = onCleanup(@clear_exports);
  clear_exports();
  [h, cleanup] = zq_started_block(6);
  step(h, 0, inputs());
  last = inputs('Piii', [1.5 -0.25; 0.75 2], 'bias', -0.125, 'K', [0.5; -0.5], 'y', 3, ...
                'angle', -7.5, 'accX', 0.2);
  out = step(h, 0.01, last);
  zq_block_gateway('method', h, 107);
  % The inputs as they stand on the ports at terminate, and the last Angolo.
  assert_exports(out.Angolo, last);
end

function last_block_wins()
  cleanupExports = onCleanup(@clear_exports);
  [a, cleanupA] = zq_started_block(1, 'Roll');
  [b, cleanupB] = zq_started_block(11, 'Pitch');
  inA = inputs('angle', 11, 'y', 1);
  inB = inputs('angle', 22, 'y', 2, 'accX', 0.4);
  outA = step(a, 0, inA);
  outB = step(b, 0, inB);
  zq_block_gateway('method', b, 107);
  assert_exports(outB.Angolo, inB);
  zq_block_gateway('method', a, 107);
  assert_exports(outA.Angolo, inA);
end

function export_before_step()
  cleanupExports = onCleanup(@clear_exports);
  [h, cleanup] = zq_started_block(1);
  in = inputs('angle', 0.5);
  zq_set_input_ports(h, in);
  zq_block_gateway('set_output', h, 1, -2.75);
  zq_block_gateway('method', h, 107);
  % "Angolo" is then the initial content of output port 1.
  assert_exports(-2.75, in);
end
