function zq_assert_exports(names, values)
% ZQ_ASSERT_EXPORTS  Fails unless each variable of the cell NAMES stands in
% the base workspace with the bits of the same field of the struct VALUES.
  for i = 1:numel(names)
    zq_assert(evalin('base', sprintf('exist(''%s'', ''var'')', names{i})) == 1, ...
              '"%s" is not in the base workspace', names{i});
  end
  for i = 1:numel(names)
    zq_assert_bits(evalin('base', names{i}), values.(names{i}), names{i});
  end
end
