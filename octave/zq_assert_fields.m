function zq_assert_fields(got, expected, what)
% ZQ_ASSERT_FIELDS  Fails unless every field of the struct EXPECTED has its
% bits in the same field of GOT.
  names = fieldnames(expected);
  for i = 1:numel(names)
    zq_assert_bits(got.(names{i}), expected.(names{i}), [what ', ' names{i}]);
  end
end
