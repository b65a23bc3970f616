function cases = zq_check_rotation()
% ZQ_CHECK_ROTATION  Rotation chart blocks (c22, c28, c31) inside Octave:
% steps with exact bits against the charts' statements evaluated here, one
% scalar operation at a time with Octave's cos and sin, and against the
% embedded host; the simulation state and its restore; the library functions
% each chart resolved, as "get_eml_resolved_functions_info" answers them.
  cases = struct('name', {}, 'run', {});
  cases(end + 1) = struct('name', 'gravity_removal_c22_statements', 'run', @gravity_removal);
  cases(end + 1) = struct('name', 'inertial_to_body_c31_statements', 'run', @inertial_to_body);
  cases(end + 1) = struct('name', 'body_to_inertial_c28_statements', 'run', @body_to_inertial);
  cases(end + 1) = struct('name', 'same_bits_as_embedded_host', 'run', @same_as_embedded_host);
  cases(end + 1) = struct('name', 'state_and_round_trip', 'run', @state_round_trip);
  cases(end + 1) = struct('name', 'resolved_functions_13_records', 'run', @resolved_functions);
end

function charts = rotation_charts()
  charts = [22 28 31];
end

% The input names in input-port order, and the output names in output-port
% order, of a rotation chart.
function [inputs, outputs] = port_names(chart)
  switch chart
    case 22
      inputs = {'ax', 'ay', 'az', 'The', 'Phi', 'Psi'};
      outputs = {'AX', 'AY', 'AZ'};
    case 28
      inputs = {'U', 'V', 'W', 'The', 'Phi', 'Psi'};
      outputs = {'VX', 'VY', 'VZ'};
    case 31
      inputs = {'Phi', 'The', 'Psi', 'Vx', 'Vy', 'Vz'};
      outputs = {'U', 'V', 'W'};
  end
end

% The inputs of one step as a struct in input-port order, from six values
% given in that order.
function in = inputs(chart, values)
  names = port_names(chart);
  in = cell2struct(num2cell(values(:)), names(:), 1);
end

function out = step(h, chart, t, in)
  [~, outputs] = port_names(chart);
  out = zq_step_ports(h, t, in, outputs);
end

% The rotation matrix Rz(Psi) Ry(The) Rx(Phi), element (i, j) at R(i, j),
% each element formed as the chart forms it.
function R = rotation_matrix(The, Phi, Psi)
  cPsi = cos(Psi);
  sPsi = sin(Psi);
  cThe = cos(The);
  sThe = sin(The);
  cPhi = cos(Phi);
  sPhi = sin(Phi);
  R = zeros(3, 3);
  R(1, 1) = cPsi * cThe;
  a = cPsi * sThe;
  R(1, 2) = a * sPhi - sPsi * cPhi;
  R(1, 3) = a * cPhi + sPsi * sPhi;
  R(2, 1) = sPsi * cThe;
  b = sPsi * sThe;
  R(2, 2) = b * sPhi + cPsi * cPhi;
  R(2, 3) = b * cPhi - cPsi * sPhi;
  R(3, 1) = -sThe;
  R(3, 2) = cThe * sPhi;
  R(3, 3) = cThe * cPhi;
end

% M * v row by row, each row summed from +0 in column order; no library
% product, whose order and rounding are its own.
function s = product(M, v)
  s = zeros(3, 1);
  for i = 1:3
    r = 0;
    r = r + M(i, 1) * v(1);
    r = r + M(i, 2) * v(2);
    r = r + M(i, 3) * v(3);
    s(i) = r;
  end
end

function out = reference_step(chart, in)
  switch chart
    case 22
      t = product(rotation_matrix(in.The, in.Phi, in.Psi).', [0; 0; -9.81]);
      out = struct('AX', in.ax - t(1), 'AY', in.ay - t(2), 'AZ', in.az - t(3));
    case 28
      v = product(rotation_matrix(in.The, in.Phi, in.Psi), [in.U; in.V; in.W]);
      out = struct('VX', v(1), 'VY', v(2), 'VZ', v(3));
    case 31
      v = product(rotation_matrix(in.The, in.Phi, in.Psi).', [in.Vx; in.Vy; in.Vz]);
      out = struct('U', v(1), 'V', v(2), 'W', v(3));
  end
end

% Steps one block of CHART through the rows of VALUES (six values each, in
% input-port order), each against the statements; the input ports are left as
% they were given.
function check_steps(chart, values)
  [h, cleanup] = zq_started_block(chart);
  for k = 1:size(values, 1)
    in = inputs(chart, values(k, :));
    what = sprintf('chart %d, step %d', chart, k);
    zq_assert_fields(step(h, chart, 0.01 * k, in), reference_step(chart, in), what);
    names = fieldnames(in);
    for port = 0:5
      zq_assert_bits(zq_block_gateway('input', h, port), in.(names{port + 1}), ...
                     sprintf('%s, input port %d', what, port));
    end
  end
  zq_block_gateway('method', h, 107);
end

function payload = nan_with_payload()
  payload = hex2num('7FF8000000000123');
end

function gravity_removal()
  % ax ay az The Phi Psi
  values = [0.5 -1.25 9.5 0.1 -0.2 0.3;
            1 2 -9.81 0 0 0;
            -0 -0 -0 0 0 0;
            -0 0 0 -0 0 -pi;
            0 0 0 pi / 2 0 0;
            0.25 -3.5 -9 -1.2 2.5 4;
            1e300 -1e-310 5e-324 -pi pi 1e5;
            1 1 1 0 0 NaN;
            1 1 1 Inf 0 0;
            0 0 0 0 nan_with_payload() 0;
            -Inf Inf 1 0.3 0.2 0.1];
  check_steps(22, values);
  % Level, the gravity vector comes off the third component only; pitched by
  % the double nearest pi/2, it lies on the first axis.
  [h, cleanup] = zq_started_block(22);
  % Each row sum starts from +0: turned by -pi with The = -0, every product of
  % the first row is -0, and -0 less that +0 stays -0.
  out = step(h, 22, 0, inputs(22, [-0 0 0 -0 0 -pi]));
  zq_assert_bits(out.AX, -0, 'AX turned by -pi');
  out = step(h, 22, 0, inputs(22, [1 2 -9.81 0 0 0]));
  zq_assert_fields(out, struct('AX', 1, 'AY', 2, 'AZ', 0), 'level');
  out = step(h, 22, 0.01, inputs(22, [0 0 0 pi / 2 0 0]));
  zq_assert_bits(out.AX, -9.81, 'AX pitched up');
  zq_assert_bits(out.AY, 0, 'AY pitched up');
  zq_assert(out.AZ > 5e-16 && out.AZ < 7e-16, 'AZ pitched up is %.17g', out.AZ);
  % A NaN angle reaches all three outputs, the zeros of gravity included.
  out = step(h, 22, 0.02, inputs(22, [0 0 0 0 0 NaN]));
  zq_assert(all(isnan([out.AX out.AY out.AZ])), 'a NaN Psi left a number');
  zq_block_gateway('method', h, 107);
end

function inertial_to_body()
  % Phi The Psi Vx Vy Vz
  values = [-0.2 0.1 0.3 1.5 -0.75 0.25;
            0 0 0 -0 2 -3;
            0 0 0 -0 -0 0;
            2.5 -1.2 4 3 -2 0.5;
            1e-3 -2e-3 3e-3 1e200 -1e200 1e-200;
            0.1 0.2 0.3 1 1 NaN;
            nan_with_payload() 0 0 1 2 3;
            0 0 -Inf 1 2 3];
  check_steps(31, values);
  % With zero angles the vector comes through; the first row's products are
  % then -0, and its sum, started from +0, is +0.
  [h, cleanup] = zq_started_block(31);
  out = step(h, 31, 0, inputs(31, [0 0 0 -0 -0 0]));
  zq_assert_fields(out, struct('U', 0, 'V', 0, 'W', 0), 'zero angles');
  zq_block_gateway('method', h, 107);
end

function body_to_inertial()
  % U V W The Phi Psi
  values = [1.5 -0.75 0.25 0.1 -0.2 0.3;
            -0 2 -3 0 0 0;
            -0 -0 -0 0 0 0;
            3 -2 0.5 -1.2 2.5 4;
            NaN 1 1 0.1 0.2 0.3;
            1 2 3 0.7 -0.7 -2.2];
  check_steps(28, values);
  % c31 with the same angles takes c28's result back to its input, to within
  % the rounding of the two products.
  [a, cleanupA] = zq_started_block(28);
  [b, cleanupB] = zq_started_block(31);
  there = step(a, 28, 0, inputs(28, [1 2 3 0.7 -0.7 -2.2]));
  back = step(b, 31, 0, inputs(31, [-0.7 0.7 -2.2 there.VX there.VY there.VZ]));
  off = abs([back.U back.V back.W] - [1 2 3]);
  zq_assert(all(off < 1e-14), 'c31 after c28 is off by %s', mat2str(off));
  zq_block_gateway('method', a, 107);
  zq_block_gateway('method', b, 107);
end

function same_as_embedded_host()
  % Finite inputs only: a NaN the step makes has the processor's sign and
  % payload, while zq-host prints every NaN as "NaN".
  values = [0.5 -1.25 9.5 0.1 -0.2 0.3;
            -0 2 -3 0 0 0;
            3 -2 0.5 -1.2 2.5 4;
            1e300 -1e-310 5e-324 -pi pi 1e5;
            -0 -0 -0 -0 -0 -0];
  for chart = rotation_charts()
    names = port_names(chart);
    expected = zq_host_run(chart, names, values);
    [h, cleanup] = zq_started_block(chart);
    for k = 1:size(values, 1)
      out = step(h, chart, 0.01 * (k - 1), inputs(chart, values(k, :)));
      got = cellfun(@(n) out.(n), fieldnames(out))';
      zq_assert_bits(got, expected(k, :), sprintf('chart %d, step %d', chart, k));
    end
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

% Values in the three output ports of a rotation block: a signed zero, a
% subnormal and a NaN with a payload; returns them.
function ports = fill_outputs(h, base)
  ports = {-0 * base, 5e-324 * base, hex2num('FFF8000000000077')};
  for p = 1:3
    zq_block_gateway('set_output', h, p, ports{p});
  end
end

function state = high_level_state(chart, ports, flag)
  [~, outputs] = port_names(chart);
  names = [outputs, {sprintf('is_active_c%d_Zorvek_Quelsim1', chart)}];
  values = cell2struct([ports(:); {uint8(flag)}], names(:), 1);
  state = struct('chartChecksum', zq_chart_facts(chart).checksumWords, 'values', values);
end

function state_round_trip()
  for chart = rotation_charts()
    what = sprintf('chart %d', chart);
    [h, cleanup] = zq_started_block(chart);
    % The outputs in port order (also the byte order of their names), then the
    % flag; nothing of the inputs.
    ports = fill_outputs(h, 1);
    state = zq_block_gateway('method', h, 144);
    zq_assert_same(state, high_level_state(chart, ports, 0), [what ': state']);
    step(h, chart, 0, inputs(chart, [1 2 3 0.1 0.2 0.3]));
    zq_block_gateway('method', h, 145, state);
    zq_assert_output_ports(h, ports, [what ' restored']);
    zq_assert_same(zq_block_gateway('method', h, 144), state, [what ': the state saved again']);
    % A restored flag stays until the next initialize.
    zq_block_gateway('method', h, 145, high_level_state(chart, fill_outputs(h, -1), 1));
    flag = sprintf('is_active_c%d_Zorvek_Quelsim1', chart);
    zq_assert_same(zq_block_gateway('method', h, 144).values.(flag), uint8(1), [what ': flag']);
    zq_block_gateway('method', h, 102);
    zq_assert_same(zq_block_gateway('method', h, 144).values.(flag), uint8(0), ...
                   [what ': flag after initialize']);
    zq_block_gateway('method', h, 107);
    clear cleanup;
  end
end

% One nameCaptureInfo element: char rows (1x0 for an empty text) and uint32
% scalars, in the builders' field order.
function r = record(context, name, dominantType, resolved, fileTimeLo)
  r = struct('context', char_row(context), 'name', char_row(name), 'dominantType', char_row(dominantType), ...
             'resolved', char_row(resolved), 'fileTimeLo', uint32(fileTimeLo), 'fileTimeHi', uint32(0), ...
             'mFileTimeLo', uint32(0), 'mFileTimeHi', uint32(0));
end

function t = char_row(value)
  if isempty(value)
    t = char(zeros(1, 0));
  else
    t = value;
  end
end

function expected = expected_resolved_functions()
  lib = '[ILXE]$matlabroot$/toolbox/eml/lib/matlab/';
  cos_m = [lib 'elfun/cos.m'];
  sin_m = [lib 'elfun/sin.m'];
  mtimes_m = [lib 'ops/mtimes.m'];
  xgemm_m = [lib 'eml/blas/eml_xgemm.m'];
  blas_xgemm_m = [lib 'eml/blas/external/eml_blas_xgemm.m'];
  expected = [
    record('', 'cos', 'double', cos_m, 1343830372);
    record(cos_m, 'eml_scalar_cos', 'double', [lib 'elfun/eml_scalar_cos.m'], 1286818722);
    record('', 'sin', 'double', sin_m, 1343830386);
    record(sin_m, 'eml_scalar_sin', 'double', [lib 'elfun/eml_scalar_sin.m'], 1286818736);
    record('', 'mtimes', 'double', mtimes_m, 1289519692);
    record(mtimes_m, 'eml_index_class', '', [lib 'eml/eml_index_class.m'], 1323170578);
    record(mtimes_m, 'eml_scalar_eg', 'double', [lib 'eml/eml_scalar_eg.m'], 1286818796);
    record(mtimes_m, 'eml_xgemm', 'char', xgemm_m, 1299076772);
    record(xgemm_m, 'eml_blas_inline', '', [lib 'eml/blas/eml_blas_inline.m'], 1299076768);
    record([blas_xgemm_m '!below_threshold'], 'mtimes', 'double', mtimes_m, 1289519692);
    record(blas_xgemm_m, 'eml_index_class', '', [lib 'eml/eml_index_class.m'], 1323170578);
    record(blas_xgemm_m, 'eml_scalar_eg', 'double', [lib 'eml/eml_scalar_eg.m'], 1286818796);
    record(blas_xgemm_m, 'eml_refblas_xgemm', 'char', [lib 'eml/blas/refblas/eml_refblas_xgemm.m'], ...
           1299076774);
  ];
end

function resolved_functions()
  expected = expected_resolved_functions();
  zq_assert(isequal(size(expected), [13 1]), 'the expected table is not a 13x1 column');
  zq_assert(isequal(size(expected(6).dominantType), [1 0]), 'an empty text is not 1x0 here');
  for chart = rotation_charts()
    got = Zorvek_Quelsim1_sfun('get_eml_resolved_functions_info', 'Zorvek_Quelsim1', chart);
    zq_assert_same(got, expected, sprintf('chart %d', chart));
  end
end
