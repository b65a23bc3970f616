function zq_assert_error(fn, message, identifier)
% ZQ_ASSERT_ERROR  Fails unless fn() raises an error whose message is exactly
% message (and, when given, whose identifier is exactly identifier).
  try
    fn();
  catch err
    zq_assert(strcmp(err.message, message), 'expected the error\n  [%s]\ngot\n  [%s]', ...
              escape(message), escape(err.message));
    if nargin >= 3
      zq_assert(strcmp(err.identifier, identifier), ...
                'expected the error identifier "%s", got "%s" (message [%s])', identifier, ...
                err.identifier, escape(err.message));
    end
    return;
  end
  error('zq:check', 'expected the error [%s], but the call succeeded', escape(message));
end

function text = escape(text)
  text = strrep(text, char(10), '\n');
end
