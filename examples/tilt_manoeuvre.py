#!/usr/bin/env python3
"""Generates the synthetic tilt manoeuvre for the attitude chart c1.

A known tilt angle profile and a constant gyro bias give the sensor signals:
the gyro measures the angle's rate plus the bias, the accelerometer measures
gravity projected on its X and Z axes, and both carry white noise from a fixed
seed. Chart c1 measures the angle as atan2(-accX, -accZ) in degrees, so
accX = -g sin(angle) and accZ = -g cos(angle).

Writes, next to this script:
  tilt_manoeuvre.csv  the inputs of chart c1, one row per step of dt = 0.01 s
  tilt_truth.csv      what the filter should find, in columns named after the
                      outputs of c1 they are compared with (zq-host --truth):
                      t, angle1 (the tilt angle, deg), bias1 (the gyro bias, deg/s)

The noise comes from a generator written out here (xorshift64* and the
Box-Muller transform), so the files come out byte for byte the same on every
machine. Run it again after changing the profile:  python3 tilt_manoeuvre.py
"""

import math
import os

DT = 0.01
STEPS = 600
GRAVITY = 9.81
GYRO_BIAS = 0.8  # deg/s
GYRO_NOISE = 0.3  # deg/s, standard deviation
ACC_NOISE = 0.05  # m/s^2, standard deviation per axis
SEED = 20240117

# Filter settings and the state the first step starts from; the run feeds each
# step's outputs back into these inputs (zq-host --loop).
Q_ANGLE = 0.001
Q_BIAS = 0.003
R_MEASURE = 0.03
START_P = (1.0, 0.0, 0.0, 1.0)  # P(1,1), P(2,1), P(1,2), P(2,2)


class Noise:
    """Normal deviates from xorshift64* through Box-Muller."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF or 1
        self.spare = None

    def uniform(self):
        x = self.state
        x ^= x >> 12
        x ^= (x << 25) & 0xFFFFFFFFFFFFFFFF
        x ^= x >> 27
        self.state = x
        word = (x * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF
        return ((word >> 11) + 0.5) / float(1 << 53)  # in (0, 1)

    def normal(self):
        if self.spare is not None:
            value, self.spare = self.spare, None
            return value
        radius = math.sqrt(-2.0 * math.log(self.uniform()))
        turn = 2.0 * math.pi * self.uniform()
        self.spare = radius * math.sin(turn)
        return radius * math.cos(turn)


def smooth_step(t, start, duration, begin, end):
    """A cosine ramp from begin to end over [start, start + duration]; its
    value and its rate."""
    if t <= start:
        return begin, 0.0
    if t >= start + duration:
        return end, 0.0
    phase = math.pi * (t - start) / duration
    value = begin + (end - begin) * 0.5 * (1.0 - math.cos(phase))
    rate = (end - begin) * 0.5 * math.sin(phase) * math.pi / duration
    return value, rate


def true_angle(t):
    """Level for 1 s, up to 30 degrees, held, over to -15 degrees, held."""
    if t < 2.5:
        return smooth_step(t, 1.0, 1.0, 0.0, 30.0)
    return smooth_step(t, 3.0, 1.5, 30.0, -15.0)


def text(value):
    return repr(float(value))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    noise = Noise(SEED)
    inputs = [
        "t,Qangolo,Qbias,Rmisura,dt,gyro,accZ,accX,"
        '"Piii(1,1)","Piii(2,1)","Piii(1,2)","Piii(2,2)",bias,"K(1,1)","K(2,1)",y,angle'
    ]
    truth = ["t,angle1,bias1"]
    for k in range(STEPS):
        t = round(k * DT, 10)
        angle, rate = true_angle(t)
        radians = math.radians(angle)
        gyro = rate + GYRO_BIAS + GYRO_NOISE * noise.normal()
        acc_x = -GRAVITY * math.sin(radians) + ACC_NOISE * noise.normal()
        acc_z = -GRAVITY * math.cos(radians) + ACC_NOISE * noise.normal()
        row = [t, Q_ANGLE, Q_BIAS, R_MEASURE, DT, gyro, acc_z, acc_x, *START_P,
               0.0, 0.0, 0.0, 0.0, 0.0]
        inputs.append(",".join(text(v) for v in row))
        truth.append(",".join(text(v) for v in (t, angle, GYRO_BIAS)))
    for name, lines in (("tilt_manoeuvre.csv", inputs), ("tilt_truth.csv", truth)):
        with open(os.path.join(here, name), "w", newline="\n") as out:
            out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
