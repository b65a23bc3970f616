// Scalar functions of the host math library.
#pragma once

// Four-quadrant arctangent of y over x, in radians; the ordinate comes first.
double muDoubleScalarAtan2(double y, double x);
double muDoubleScalarSin(double x);
double muDoubleScalarCos(double x);
