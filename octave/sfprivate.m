function varargout = sfprivate(command, varargin)
% SFPRIVATE  The "sfprivate" functions the Zorvek_Quelsim1 module calls by name.
%
%   shape = sfprivate('get_sfun_block_specialization', handle, flag)
%   [model, chart] = sfprivate('get_machine_and_chart_file_number', handle)
%   high = sfprivate('chart_simctx_raw2high', handle, raw, info)
%   raw = sfprivate('chart_simctx_high2raw', handle, high, info)
%
% The block questions are answered from the block records of the test gateway
% zq_block_gateway. The simulation-state conversions turn a chart's raw state
% (an n x 1 cell whose entry i belongs to element i of info.varInfo) into the
% high-level form
%
%   high.chartChecksum   the chart checksum of info (1x4 double)
%   high.values          a 1x1 struct with one field per info.varInfo name,
%                        holding that entry of the raw state unchanged
%
% and back. A high-level state restores only into a chart with the same
% checksum, bit for bit.

  if nargin < 1 || ~ischar(command) || size(command, 1) ~= 1
    error('sfprivate:command', 'sfprivate: the first argument must name a command.');
  end
  switch command
    case 'get_sfun_block_specialization'
      check_call(command, nargin, 3, nargout, 1);
      varargout{1} = zq_block_gateway('specialization', block_handle(varargin{1}), ...
                                      flag_value(varargin{2}));
    case 'get_machine_and_chart_file_number'
      check_call(command, nargin, 2, nargout, 2);
      [model, chart] = zq_block_gateway('machine_and_chart', block_handle(varargin{1}));
      varargout{1} = model;
      if nargout >= 2
        varargout{2} = chart;
      end
    case 'chart_simctx_raw2high'
      check_call(command, nargin, 4, nargout, 1);
      block_handle(varargin{1});
      varargout{1} = raw2high(varargin{2}, varargin{3});
    case 'chart_simctx_high2raw'
      check_call(command, nargin, 4, nargout, 1);
      block_handle(varargin{1});
      varargout{1} = high2raw(varargin{2}, varargin{3});
    otherwise
      error('sfprivate:command', 'sfprivate: unknown command ''%s''.', command);
  end
end

function check_call(command, nin, wanted, nout, most)
  if nin ~= wanted
    error('sfprivate:arguments', 'sfprivate: %s takes %d arguments.', command, wanted - 1);
  end
  if nout > most
    error('sfprivate:arguments', 'sfprivate: too many output arguments for %s.', command);
  end
end

function handle = block_handle(value)
  if ~isa(value, 'double') || ~isreal(value) || issparse(value) || numel(value) ~= 1
    error('sfprivate:handle', 'sfprivate: a block handle must be a real double scalar.');
  end
  if ~zq_block_gateway('has_block', value)
    error('sfprivate:handle', 'sfprivate: no block has the handle %.17g.', value);
  end
  handle = value;
end

function flag = flag_value(value)
  if ~isa(value, 'double') || ~isreal(value) || numel(value) ~= 1
    error('sfprivate:arguments', 'sfprivate: the specialization flag must be a double scalar.');
  end
  flag = value;
end

% The checksum and the entry names of a simulation-state description, checked.
function [checksum, names] = describe(info)
  if ~isstruct(info) || numel(info) ~= 1
    error('sfprivate:description', ...
          'sfprivate: the simulation-state description must be a 1x1 struct.');
  end
  if ~isfield(info, 'chartChecksum') || ~isa(info.chartChecksum, 'double') ...
     || ~isreal(info.chartChecksum) || ~isequal(size(info.chartChecksum), [1 4])
    error('sfprivate:description', 'sfprivate: the description has no 1x4 "chartChecksum".');
  end
  if ~isfield(info, 'varInfo') || ~isstruct(info.varInfo) || ~isfield(info.varInfo, 'name')
    error('sfprivate:description', ...
          'sfprivate: the description has no "varInfo" struct array with names.');
  end
  checksum = info.chartChecksum;
  names = cell(1, numel(info.varInfo));
  for i = 1:numel(info.varInfo)
    name = info.varInfo(i).name;
    if ~ischar(name) || size(name, 1) ~= 1 || ~isvarname(name)
      error('sfprivate:description', ...
            'sfprivate: "varInfo" element %d has no valid name.', i);
    end
    if any(strcmp(names(1:i-1), name))
      error('sfprivate:description', ...
            'sfprivate: "varInfo" names "%s" twice.', name);
    end
    names{i} = name;
  end
end

function high = raw2high(raw, info)
  [checksum, names] = describe(info);
  n = numel(names);
  if ~iscell(raw) || ~isequal(size(raw), [n 1])
    error('sfprivate:state', ...
          'sfprivate: the raw simulation state must be a %dx1 cell.', n);
  end
  values = struct();
  for i = 1:n
    values.(names{i}) = raw{i};
  end
  high = struct('chartChecksum', checksum, 'values', values);
end

function raw = high2raw(high, info)
  [checksum, names] = describe(info);
  if ~isstruct(high) || numel(high) ~= 1 || ~isfield(high, 'chartChecksum') ...
     || ~isfield(high, 'values')
    error('sfprivate:state', ...
          'sfprivate: a simulation state is a 1x1 struct with "chartChecksum" and "values".');
  end
  saved = high.chartChecksum;
  if ~isa(saved, 'double') || ~isreal(saved) || ~isequal(size(saved), [1 4]) ...
     || any(typecast(saved, 'uint64') ~= typecast(checksum, 'uint64'))
    error('sfprivate:state', ...
          'sfprivate: the simulation state was saved from another chart (its checksum differs).');
  end
  values = high.values;
  if ~isstruct(values) || numel(values) ~= 1
    error('sfprivate:state', 'sfprivate: the simulation state has no 1x1 "values" struct.');
  end
  n = numel(names);
  raw = cell(n, 1);
  for i = 1:n
    if ~isfield(values, names{i})
      error('sfprivate:state', 'sfprivate: the simulation state has no "%s".', names{i});
    end
    raw{i} = values.(names{i});
  end
end
