function cases = zq_check_commands()
% ZQ_CHECK_COMMANDS  The module's command-line commands called from Octave:
% checksum words, the per-chart information structures, the empty answers,
% the unlock command and the calls that no command takes.
  cases = struct('name', {}, 'run', {});
  cases(end + 1) = struct('name', 'model_level_checksums', 'run', @model_checksums);
  cases(end + 1) = struct('name', 'chart_checksums', 'run', @chart_checksums);
  cases(end + 1) = struct('name', 'unsuccessful_commands', 'run', @unsuccessful);
  cases(end + 1) = struct('name', 'autoinheritance_structures', 'run', @autoinheritance);
  cases(end + 1) = struct('name', 'autoinheritance_empty_answers', 'run', @autoinheritance_empty);
  cases(end + 1) = struct('name', 'third_party_uses', 'run', @third_party_uses);
  cases(end + 1) = struct('name', 'resolved_functions_conversion', 'run', @resolved_conversion);
  cases(end + 1) = struct('name', 'resolved_functions_attitude', 'run', @resolved_attitude);
  cases(end + 1) = struct('name', 'resolved_functions_velocity', 'run', @resolved_velocity);
  cases(end + 1) = struct('name', 'resolved_functions_field_correction_c5', 'run', ...
                          @resolved_field_correction);
  cases(end + 1) = struct('name', 'resolved_functions_position_differencing_c10', 'run', ...
                          @resolved_position_differencing);
  cases(end + 1) = struct('name', 'resolved_functions_empty_answers', 'run', @resolved_empty);
  cases(end + 1) = struct('name', 'empty_chart_numbers', 'run', @empty_chart_numbers);
  cases(end + 1) = struct('name', 'mex_unlock', 'run', @mex_unlock);
  cases(end + 1) = struct('name', 'debug_api_without_subcommand', 'run', @debug_api);
end

function out = call(varargin)
  out = Zorvek_Quelsim1_sfun(varargin{:});
end

function model_checksums()
  model = [455028366 2131594706 3765250113 3866698875];
  machine = [126566338 3389172093 399507081 3699944889];
  makefile = [1779758984 1417120967 3907346951 3312962685];
  target = [3564696471 678668628 1090454852 3896867807];
  table = {
    {'sf_get_check_sum'}, model;
    {'sf_get_check_sum', 5}, model;
    {'sf_get_check_sum', 'machine'}, machine;
    {'sf_get_check_sum', 'machine', 1, 2}, machine;
    {'sf_get_check_sum', 'exportedFcn'}, [0 0 0 0];
    {'sf_get_check_sum', 'makefile'}, makefile;
    {'sf_get_check_sum', 'target'}, target;
  };
  for i = 1:size(table, 1)
    args = table{i, 1};
    zq_assert_bits(call(args{:}), table{i, 2}, sprintf('answer %d', i));
  end
end

function chart_checksums()
  for chart = zq_chart_facts()
    facts = zq_chart_facts(chart);
    zq_assert_bits(call('sf_get_check_sum', 'chart', chart), facts.checksumWords, ...
                   sprintf('chart %d', chart));
  end
  % The chart number is truncated toward zero.
  zq_assert_bits(call('sf_get_check_sum', 'chart', 2.9), zq_chart_facts(2).checksumWords, ...
                 'chart 2.9');
  zq_assert_bits(call('sf_get_check_sum', 'chart', 16.5), zq_chart_facts(16).checksumWords, ...
                 'chart 16.5');
  for chart = [15 0 -3 33 -0.5]
    zq_assert_bits(call('sf_get_check_sum', 'chart', chart), [0 0 0 0], ...
                   sprintf('chart %g', chart));
  end
  % A text argument is read by its first character code: char(2) names chart 2,
  % the text '2' (code 50) no chart.
  zq_assert_bits(call('sf_get_check_sum', 'chart', char(2)), zq_chart_facts(2).checksumWords, ...
                 'chart char(2)');
  zq_assert_bits(call('sf_get_check_sum', 'chart', '2'), [0 0 0 0], 'chart text 2');
end

function unsuccessful()
  message = zq_mex_message('Zorvek_Quelsim1_sfun', 'Unsuccessful command.');
  table = {
    {};
    {42};
    {'no_such_command'};
    {'sf_get_check_sum', 'chart', 2, 0};
    {'sf_get_check_sum', 'chart'};
    {'sf_get_check_sum', 'Machine'};
    {'sf_get_check_sum', 'machines'};
    {'get_autoinheritance_info', 'Zorvek_Quelsim1', 3};
    {'get_autoinheritance_info', 'zorvek_quelsim1', 3, '59v8o0LDGp68rBKY7ryNMC'};
    {'get_autoinheritance_info', 'Zorvek_Quelsim1x', 3, '59v8o0LDGp68rBKY7ryNMC'};
    {'get_autoinheritance_info', 7, 3, '59v8o0LDGp68rBKY7ryNMC'};
    {'get_third_party_uses_info', 'Zorvek_Quelsim1', 2};
    {'get_eml_resolved_functions_info', 'Zorvek_Quelsim1'};
    {'get_eml_resolved_functions_info', 'Other', 2};
    {'sf_debug_api'};
    {'SF_MEX_UNLOCK'};
  };
  for i = 1:numel(table)
    args = table{i};
    zq_assert_error(@() call(args{:}), message);
  end
end

function info = port_info(sizes)
  type = struct('base', 10, 'fixpt', zeros(0, 0));
  info = struct('size', {}, 'type', {}, 'complexity', {});
  for k = 1:size(sizes, 1)
    info(1, k) = struct('size', sizes(k, :), 'type', type, 'complexity', 0);
  end
end

function info = expected_autoinheritance(chart)
  facts = zq_chart_facts(chart);
  switch facts.family
    case {'rad2deg', 'deg2rad'}
      inputs = port_info([1 1]);
      outputs = port_info([1 1]);
    case 'attitude'
      inputs = port_info([1 1; 1 1; 1 1; 1 1; 1 1; 1 1; 1 1; 2 2; 1 1; 2 1; 1 1; 1 1]);
      outputs = port_info([1 1; 1 1; 2 2; 1 1; 2 1; 1 1; 1 1]);
    case 'velocity'
      inputs = port_info([1 1; 1 1; 1 1; 1 1; 1 1; 1 1; 2 2; 1 1; 2 1; 1 1; 1 1]);
      outputs = port_info([2 2; 1 1; 2 1; 1 1; 1 1]);
    case 'rotation'
      inputs = port_info(ones(6, 2));
      outputs = port_info(ones(3, 2));
    case 'correction'
      inputs = port_info(ones(5, 2));
      outputs = port_info(ones(2, 2));
    case 'differencing'
      inputs = port_info(ones(6, 2));
      outputs = port_info(ones(6, 2));
    case 'clamp'
      if chart == 30
        inputs = port_info([1 1]);  % u
      else
        inputs = port_info([1 1; 1 1]);  % W, Z
      end
      outputs = port_info([1 1]);
  end
  info = struct('checksum', facts.autoinheritanceChecksum, 'inputs', {inputs}, ...
                'parameters', zeros(0, 0), 'outputs', {outputs}, 'locals', zeros(0, 0));
end

function autoinheritance()
  for chart = zq_chart_facts()
    facts = zq_chart_facts(chart);
    got = call('get_autoinheritance_info', 'Zorvek_Quelsim1', chart, ...
               facts.autoinheritanceChecksum);
    zq_assert_same(got, expected_autoinheritance(chart), sprintf('chart %d', chart));
  end
  zq_assert(numel(zq_chart_facts(1).autoinheritanceChecksum) == 21, 'c1 text length');
end

function autoinheritance_empty()
  empty = zeros(0, 0);
  table = {
    1, zq_chart_facts(2).autoinheritanceChecksum;
    16, zq_chart_facts(2).autoinheritanceChecksum;
    2, zq_chart_facts(2).sfunChecksum;
    2, '59v8o0LDGp68rBKY7ryNMc';
    2, '59v8o0LDGp68rBKY7ryNM';
    2, 42;
    15, zq_chart_facts(2).autoinheritanceChecksum;
    0, zq_chart_facts(2).autoinheritanceChecksum;
    33, zq_chart_facts(2).autoinheritanceChecksum;
  };
  for i = 1:size(table, 1)
    got = call('get_autoinheritance_info', 'Zorvek_Quelsim1', table{i, 1}, table{i, 2});
    zq_assert_same(got, empty, sprintf('case %d (chart %d)', i, table{i, 1}));
  end
end

function third_party_uses()
  for chart = zq_chart_facts()
    got = call('get_third_party_uses_info', 'Zorvek_Quelsim1', chart, ...
               zq_chart_facts(chart).sfunChecksum);
    zq_assert_same(got, cell(1, 0), sprintf('chart %d', chart));
  end
  table = {
    1, zq_chart_facts(2).sfunChecksum;
    2, zq_chart_facts(2).autoinheritanceChecksum;
    15, zq_chart_facts(2).sfunChecksum;
  };
  for i = 1:size(table, 1)
    got = call('get_third_party_uses_info', 'Zorvek_Quelsim1', table{i, 1}, table{i, 2});
    zq_assert_same(got, zeros(0, 0), sprintf('case %d (chart %d)', i, table{i, 1}));
  end
end

% A nameCaptureInfo element as the builders make it: char rows and uint32 words.
function r = record(context, name, resolved, timeLo, mTimeLo)
  prefix = '[ILXE]$matlabroot$/toolbox/eml/lib/matlab/';
  if isempty(context)
    context = char(zeros(1, 0));
  else
    context = [prefix context];
  end
  r = struct('context', context, 'name', name, 'dominantType', 'double', ...
             'resolved', [prefix resolved], 'fileTimeLo', uint32(timeLo), ...
             'fileTimeHi', uint32(0), 'mFileTimeLo', uint32(mTimeLo), 'mFileTimeHi', uint32(0));
end

function resolved_conversion()
  expected = record('', 'mtimes', 'ops/mtimes.m', 1289519692, 0);
  for chart = [2 3 4 7 8 9 12 13 14 16 17 18 19 20 21]
    got = call('get_eml_resolved_functions_info', 'Zorvek_Quelsim1', chart);
    zq_assert_same(got, expected, sprintf('chart %d', chart));
  end
end

function resolved_attitude()
  expected = [
    record('', 'atan2', 'elfun/atan2.m', 1343830372, 0);
    record('elfun/atan2.m', 'eml_scalar_eg', 'eml/eml_scalar_eg.m', 1286818796, 0);
    record('elfun/atan2.m', 'eml_scalexp_alloc', 'eml/eml_scalexp_alloc.m', 1352424860, 0);
    record('elfun/atan2.m', 'eml_scalar_atan2', 'elfun/eml_scalar_atan2.m', 1286818720, 0);
    record('', 'mtimes', 'ops/mtimes.m', 1289519692, 0);
    record('', 'mrdivide', 'ops/mrdivide.p', 1357951548, 1319729966);
    record('ops/mrdivide.p', 'rdivide', 'ops/rdivide.m', 1346510388, 0);
    record('ops/rdivide.m', 'eml_scalexp_compatible', 'eml/eml_scalexp_compatible.m', ...
           1286818796, 0);
    record('ops/rdivide.m', 'eml_div', 'eml/eml_div.m', 1313347810, 0);
  ];
  zq_assert(isequal(size(expected), [9 1]), 'the expected table is not a column');
  for chart = [1 6 11]
    got = call('get_eml_resolved_functions_info', 'Zorvek_Quelsim1', chart);
    zq_assert_same(got, expected, sprintf('chart %d', chart));
  end
end

function resolved_velocity()
  expected = [
    record('', 'mtimes', 'ops/mtimes.m', 1289519692, 0);
    record('', 'mrdivide', 'ops/mrdivide.p', 1357951548, 1319729966);
    record('ops/mrdivide.p', 'rdivide', 'ops/rdivide.m', 1346510388, 0);
    record('ops/rdivide.m', 'eml_scalexp_compatible', 'eml/eml_scalexp_compatible.m', ...
           1286818796, 0);
    record('ops/rdivide.m', 'eml_div', 'eml/eml_div.m', 1313347810, 0);
  ];
  zq_assert(isequal(size(expected), [5 1]), 'the expected table is not a column');
  for chart = [23 24 25 26 27 29]
    got = call('get_eml_resolved_functions_info', 'Zorvek_Quelsim1', chart);
    zq_assert_same(got, expected, sprintf('chart %d', chart));
  end
end

function resolved_field_correction()
  expected = [
    record('', 'cos', 'elfun/cos.m', 1343830372, 0);
    record('elfun/cos.m', 'eml_scalar_cos', 'elfun/eml_scalar_cos.m', 1286818722, 0);
    record('', 'sin', 'elfun/sin.m', 1343830386, 0);
    record('elfun/sin.m', 'eml_scalar_sin', 'elfun/eml_scalar_sin.m', 1286818736, 0);
    record('', 'mtimes', 'ops/mtimes.m', 1289519692, 0);
  ];
  zq_assert(isequal(size(expected), [5 1]), 'the expected table is not a column');
  zq_assert_same(call('get_eml_resolved_functions_info', 'Zorvek_Quelsim1', 5), expected, ...
                 'chart 5');
end

function resolved_position_differencing()
  % The division by the fixed interval: mrdivide, resolved to a .p file,
  % carries the only nonzero mFileTimeLo.
  expected = [
    record('', 'mrdivide', 'ops/mrdivide.p', 1357951548, 1319729966);
    record('ops/mrdivide.p', 'rdivide', 'ops/rdivide.m', 1346510388, 0);
    record('ops/rdivide.m', 'eml_scalexp_compatible', 'eml/eml_scalexp_compatible.m', ...
           1286818796, 0);
    record('ops/rdivide.m', 'eml_div', 'eml/eml_div.m', 1313347810, 0);
  ];
  zq_assert(isequal(size(expected), [4 1]), 'the expected table is not a column');
  zq_assert_same(call('get_eml_resolved_functions_info', 'Zorvek_Quelsim1', 10), expected, ...
                 'chart 10');
end

function resolved_empty()
  % 15, 0, -3 and 33 name no chart: each answers a 0x0 double (a clamp chart,
  % which resolved no function, answers 0x1 instead: zq_check_clamp).
  for chart = [15 0 -3 33]
    zq_assert_same(call('get_eml_resolved_functions_info', 'Zorvek_Quelsim1', chart), ...
                   zeros(0, 0), sprintf('chart %d', chart));
  end
end

function empty_chart_numbers()
  % A chart number with no element names no chart in every query: the empty
  % answer, not an error of the host's.
  facts = zq_chart_facts(2);
  numbers = {zeros(0, 0), zeros(1, 0, 'int8'), false(0, 1), sparse(0, 0)};
  for i = 1:numel(numbers)
    n = numbers{i};
    what = sprintf('%s %s', class(n), mat2str(size(n)));
    zq_assert_bits(call('sf_get_check_sum', 'chart', n), [0 0 0 0], what);
    zq_assert_same(call('get_autoinheritance_info', 'Zorvek_Quelsim1', n, ...
                        facts.autoinheritanceChecksum), zeros(0, 0), what);
    zq_assert_same(call('get_third_party_uses_info', 'Zorvek_Quelsim1', n, ...
                        facts.sfunChecksum), zeros(0, 0), what);
    zq_assert_same(call('get_eml_resolved_functions_info', 'Zorvek_Quelsim1', n), ...
                   zeros(0, 0), what);
  end
end

function mex_unlock()
  % The command is taken (a command no handler takes fails with "Unsuccessful
  % command."), on an unlocked module too.
  Zorvek_Quelsim1_sfun('sf_mex_unlock');
  Zorvek_Quelsim1_sfun('sf_mex_unlock');
  % A started block locks the MEX function whose call runs the module (under
  % Octave the gateway that sends the methods); the command unlocks it
  % completely, and the block goes on running.
  h = zq_chart_block(2);
  cleanup = onCleanup(@() zq_block_gateway('destroy', h));
  zq_start_block(h);
  zq_assert(mislocked('zq_block_gateway'), 'a started block does not lock');
  zq_block_gateway('command', 'sf_mex_unlock');
  zq_assert(~mislocked('zq_block_gateway'), 'still locked after sf_mex_unlock');
  zq_block_gateway('set_input', h, 0, 1);
  zq_block_gateway('method', h, 104);
  zq_assert_bits(zq_block_gateway('output', h, 1), hex2num('404CA5DC1A47A9E3'), ...
                 'a step after the unlock');
  zq_block_gateway('method', h, 107);
end

function debug_api()
  % A second argument that is not text: the debugger interface takes the call
  % and does nothing.
  Zorvek_Quelsim1_sfun('sf_debug_api', 5);
end
