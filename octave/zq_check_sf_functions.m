function cases = zq_check_sf_functions()
% ZQ_CHECK_SF_FUNCTIONS  Checks of the MATLAB functions the module calls by
% name under Octave: "sf" "mxDecode" and the "sfprivate" commands. They need
% the test gateway but no chart of the module.
  cases = struct('name', {}, 'run', {});
  cases(end + 1) = struct('name', 'decodes_conversion_description', 'run', @decodes_conversion);
  cases(end + 1) = struct('name', 'decodes_attitude_description', 'run', @decodes_attitude);
  cases(end + 1) = struct('name', 'decodes_values_and_shapes', 'run', @decodes_values);
  cases(end + 1) = struct('name', 'rejects_malformed_texts', 'run', @rejects_malformed);
  cases(end + 1) = struct('name', 'sf_rejects_unknown_commands', 'run', @sf_unknown);
  cases(end + 1) = struct('name', 'block_identity_from_gateway', 'run', @block_identity);
  cases(end + 1) = struct('name', 'simctx_round_trip', 'run', @simctx_round_trip);
  cases(end + 1) = struct('name', 'simctx_rejects_bad_input', 'run', @simctx_rejects);
end

function text = var_info_text(outputs, flagName)
  % outputs: {name, srcId; ...}; spelled as the charts spell their descriptions.
  entries = '';
  for i = 1:size(outputs, 1)
    entries = [entries sprintf('{M[1],M[%d],T"%s",},', outputs{i, 2}, outputs{i, 1})];
  end
  text = sprintf('100 S1x%d''type'',''srcId'',''name'',''auxInfo''{%s{M[8],M[0],T"%s",}}', ...
                 size(outputs, 1) + 1, entries, flagName);
end

function decodes_conversion()
  text = ['100 S1x2''type'',''srcId'',''name'',''auxInfo''{{M[1],M[5],T"Deg",},' ...
          '{M[8],M[0],T"is_active_c2_Zorvek_Quelsim1",}}'];
  zq_assert(strcmp(text, var_info_text({'Deg', 5}, 'is_active_c2_Zorvek_Quelsim1')), ...
            'the text builder of this check is wrong');
  s = sf('mxDecode', text);
  expected = struct('type', {1, 8}, 'srcId', {5, 0}, ...
                    'name', {'Deg', 'is_active_c2_Zorvek_Quelsim1'}, ...
                    'auxInfo', {zeros(0, 0), zeros(0, 0)});
  zq_assert_same(s, expected, 'c2 varInfo');
end

function decodes_attitude()
  outputs = {'Angolo', 5; 'Atan', 27; 'K1', 30; 'P', 28; 'angle1', 32; 'bias1', 29; 'y1', 31};
  for chart = [1 6 11]
    flag = sprintf('is_active_c%d_Zorvek_Quelsim1', chart);
    s = sf('mxDecode', var_info_text(outputs, flag));
    zq_assert(isequal(size(s), [1 8]), 'c%d varInfo is %s, expected 1x8', chart, mat2str(size(s)));
    zq_assert_same(fieldnames(s)', {'type', 'srcId', 'name', 'auxInfo'}, 'field names');
    zq_assert_same([s.type], [1 1 1 1 1 1 1 8], 'types');
    zq_assert_same([s.srcId], [5 27 30 28 32 29 31 0], 'srcIds');
    zq_assert_same({s.name}, [outputs(:, 1)', {flag}], 'names');
    for i = 1:8
      zq_assert_same(s(i).auxInfo, zeros(0, 0), sprintf('auxInfo of element %d', i));
    end
  end
end

function decodes_values()
  % Numbers, signed zero, texts with separators in them, the empty text and
  % the empty value, in a 2x2 array filled column-major.
  s = sf('mxDecode', ['100 S2x2''a'',''b''{{M[-0],T""},{M[1.5e3],T"x,{}y"},' ...
                      '{M[-7],},{M[Inf],T"''"}}']);
  zq_assert(isequal(size(s), [2 2]), 'size %s, expected 2x2', mat2str(size(s)));
  zq_assert_same(s(1, 1).a, -0, 's(1,1).a');
  zq_assert_same(s(1, 1).b, char(zeros(1, 0)), 's(1,1).b');
  zq_assert_same(s(2, 1).a, 1500, 's(2,1).a');
  zq_assert_same(s(2, 1).b, 'x,{}y', 's(2,1).b');
  zq_assert_same(s(1, 2).a, -7, 's(1,2).a');
  zq_assert_same(s(1, 2).b, zeros(0, 0), 's(1,2).b');
  zq_assert_same(s(2, 2).a, Inf, 's(2,2).a');
  zq_assert_same(s(2, 2).b, '''', 's(2,2).b');
  % No entries: an empty struct array that still has its fields.
  e = sf('mxDecode', '100 S1x0''type'',''name''{}');
  zq_assert(isequal(size(e), [1 0]), 'empty array is %s', mat2str(size(e)));
  zq_assert_same(fieldnames(e)', {'type', 'name'}, 'fields of the empty array');
end

function rejects_malformed()
  good = '100 S1x1''a'',''b''{{M[1],T"x"}}';
  sf('mxDecode', good);
  bad = {
    '', 'expected the version "100" and a blank at offset 0';
    '101 S1x1''a''{{M[1]}}', 'expected the version "100" and a blank at offset 0';
    '100S1x1''a''{{M[1]}}', 'expected the version "100" and a blank at offset 0';
    '100  S1x1''a''{{M[1]}}', 'expected ''S'' of a struct array at offset 4';
    '100 s1x1''a''{{M[1]}}', 'expected ''S'' of a struct array at offset 4';
    '100 S1y1''a''{{M[1]}}', 'expected ''x'' between the dimensions at offset 6';
    '100 Sx1''a''{{M[1]}}', 'expected the row count at offset 5';
    '100 S1x''a''{{M[1]}}', 'expected the column count at offset 7';
    '100 S1x1{{M[1]}}', 'expected a quoted field name at offset 8';
    '100 S1x1''a{{M[1]}}', 'unterminated field name at offset 9';
    '100 S1x1''1a''{{M[1]}}', 'invalid field name ''1a'' at offset 8';
    '100 S1x1''a'',''a''{{M[1],M[2]}}', 'duplicate field name ''a'' at offset 12';
    '100 S1x1''a''{M[1]}', 'expected ''{'' of an entry at offset 12';
    '100 S1x1''a''{{M[1]}', 'expected ''}'' after the entries at offset 18';
    '100 S1x1''a''{{M[1]}}x', 'text after the struct array at offset 19';
    '100 S1x2''a''{{M[1]}}', 'the struct array has 1 entries for 1x2 at offset 0';
    '100 S1x1''a''{{M[1],M[2]}}', 'an entry has 2 values for 1 fields at offset 22';
    '100 S1x1''a''{{M[1x]}}', 'invalid number ''1x'' at offset 13';
    '100 S1x1''a''{{M[]}}', 'invalid number '''' at offset 13';
    '100 S1x1''a''{{M[1}}', 'unterminated number at offset 15';
    '100 S1x1''a''{{T"x}}', 'unterminated text at offset 15';
    '100 S1x1''a''{{X}}', 'expected a value (M[...], T"..." or nothing) at offset 13';
    ['100 S1x1''a''{{T"' char(0) '"}}'], 'a NUL character in a text at offset 15';
  };
  for i = 1:size(bad, 1)
    zq_assert_error(@() sf('mxDecode', bad{i, 1}), ['mxDecode: ' bad{i, 2} '.'], 'sf:mxDecode');
  end
  zq_assert_error(@() sf('mxDecode', 42), ...
                  'mxDecode: the encoded struct array must be a char row.', 'sf:mxDecode');
  zq_assert_error(@() sf('mxDecode', ['100 '; 'S1x0']), ...
                  'mxDecode: the encoded struct array must be a char row.', 'sf:mxDecode');
end

function sf_unknown()
  zq_assert_error(@() sf('mxEncode', 'x'), 'sf: unknown command ''mxEncode''.', 'sf:command');
  zq_assert_error(@() sf(7), 'sf: the first argument must name a command.', 'sf:command');
  zq_assert_error(@() sf('mxDecode'), 'sf: mxDecode takes 1 argument.', 'sf:arguments');
end

function block_identity()
  h = zq_block_gateway('create', 7, 1, 1, 'Rad to Deg 7');
  cleanup = onCleanup(@() zq_block_gateway('destroy', h));
  [model, chart] = sfprivate('get_machine_and_chart_file_number', h);
  zq_assert_same(model, 'Zorvek_Quelsim1', 'model name');
  zq_assert_same(chart, 7, 'chart number');
  zq_assert_same(sfprivate('get_sfun_block_specialization', h, 1), ...
                 'Zorvek_Quelsim1/Rad to Deg 7', 'specialization');
  zq_block_gateway('set_identity', h, 'Other_model', 15);
  [model, chart] = sfprivate('get_machine_and_chart_file_number', h);
  zq_assert_same(model, 'Other_model', 'changed model name');
  zq_assert_same(chart, 15, 'changed chart number');
  unknown = h + 0.25;
  zq_assert_error(@() sfprivate('get_machine_and_chart_file_number', unknown), ...
                  sprintf('sfprivate: no block has the handle %.17g.', unknown), 'sfprivate:handle');
  zq_assert_error(@() sfprivate('get_machine_and_chart_file_number', 'x'), ...
                  'sfprivate: a block handle must be a real double scalar.', 'sfprivate:handle');
  % A handle that is no number names no block, also while blocks exist.
  for bad = [NaN, Inf, -Inf]
    zq_assert(~zq_block_gateway('has_block', bad), 'has_block(%g) is true', bad);
    zq_assert_error(@() sfprivate('get_machine_and_chart_file_number', bad), ...
                    sprintf('sfprivate: no block has the handle %.17g.', bad), 'sfprivate:handle');
    zq_assert_error(@() zq_block_gateway('machine_and_chart', bad), ...
                    'zq_block_gateway: no block has that handle.', 'zq_block_gateway:usage');
  end
  % A block is created for a whole chart number only.
  for bad = [NaN, Inf, 2.5, 2^31]
    zq_assert_error(@() zq_block_gateway('create', bad, 1, 1), ...
                    'zq_block_gateway: the chart number must be an integer.', ...
                    'zq_block_gateway:usage');
  end
  zq_assert(zq_block_gateway('count') == 1, 'a refused create left a block record');
  zq_assert_error(@() sfprivate('get_sfun_block_specialization', h), ...
                  'sfprivate: get_sfun_block_specialization takes 2 arguments.', ...
                  'sfprivate:arguments');
  zq_assert_error(@() sfprivate('no_such_command', h), ...
                  'sfprivate: unknown command ''no_such_command''.', 'sfprivate:command');
end

function info = description(checksum, outputs, flag)
  info = struct('chartChecksum', checksum, ...
                'varInfo', sf('mxDecode', var_info_text(outputs, flag)));
end

function simctx_round_trip()
  h = zq_block_gateway('create', 1, [1 1 1 1 1 1 1 4 1 2 1 1], [1 1 4 1 2 1 1]);
  cleanup = onCleanup(@() zq_block_gateway('destroy', h));
  outputs = {'Angolo', 5; 'Atan', 27; 'K1', 30; 'P', 28; 'angle1', 32; 'bias1', 29; 'y1', 31};
  info = description([438674547 4225490029 4006977771 3055597671], outputs, ...
                     'is_active_c1_Zorvek_Quelsim1');
  raw = {-0; NaN; [1; 2]; [1 3; 2 4]; Inf; 5e-324; -1; uint8(1)};
  high = sfprivate('chart_simctx_raw2high', h, raw, info);
  zq_assert_same(fieldnames(high)', {'chartChecksum', 'values'}, 'high-level fields');
  zq_assert_same(high.chartChecksum, info.chartChecksum, 'high-level checksum');
  zq_assert_same(fieldnames(high.values)', [outputs(:, 1)', {'is_active_c1_Zorvek_Quelsim1'}], ...
                 'value names');
  back = sfprivate('chart_simctx_high2raw', h, high, info);
  zq_assert_same(back, raw, 'raw state after the round trip');
end

function simctx_rejects()
  h = zq_block_gateway('create', 2, 1, 1);
  cleanup = onCleanup(@() zq_block_gateway('destroy', h));
  info = description([3132743756 3385245169 4157176650 367929754], {'Deg', 5}, ...
                     'is_active_c2_Zorvek_Quelsim1');
  high = sfprivate('chart_simctx_raw2high', h, {1; uint8(0)}, info);
  zq_assert_error(@() sfprivate('chart_simctx_raw2high', h, {1}, info), ...
                  'sfprivate: the raw simulation state must be a 2x1 cell.', 'sfprivate:state');
  zq_assert_error(@() sfprivate('chart_simctx_raw2high', h, {1, uint8(0)}, info), ...
                  'sfprivate: the raw simulation state must be a 2x1 cell.', 'sfprivate:state');
  other = info;
  other.chartChecksum(4) = other.chartChecksum(4) + 1;
  zq_assert_error(@() sfprivate('chart_simctx_high2raw', h, high, other), ...
                  'sfprivate: the simulation state was saved from another chart (its checksum differs).', ...
                  'sfprivate:state');
  partial = high;
  partial.values = rmfield(partial.values, 'Deg');
  zq_assert_error(@() sfprivate('chart_simctx_high2raw', h, partial, info), ...
                  'sfprivate: the simulation state has no "Deg".', 'sfprivate:state');
  zq_assert_error(@() sfprivate('chart_simctx_high2raw', h, 5, info), ...
                  'sfprivate: a simulation state is a 1x1 struct with "chartChecksum" and "values".', ...
                  'sfprivate:state');
  zq_assert_error(@() sfprivate('chart_simctx_high2raw', h, high, struct('varInfo', 1)), ...
                  'sfprivate: the description has no 1x4 "chartChecksum".', 'sfprivate:description');
  zq_assert_error(@() sfprivate('chart_simctx_raw2high', h + 1, {1; uint8(0)}, info), ...
                  sprintf('sfprivate: no block has the handle %.17g.', h + 1), 'sfprivate:handle');
end
