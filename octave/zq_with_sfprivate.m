function varargout = zq_with_sfprivate(commands, fn)
% ZQ_WITH_SFPRIVATE  Runs fn() with a stand-in "sfprivate" ahead of
% sfprivate.m on the path: it hands back the value it is given for each
% command named in the cell COMMANDS and refuses every other command. Gone
% again on every way out; returns what fn() returns.
  folder = tempname();
  zq_assert(mkdir(folder), 'cannot make %s', folder);
  file = fullfile(folder, 'sfprivate.m');
  fid = fopen(file, 'w');
  zq_assert(fid >= 0, 'cannot write %s', file);
  answered = strjoin(cellfun(@(c) ['''' c ''''], commands, 'UniformOutput', false), ', ');
  fprintf(fid, '%s\n', 'function varargout = sfprivate(command, handle, value, info)', ...
          ['  if any(strcmp(command, {' answered '}))'], '    varargout{1} = value;', ...
          '  else', '    error(''zq:standIn'', ''the stand-in does not answer %s'', command);', ...
          '  end', 'end');
  fclose(fid);
  addpath(folder);
  cleanup = onCleanup(@() remove_stand_in(folder, file));
  [varargout{1:nargout}] = fn();
end

function remove_stand_in(folder, file)
  rmpath(folder);
  delete(file);
  rmdir(folder);
end
