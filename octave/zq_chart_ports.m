function [inputs, outputs] = zq_chart_ports(chart)
% ZQ_CHART_PORTS  Widths of the input ports (0..n-1) and output ports (1..m) of
% a chart's block: one double per scalar, 2 for a 2x1, 4 for a 2x2.
  switch chart
    case {2, 3, 4, 7, 8, 9, 12, 13, 14, 17, 18, 19, 16, 20, 21}
      inputs = 1;
      outputs = 1;
    case {1, 6, 11}
      % Qangolo Qbias Rmisura dt gyro accZ accX Piii bias K y angle
      inputs = [1 1 1 1 1 1 1 4 1 2 1 1];
      % Angolo Atan P bias1 K1 y1 angle1
      outputs = [1 1 4 1 2 1 1];
    case {23, 24, 25, 26, 27, 29}
      % Qangolo Qbias Rmisura dt ax vxgps Piii bias K y vxk
      inputs = [1 1 1 1 1 1 4 1 2 1 1];
      % P bias1 K1 y1 Vx
      outputs = [4 1 2 1 1];
    case {22, 28, 31}
      % c22 ax ay az The Phi Psi, c28 U V W The Phi Psi, c31 Phi The Psi Vx Vy Vz
      inputs = [1 1 1 1 1 1];
      % c22 AX AY AZ, c28 VX VY VZ, c31 U V W
      outputs = [1 1 1];
    case 5
      % The Phi Bx By Bz; Cxxx Cyyy
      inputs = [1 1 1 1 1];
      outputs = [1 1];
    case 10
      % X Y Z Xo Yo Zo; Vx Vy Vz Xold Yold Zold
      inputs = [1 1 1 1 1 1];
      outputs = [1 1 1 1 1 1];
    case 30
      % u; y
      inputs = 1;
      outputs = 1;
    case 32
      % W Z; Wz
      inputs = [1 1];
      outputs = 1;
    otherwise
      error('zq:check', 'no port table for chart %d', chart);
  end
end
