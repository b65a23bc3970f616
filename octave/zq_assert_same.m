function zq_assert_same(actual, expected, what)
% ZQ_ASSERT_SAME  Fails unless actual equals expected in class, size and
% contents: doubles bit for bit, texts byte for byte, structs with the same
% field names in the same order, cells and structs element by element.
  zq_assert(strcmp(class(actual), class(expected)), '%s: expected class %s, got %s', what, ...
            class(expected), class(actual));
  zq_assert(isequal(size(actual), size(expected)), '%s: expected size %s, got %s', what, ...
            mat2str(size(expected)), mat2str(size(actual)));
  if isa(expected, 'double')
    zq_assert(isreal(actual) == isreal(expected), '%s: complexity differs', what);
    zq_assert_bits(real(actual), real(expected), what);
  elseif isstruct(expected)
    names = fieldnames(expected);
    got = fieldnames(actual);
    zq_assert(isequal(got(:)', names(:)'), '%s: expected fields %s, got %s', what, ...
              strjoin(names', ','), strjoin(got', ','));
    for i = 1:numel(expected)
      for f = 1:numel(names)
        zq_assert_same(actual(i).(names{f}), expected(i).(names{f}), ...
                       sprintf('%s(%d).%s', what, i, names{f}));
      end
    end
  elseif iscell(expected)
    for i = 1:numel(expected)
      zq_assert_same(actual{i}, expected{i}, sprintf('%s{%d}', what, i));
    end
  elseif ischar(expected)
    zq_assert(strcmp(actual, expected), '%s: expected "%s", got "%s"', what, expected, actual);
  else
    zq_assert(isequal(actual, expected), '%s: the values differ', what);
  end
end
