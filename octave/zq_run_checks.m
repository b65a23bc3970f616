function status = zq_run_checks(varargin)
% ZQ_RUN_CHECKS  Runs check files of the Zorvek_Quelsim1 module under Octave.
%
%   status = zq_run_checks('zq_check_commands', ...)
%
% Each check file is a function that returns a struct array of cases with the
% fields "name" (text) and "run" (a function handle taking no argument). A case
% passes when its function returns and fails when it raises an error. After
% every case the runner verifies that it left no block record in the test
% gateway and no new variable in the base workspace (and removes them, so that
% the next case starts clean). A case that cannot run here raises an error with
% the identifier "zq:skip" (see zq_skip) and counts as skipped. The runner
% prints one line per case and a closing line "N passed, N failed, N skipped";
% status is 0 when no case failed, else 1.

  files = varargin;
  if isempty(files)
    files = {'zq_check_sf_functions', 'zq_check_commands', 'zq_check_conversion', ...
             'zq_check_simstate', 'zq_check_attitude', 'zq_check_velocity', 'zq_check_rotation', ...
             'zq_check_clamp'};
  end
  passed = 0;
  failed = 0;
  skipped = 0;
  for f = 1:numel(files)
    try
      cases = feval(files{f});
    catch err
      printf('FAIL %s: the check file did not load: %s\n', files{f}, err.message);
      failed = failed + 1;
      continue;
    end
    for k = 1:numel(cases)
      label = sprintf('%s/%s', files{f}, cases(k).name);
      before = evalin('base', 'who');
      problems = {};
      skip = '';
      try
        cases(k).run();
      catch err
        if strcmp(err.identifier, 'zq:skip')
          skip = err.message;
        else
          problems{end + 1} = err.message;
        end
      end
      problems = [problems, leftovers(before)];
      if isempty(problems) && ~isempty(skip)
        printf('skip %s: %s\n', label, skip);
        skipped = skipped + 1;
      elseif isempty(problems)
        printf('ok   %s\n', label);
        passed = passed + 1;
      else
        printf('FAIL %s\n', label);
        for p = 1:numel(problems)
          printf('     %s\n', strrep(problems{p}, char(10), '\n'));
        end
        failed = failed + 1;
      end
    end
  end
  printf('%d passed, %d failed, %d skipped\n', passed, failed, skipped);
  status = double(failed > 0);
end

% What a case left behind, removed again.
function problems = leftovers(before)
  problems = {};
  left = zq_block_gateway('count');
  if left > 0
    problems{end + 1} = sprintf('left %d block record(s) in the gateway', left);
    try
      zq_block_gateway('destroy_all');
    catch err
      problems{end + 1} = ['cleaning up the blocks failed: ' err.message];
    end
  end
  after = evalin('base', 'who');
  % "ans" is Octave's own: evalin leaves it in the base workspace.
  added = setdiff(after, [before; {'ans'}]);
  if ~isempty(added)
    problems{end + 1} = ['left variables in the base workspace: ' strjoin(added', ', ')];
    evalin('base', ['clear ' strjoin(added', ' ')]);
  end
end
