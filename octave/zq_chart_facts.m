function facts = zq_chart_facts(chart)
% ZQ_CHART_FACTS  What the model's build fixed for one of its 31 charts: its
% checksum words (1x4 double), the texts its information queries compare with,
% and its family ("rad2deg", "deg2rad", "attitude", "velocity", "rotation",
% "correction" (c5), "differencing" (c10) or "clamp" (c30, c32)).
% zq_chart_facts() lists the chart numbers, 1 to 32 without 15.
  rad2deg = [2 3 4 7 8 9 12 13 14 17 18 19];
  deg2rad = [16 20 21];
  attitude = [1 6 11];
  velocity = [23 24 25 26 27 29];
  rotation = [22 28 31];
  others = [5 10 30 32];
  if nargin == 0
    facts = sort([rad2deg deg2rad attitude velocity rotation others]);
    return;
  end
  if any(chart == rad2deg)
    facts = make('rad2deg', [3132743756 3385245169 4157176650 367929754], ...
                 '59v8o0LDGp68rBKY7ryNMC', 'DhqQY2qGJicnD642AbU8C');
  elseif any(chart == deg2rad)
    facts = make('deg2rad', [420641254 2599561609 1054429644 2609629514], ...
                 'Y3EvsL5U2WOwij8bzG86vH', 'ijQDBxw0X7PuGcYyaLbnBH');
  elseif chart == 1
    facts = make('attitude', [438674547 4225490029 4006977771 3055597671], ...
                 '2J2krS0SNA8Kffv2gYZvY', 'xpWRUr9LQQETXM0mLprBd');
  elseif chart == 6
    facts = make('attitude', [1161729332 2390175620 2160114983 2180825761], ...
                 'gEUHybcnkAUl0lk0MTNA8B', 'ISL2U7M5LT0hkRBg77msD');
  elseif chart == 11
    facts = make('attitude', [331505387 1560656680 1440565911 3061196425], ...
                 'vHeTFZGxE0deSTr50wQIgF', 'PRLYBoyjJXBJV3rgXXFAhG');
  elseif any(chart == velocity)
    facts = make('velocity', [3421032916 3345044622 959010005 2071541093], ...
                 '3PrFSEwLxC6KDPQBczFh6F', 'b251bdJF9K1P8w4enqCjUG');
  elseif chart == 22
    facts = make('rotation', [2788659934 832843847 1144573610 193028135], ...
                 'LP1bhONLM6URRtpESXsqsE', 'gjkCTdNeNM2iB2PsTAoF4C');
  elseif chart == 28
    facts = make('rotation', [2740826752 442924882 2342217910 3677628136], ...
                 '7xzTK6sirBdw0WeBX2HeCB', 'UlhGRwG0VQ0l8eEo4j2gVD');
  elseif chart == 31
    facts = make('rotation', [465292897 1627745914 2407618250 2744631786], ...
                 'AMpNJxsHumkrByOI3kEbEG', 'Fz9YQEWMrrbIVYIlaDTMjC');
  elseif chart == 5
    facts = make('correction', [563672739 1756193237 351280468 3426353703], ...
                 'sQT95gE6KxTRtQPMbyVBSE', 'U8oslJaEcNt8MP8MOcVtkE');
  elseif chart == 10
    facts = make('differencing', [4184016618 3422663599 868711672 2244133159], ...
                 'kAWj62XqVv6OCoHR0p3aJH', 'mTtvU8F3kmvmG1OMaD9f6B');
  elseif chart == 30
    facts = make('clamp', [3480919876 1467832716 2303675959 3569617922], ...
                 'nShAwdPDpXiR3DVbVJ8PtG', 'Tj7RH2bu4o207a9GyAPYuD');
  elseif chart == 32
    facts = make('clamp', [4270313573 2905724859 707564639 4027437696], ...
                 '4NpdAzbDpyPnOxfrR3QLCB', 'vRCbBrpHpZ8Gv0S1yQWQtB');
  else
    error('zq:check', 'no facts for chart %d', chart);
  end
end

function facts = make(family, words, autoinheritance, sfun)
  facts = struct('family', family, 'checksumWords', words, ...
                 'autoinheritanceChecksum', autoinheritance, 'sfunChecksum', sfun);
end
