function zq_assert_bits(actual, expected, what)
% ZQ_ASSERT_BITS  Fails unless actual is a real double array of expected's size
% whose elements have exactly the bits of expected's (signed zeros and NaN
% payloads included).
  zq_assert(isa(actual, 'double') && isreal(actual), '%s: expected a real double, got %s', ...
            what, class(actual));
  zq_assert(isequal(size(actual), size(expected)), '%s: expected size %s, got %s', what, ...
            mat2str(size(expected)), mat2str(size(actual)));
  a = typecast(actual(:), 'uint64');
  e = typecast(double(expected(:)), 'uint64');
  bad = find(a ~= e);
  if ~isempty(bad)
    i = bad(1);
    error('zq:check', '%s: element %d is %.17g (0x%s), expected %.17g (0x%s)', what, i, ...
          actual(i), num2hex(actual(i)), expected(i), num2hex(double(expected(i))));
  end
end
