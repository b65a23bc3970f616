function zq_skip(varargin)
% ZQ_SKIP  Ends the current check as skipped, with the reason sprintf(varargin{:}).
  error('zq:skip', '%s', sprintf(varargin{:}));
end
