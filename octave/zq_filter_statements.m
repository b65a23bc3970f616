function [P, bias, K, y, angle] = zq_filter_statements(in, angle, newRate, newAngle)
% ZQ_FILTER_STATEMENTS  The Kalman filter step the attitude and velocity charts
% share, one IEEE double operation at a time, in the order and with the
% operands of their MATLAB functions: prediction from the rate, then the
% correction by the measured angle NEWANGLE. IN holds the covariance Piii, dt,
% bias and the noises Qangolo, Qbias and Rmisura.
  P = in.Piii;
  dt = in.dt;
  bias = in.bias;
  rate = newRate - bias;
  t = dt * rate; angle = angle + t;
  t = dt * P(2, 2); t = t - P(1, 2); t = t - P(2, 1); t = t + in.Qangolo; t = dt * t;
  P(1, 1) = P(1, 1) + t;
  t = dt * P(2, 2); P(1, 2) = P(1, 2) - t;
  t = dt * P(2, 2); P(2, 1) = P(2, 1) - t;
  t = in.Qbias * dt; P(2, 2) = P(2, 2) + t;
  S = P(1, 1) + in.Rmisura;
  K = [P(1, 1) / S; P(2, 1) / S];
  y = newAngle - angle;
  t = K(1) * y; angle = angle + t;
  t = K(2) * y; bias = bias + t;
  t = K(1) * P(1, 1); P(1, 1) = P(1, 1) - t;
  t = K(1) * P(1, 2); P(1, 2) = P(1, 2) - t;
  t = K(2) * P(1, 1); P(2, 1) = P(2, 1) - t;
  t = K(2) * P(1, 2); P(2, 2) = P(2, 2) - t;
end
