function message = zq_mex_message(source, text)
% ZQ_MEX_MESSAGE  The message of the Octave error that mexErrMsgTxt(text)
% raises inside the MEX function named source: Octave puts the function's name
% and ": " before the text and drops one trailing line feed.
  if ~isempty(text) && text(end) == char(10)
    text = text(1:end - 1);
  end
  message = [source ': ' text];
end
