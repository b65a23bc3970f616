#!/usr/bin/env python3
"""Generates the synthetic drive for the velocity chart c23.

A known velocity profile along one axis and a constant accelerometer bias give
the sensor signals: the accelerometer measures the velocity's rate plus the
bias, the GPS receiver measures the velocity itself, and both carry white
noise from a fixed seed. Chart c23 integrates the acceleration less its bias
estimate (rate = ax - bias) and corrects the velocity against the GPS
velocity, so its bias1 estimates the bias added to the acceleration.

Writes, next to this script:
  velocity_drive.csv  the inputs of chart c23, one row per step of dt = 0.01 s
  velocity_truth.csv  what the filter should find, in columns named after the
                      outputs of c23 they are compared with (zq-host --truth):
                      t, Vx (the velocity, m/s), bias1 (the accelerometer
                      bias, m/s^2)

The noise comes from the same generator as the tilt manoeuvre's (xorshift64*
and the Box-Muller transform), so the files come out byte for byte the same on
every machine. Run it again after changing the profile:  python3 velocity_drive.py
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the examples
from tilt_manoeuvre import Noise, smooth_step, text  # noqa: E402

DT = 0.01
STEPS = 3000
ACC_BIAS = 0.35  # m/s^2
ACC_NOISE = 0.05  # m/s^2, standard deviation
GPS_NOISE = 0.2  # m/s, standard deviation
SEED = 20240305

# Filter settings and the state the first step starts from; the run feeds each
# step's outputs back into these inputs (zq-host --loop).
Q_VELOCITY = 2.5e-5  # (m/s)^2 per s: ACC_NOISE^2 * DT, the velocity's spread from the noise
Q_BIAS = 1e-5  # (m/s^2)^2 per s: lets the bias estimate keep moving a little
R_MEASURE = 0.04  # (m/s)^2: GPS_NOISE^2
START_P = (1.0, 0.0, 0.0, 1.0)  # P(1,1), P(2,1), P(1,2), P(2,2)


def true_velocity(t):
    """At rest for 2 s, up to 12 m/s, cruising, down to 5 m/s, cruising."""
    if t < 10.0:
        return smooth_step(t, 2.0, 5.0, 0.0, 12.0)
    return smooth_step(t, 14.0, 4.0, 12.0, 5.0)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    noise = Noise(SEED)
    inputs = [
        "t,Qangolo,Qbias,Rmisura,dt,ax,vxgps,"
        '"Piii(1,1)","Piii(2,1)","Piii(1,2)","Piii(2,2)",bias,"K(1,1)","K(2,1)",y,vxk'
    ]
    truth = ["t,Vx,bias1"]
    for k in range(STEPS):
        t = round(k * DT, 10)
        velocity, acceleration = true_velocity(t)
        ax = acceleration + ACC_BIAS + ACC_NOISE * noise.normal()
        vxgps = velocity + GPS_NOISE * noise.normal()
        row = [t, Q_VELOCITY, Q_BIAS, R_MEASURE, DT, ax, vxgps, *START_P,
               0.0, 0.0, 0.0, 0.0, 0.0]
        inputs.append(",".join(text(v) for v in row))
        truth.append(",".join(text(v) for v in (t, velocity, ACC_BIAS)))
    for name, lines in (("velocity_drive.csv", inputs), ("velocity_truth.csv", truth)):
        with open(os.path.join(here, name), "w", newline="\n") as out:
            out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
