function varargout = sf(command, varargin)
% SF  The "sf" functions the Zorvek_Quelsim1 module calls by name.
%
%   s = sf('mxDecode', text)
%
% decodes a struct array from the text encoding in which the charts spell their
% simulation-state descriptions:
%
%   text    := "100" " " struct                        (the blank is the only white space)
%   struct  := "S" rows "x" cols names "{" entries "}"  (rows*cols entries, column-major)
%   names   := "'" name "'" ("," "'" name "'")*          (valid, distinct field names)
%   entries := entry ("," entry)*                       (nothing when rows*cols is 0)
%   entry   := "{" value ("," value)* "}"               (one value per field)
%   value   := "M[" number "]"    a 1x1 double
%            | 'T"' chars '"'     a char row (chars: anything but '"' and NUL)
%            |                    nothing: a 0x0 double
%
% Example: sf('mxDecode', '100 S1x2''type'',''name''{{M[1],T"Deg"},{M[8],}}')
% A text that does not follow the grammar is an error (identifier sf:mxDecode)
% naming the fault and its offset, counted from 0.

  if nargin < 1 || ~ischar(command) || size(command, 1) ~= 1
    error('sf:command', 'sf: the first argument must name a command.');
  end
  switch command
    case 'mxDecode'
      if nargin ~= 2
        error('sf:arguments', 'sf: mxDecode takes 1 argument.');
      end
      if nargout > 1
        error('sf:arguments', 'sf: too many output arguments for mxDecode.');
      end
      varargout{1} = decode(varargin{1});
    otherwise
      error('sf:command', 'sf: unknown command ''%s''.', command);
  end
end

function s = decode(text)
  if ~ischar(text) || (size(text, 1) ~= 1 && ~isempty(text))
    error('sf:mxDecode', 'mxDecode: the encoded struct array must be a char row.');
  end
  text = reshape(text, 1, []);
  pos = expect(text, 1, '100 ', 'the version "100" and a blank');
  pos = expect(text, pos, 'S', '''S'' of a struct array');
  [nrows, pos] = count(text, pos, 'the row count');
  pos = expect(text, pos, 'x', '''x'' between the dimensions');
  [ncols, pos] = count(text, pos, 'the column count');
  [names, pos] = field_names(text, pos);
  pos = expect(text, pos, '{', '''{'' before the entries');
  entries = {};
  if ~at(text, pos, '}')
    while true
      [values, pos] = entry(text, pos, numel(names));
      entries{end + 1} = values;
      if ~at(text, pos, ',')
        break;
      end
      pos = pos + 1;
    end
  end
  pos = expect(text, pos, '}', '''}'' after the entries');
  if pos <= numel(text)
    fail('text after the struct array', pos);
  end
  if nrows * ncols ~= numel(entries)
    fail(sprintf('the struct array has %d entries for %dx%d', numel(entries), nrows, ncols), 1);
  end
  s = cell2struct(cell(numel(names), nrows, ncols), names, 1);
  for k = 1:numel(entries)
    for f = 1:numel(names)
      s(k).(names{f}) = entries{k}{f};
    end
  end
end

% Raises the decoding error for the fault at 1-based position pos.
function fail(what, pos)
  error('sf:mxDecode', 'mxDecode: %s at offset %d.', what, pos - 1);
end

function tf = at(text, pos, c)
  tf = pos <= numel(text) && text(pos) == c;
end

function pos = expect(text, pos, token, what)
  last = pos + numel(token) - 1;
  if last > numel(text) || ~strcmp(text(pos:last), token)
    fail(['expected ' what], pos);
  end
  pos = last + 1;
end

function [value, pos] = count(text, pos, what)
  last = pos - 1;
  while last < numel(text) && text(last + 1) >= '0' && text(last + 1) <= '9'
    last = last + 1;
  end
  if last < pos
    fail(['expected ' what], pos);
  end
  value = str2double(text(pos:last));
  if value > flintmax()
    fail([what ' is too large'], pos);
  end
  pos = last + 1;
end

% The text from pos up to (not including) the next close character; pos moves
% past that character. The text must have one.
function [body, pos] = read_upto(text, pos, close, what)
  rest = find(text(pos:end) == close, 1);
  if isempty(rest)
    fail(['unterminated ' what], pos);
  end
  last = pos + rest - 1;
  body = text(pos:last - 1);
  pos = last + 1;
end

function [names, pos] = field_names(text, pos)
  names = {};
  while true
    start = pos;
    pos = expect(text, pos, '''', 'a quoted field name');
    [name, pos] = read_upto(text, pos, '''', 'field name');
    if numel(name) > 63 || ~isvarname(name)
      fail(sprintf('invalid field name ''%s''', name), start);
    end
    if any(strcmp(names, name))
      fail(sprintf('duplicate field name ''%s''', name), start);
    end
    names{end + 1} = name;
    if ~at(text, pos, ',')
      break;
    end
    pos = pos + 1;
  end
end

function [values, pos] = entry(text, pos, nfields)
  pos = expect(text, pos, '{', '''{'' of an entry');
  values = {};
  while true
    [values{end + 1}, pos] = value(text, pos);
    if ~at(text, pos, ',')
      break;
    end
    pos = pos + 1;
  end
  if numel(values) ~= nfields
    fail(sprintf('an entry has %d values for %d fields', numel(values), nfields), pos);
  end
  pos = expect(text, pos, '}', '''}'' of an entry');
end

function [v, pos] = value(text, pos)
  if pos > numel(text) || at(text, pos, ',') || at(text, pos, '}')
    v = zeros(0, 0);
    return;
  end
  last = min(pos + 1, numel(text));
  head = text(pos:last);
  if strcmp(head, 'M[')
    start = pos;
    [number, pos] = read_upto(text, pos + 2, ']', 'number');
    if isempty(regexp(number, '^-?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$', 'once')) ...
       && isempty(regexpi(number, '^-?(inf|infinity|nan)$', 'once'))
      fail(sprintf('invalid number ''%s''', number), start);
    end
    v = str2double(number);
  elseif strcmp(head, 'T"')
    start = pos + 2;
    [v, pos] = read_upto(text, start, '"', 'text');
    if any(v == char(0))
      fail('a NUL character in a text', start);
    end
  else
    fail('expected a value (M[...], T"..." or nothing)', pos);
  end
end
