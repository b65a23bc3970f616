function zq_assert(condition, varargin)
% ZQ_ASSERT  Fails the current check with the message sprintf(varargin{:})
% unless condition is a true scalar.
  if ~((islogical(condition) || isnumeric(condition)) && isscalar(condition) && condition)
    if isempty(varargin)
      message = 'assertion failed';
    else
      message = sprintf(varargin{:});
    end
    error('zq:check', '%s', message);
  end
end
