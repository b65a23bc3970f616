#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (fuzz/corpus/<target>/).

Each seed follows the input layout its target's source file describes. Run it
from anywhere after changing a layout; the seeds are checked in.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Indexes into the harnesses' tables: every chart the module carries.
ALL_CHARTS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23,
              24, 25, 26, 27, 28, 29, 30, 31, 32]
WORDS = ["sf_debug_api", "sf_get_check_sum", "sf_mex_unlock", "get_autoinheritance_info",
         "get_third_party_uses_info", "get_eml_resolved_functions_info", "on", "off", "status",
         "log", "summary", "records", "clear", "Zorvek_Quelsim1", "machine", "chart",
         "exportedFcn", "makefile", "target"]


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read_example(name, rows, drop_time=False):
    with open(os.path.join(HERE, "..", "examples", name), "rb") as f:
        lines = f.read().splitlines(keepends=True)
    lines = lines[: rows + 1]
    if drop_time:
        lines = [line.split(b",", 1)[1] for line in lines]
    return b"".join(lines)


# zq_host_run_fuzz: chart, flags (1 debug, 2 truth, 4 dt, 8 mode, 16 bad loop,
# 32 rows repeated past the read block, 64-192 chunk size), loop byte (count,
# how far past the read block), loops, [dt] [mode] [bad loop], CSV [NUL truth].
# The ports of each family as the host's table has them: (name, rows, cols).
SCALAR = 1, 1
PORTS = {
    "attitude": ([("Qangolo",) + SCALAR, ("Qbias",) + SCALAR, ("Rmisura",) + SCALAR,
                  ("dt",) + SCALAR, ("gyro",) + SCALAR, ("accZ",) + SCALAR, ("accX",) + SCALAR,
                  ("Piii", 2, 2), ("bias",) + SCALAR, ("K", 2, 1), ("y",) + SCALAR,
                  ("angle",) + SCALAR],
                 [("Angolo",) + SCALAR, ("Atan",) + SCALAR, ("P", 2, 2), ("bias1",) + SCALAR,
                  ("K1", 2, 1), ("y1",) + SCALAR, ("angle1",) + SCALAR]),
    "velocity": ([("Qangolo",) + SCALAR, ("Qbias",) + SCALAR, ("Rmisura",) + SCALAR,
                  ("dt",) + SCALAR, ("ax",) + SCALAR, ("vxgps",) + SCALAR, ("Piii", 2, 2),
                  ("bias",) + SCALAR, ("K", 2, 1), ("y",) + SCALAR, ("vxk",) + SCALAR],
                 [("P", 2, 2), ("bias1",) + SCALAR, ("K1", 2, 1), ("y1",) + SCALAR,
                  ("Vx",) + SCALAR]),
    "rad": ([("Rad",) + SCALAR], [("Deg",) + SCALAR]),
    "deg": ([("Deg",) + SCALAR], [("Rad",) + SCALAR]),
    "c28": ([(n,) + SCALAR for n in ["U", "V", "W", "The", "Phi", "Psi"]],
            [(n,) + SCALAR for n in ["VX", "VY", "VZ"]]),
    "c10": ([(n,) + SCALAR for n in ["X", "Y", "Z", "Xo", "Yo", "Zo"]],
            [(n,) + SCALAR for n in ["Vx", "Vy", "Vz", "Xold", "Yold", "Zold"]]),
}
KALMAN_LOOPS = {"attitude": [("P", "Piii"), ("bias1", "bias"), ("K1", "K"), ("y1", "y"),
                             ("angle1", "angle")],
                "velocity": [("P", "Piii"), ("bias1", "bias"), ("K1", "K"), ("y1", "y"),
                             ("Vx", "vxk")]}


def loop_byte(family, output, input):
    inputs, outputs = PORTS[family]
    o = [n for n, _, _ in outputs].index(output)
    shape = outputs[o][1:]
    fits = [n for n, r, c in inputs if (r, c) == shape]
    return o | fits.index(input) << 4


def run_seed(chart, flags, csv, loops=(), family=None, extra=b"", truth=None, beyond=0):
    data = bytes([ALL_CHARTS.index(chart), flags, len(loops) | beyond << 3])
    data += bytes(loop_byte(family, o, i) for o, i in loops) + extra + csv
    if truth is not None:
        data += b"\0" + truth
    return data


LONG = 32


def chunks(size):
    return [1, 2, 4, 4093].index(size) << 6


def run_seeds():
    t = "zq_host_run_fuzz"
    tilt, drive = "tilt_manoeuvre.csv", "velocity_drive.csv"
    write(t, "conversion_c2", run_seed(2, 0, b"t,Rad\n0,0\n0.01,0.5235987755982988\n0.02,-0\n"))
    write(t, "conversion_c16_loop_no_time",
          run_seed(16, 4, b"Deg\n30\n45\n", [("Rad", "Deg")], "deg", extra=bytes([0])))
    write(t, "attitude_c1_loops_truth",
          run_seed(1, 2, read_example(tilt, 4), KALMAN_LOOPS["attitude"], "attitude",
                   truth=read_example("tilt_truth.csv", 4)))
    write(t, "attitude_c1_debug",
          run_seed(1, 1, read_example(tilt, 2), KALMAN_LOOPS["attitude"], "attitude"))
    write(t, "velocity_c23_loops_truth_debug",
          run_seed(23, 3, read_example(drive, 4), KALMAN_LOOPS["velocity"], "velocity",
                   truth=read_example("velocity_truth.csv", 4)))
    write(t, "velocity_c23_codegen",
          run_seed(23, 8, read_example(drive, 2), KALMAN_LOOPS["velocity"], "velocity",
                   extra=bytes([1])))
    write(t, "rotation_c22",
          run_seed(22, 0, b"t,ax,ay,az,The,Phi,Psi\n0,0.1,0.2,9.81,0.05,-0.02,1.5\n"
                          b"0.01,0.1,0.2,9.81,0.05,-0.02,1.5\n"))
    write(t, "rotation_c28_loops_external",
          run_seed(28, 8, b"t,U,V,W,The,Phi,Psi\n0,1,2,3,0.1,0.2,0.3\n0.5,1,2,3,0.1,0.2,0.3\n",
                   [("VX", "U"), ("VY", "V"), ("VZ", "W")], "c28", extra=bytes([2])))
    write(t, "rotation_c28_bad_loop",
          run_seed(28, 16, b"t,U,V,W,The,Phi,Psi\n0,1,2,3,0,0,0\n", extra=bytes([0])))
    write(t, "matrix_header_quoted",
          run_seed(23, 0, b'"Piii(1,1)",Piii(2,1),"Piii(1,2)",Piii(2,2),Qangolo,Qbias,Rmisura,'
                          b'dt,ax,vxgps,bias,"K(1,1)",K(2,1),y,vxk\r\n1,0,0,1,0,0,0,0.01,0,0,0,0,0,0,0\r\n'))
    # Chunks of 4 bytes: CRLFs and the byte-order mark cross reads; then times
    # that run backwards.
    write(t, "conversion_chunked_crlf", run_seed(2, chunks(4), b"t,Rad\r\n0,1\r\n0.5,2\r"))
    write(t, "conversion_mark_backwards_time",
          run_seed(2, chunks(1), b"\xef\xbb\xbft,Rad\r0.5,1\r0.25,2\r"))
    # Times from below zero up through it (a step may run before t = 0).
    write(t, "conversion_negative_times", run_seed(2, 0, b"t,Rad\n-1,0.5\n-0.5,1\n-0,-0\n0,2\n"))
    # The charts the seeds above leave out, one short table each: the
    # conversions, the other Kalman filters, the rotations, the correction,
    # the differencing and the clamps, with NaN, infinities and -0 in.
    for n in [3, 4, 7, 8, 9, 12, 13, 14, 17, 18, 19]:
        write(t, "conversion_c%d" % n, run_seed(n, 0, b"t,Rad\n0,NaN\n0.5,-Inf\n1,-0\n"))
    for n in [20, 21]:
        write(t, "conversion_c%d" % n, run_seed(n, 0, b"Deg\n180\nInf\n5e-324\n-1e300\n"))
    write(t, "attitude_c6_chunked",
          run_seed(6, chunks(2), read_example(tilt, 2), KALMAN_LOOPS["attitude"][:2], "attitude"))
    write(t, "attitude_c11", run_seed(11, 0, read_example(tilt, 3)))
    for n in [24, 25, 26, 27, 29]:
        write(t, "velocity_c%d" % n,
              run_seed(n, 0, read_example(drive, 2), KALMAN_LOOPS["velocity"], "velocity"))
    write(t, "rotation_c31", run_seed(31, 0, b"Phi,The,Psi,Vx,Vy,Vz\n0.1,0.2,0.3,1,2,3\n"))
    write(t, "correction_c5", run_seed(5, 0, b"t,The,Phi,Bx,By,Bz\n0,0.1,0.2,0.3,0.4,NaN\n"))
    write(t, "differencing_c10",
          run_seed(10, 0, b"X,Y,Z,Xo,Yo,Zo\n1,2,3,0,0,0\n2,4,6,0,0,0\n",
                   [("Xold", "Xo"), ("Yold", "Yo"), ("Zold", "Zo")], "c10"))
    write(t, "clamp_c30", run_seed(30, 0, b"t,u\n0,-1\n0.01,NaN\n0.02,2\n"))
    write(t, "clamp_c32", run_seed(32, 0, b"t,W,Z\n0,-1,-1\n0.01,1,-1\n0.02,1,1\n"))
    # Rows repeated until the input is longer than the read block: the reader
    # refills inside a row, whole and in chunks.
    write(t, "long_conversion_c2", run_seed(2, LONG, b"Rad\n0.5235987755982988\n-0\n1e-7\n",
                                            beyond=3))
    write(t, "long_conversion_c16_chunked_crlf",
          run_seed(16, LONG | chunks(4093), b"t,Deg\r\n0.25,30\r\n0.25,-45.5\r\n"))
    write(t, "long_attitude_c1_loops",
          run_seed(1, LONG, read_example(tilt, 3, drop_time=True), KALMAN_LOOPS["attitude"],
                   "attitude", beyond=17))
    write(t, "long_velocity_c23_debug_chunked",
          run_seed(23, LONG | 1 | chunks(2), read_example(drive, 3, drop_time=True),
                   KALMAN_LOOPS["velocity"], "velocity"))


# mex_command_fuzz: chart, flags (1 debugger on, 2 codegen, 4 step), calls-1,
# then per call nlhs, nrhs, [no-list byte when nrhs is 0], arguments.
def word(w):
    return bytes([0, WORDS.index(w)])


def raw_text(text):
    return bytes([0, 210, len(text)]) + text


def number(value, index):
    # A real double 1x1 holding a chart number: interesting_double reads a
    # byte below 40 as byte - 3.
    kind = {0: 230, 1: 170, 2: 100}.get(index, 70)
    return bytes([kind, 0, 0, value + 3])


def call(nlhs, args, no_list=False):
    data = bytes([nlhs, len(args)])
    if not args:
        data += bytes([1 if no_list else 0])
    return data + b"".join(args)


def command_seed(chart, flags, calls):
    return bytes([ALL_CHARTS.index(chart), flags, len(calls) - 1]) + b"".join(calls)


def command_seeds():
    t = "mex_command_fuzz"
    write(t, "debug_api_on_status_log_records",
          command_seed(1, 5, [call(1, [word("sf_debug_api"), word("on")]),
                              call(1, [word("sf_debug_api"), word("status")]),
                              call(1, [word("sf_debug_api"), word("log"), number(1, 2)]),
                              call(1, [word("sf_debug_api"), word("records")])]))
    write(t, "debug_api_summary_clear_off",
          command_seed(23, 1, [call(1, [word("sf_debug_api"), word("summary")]),
                               call(0, [word("sf_debug_api"), word("clear")]),
                               call(0, [word("sf_debug_api"), word("off")]),
                               call(1, [word("sf_debug_api"), raw_text(b"bogus")])]))
    write(t, "check_sums",
          command_seed(2, 0, [call(1, [word("sf_get_check_sum")]),
                              call(1, [word("sf_get_check_sum"), word("machine")]),
                              call(1, [word("sf_get_check_sum"), word("chart"), number(23, 2)]),
                              call(1, [word("sf_get_check_sum"), raw_text(b"nope")])]))
    write(t, "chart_information",
          command_seed(1, 2, [
              call(1, [word("get_autoinheritance_info"), word("Zorvek_Quelsim1"), number(1, 2),
                       raw_text(b"2J2krS0SNA8Kffv2gYZvY")]),
              call(1, [word("get_third_party_uses_info"), word("Zorvek_Quelsim1"), number(1, 2),
                       raw_text(b"xpWRUr9LQQETXM0mLprBd")]),
              call(1, [word("get_eml_resolved_functions_info"), word("Zorvek_Quelsim1"),
                       number(1, 2)]),
              call(2, [word("get_eml_resolved_functions_info"), word("Zorvek_Quelsim1"),
                       number(33, 2)])]))
    # Chart numbers of other classes: uint8, single, complex int16, logical.
    write(t, "chart_numbers_in_other_classes",
          command_seed(5, 0, [
              call(1, [word("sf_get_check_sum"), word("chart"), bytes([100, 3, 0, 8])]),
              call(1, [word("get_eml_resolved_functions_info"), word("Zorvek_Quelsim1"),
                       bytes([100, 1, 0, 26])]),
              call(1, [word("sf_get_check_sum"), word("chart"), bytes([100, 4, 1, 4, 5])]),
              call(1, [word("sf_debug_api"), word("log"), bytes([100, 10, 0, 4])])]))
    write(t, "unlock_and_empty_calls",
          command_seed(30, 4, [call(0, [word("sf_mex_unlock")]),
                               call(0, [], no_list=True),
                               call(3, []),
                               call(1, [raw_text(b"sf_debug_api\0on")])]))


# simstate_restore_fuzz: chart, flags (1 debugger on, 2 setting byte),
# [setting], case, input count, inputs, then what the case reads.
def state_seed(chart, case, body=b"", flags=0, setting=None, inputs=b""):
    data = bytes([ALL_CHARTS.index(chart), flags])
    if setting is not None:
        data += bytes([setting])
    return data + bytes([case, len(inputs)]) + inputs + body


def state_seeds():
    t = "simstate_restore_fuzz"
    write(t, "round_trip_c1", state_seed(1, 7, bytes([0]), inputs=bytes([4, 5, 6, 4, 42, 30, 12])))
    write(t, "round_trip_c23", state_seed(23, 7, bytes([0]), inputs=bytes([4, 4, 4, 4, 10, 20])))
    # Every double of the saved state given new values: NaN payloads, -0, ...
    write(t, "new_values_c6", state_seed(6, 7, bytes([1]) + bytes(range(40, 80))))
    # One value given new values of its class and size.
    write(t, "mutated_value_c2", state_seed(2, 0, bytes([0, 0, 0, 200, 33]), inputs=bytes([5])))
    # The checksum changed in one word.
    write(t, "mutated_checksum_c22", state_seed(22, 1, bytes([0, 3, 1, 2, 45])))
    # A raw cell of the valid entries, answered by the conversion.
    write(t, "raw_cell_c28", state_seed(28, 4, bytes([0, 1, 0, 200])))
    # A raw cell with one entry fewer.
    write(t, "raw_cell_short_c30", state_seed(30, 5, bytes([210, 1, 1, 0, 200])))
    write(t, "any_array_c10", state_seed(10, 6, bytes([2, 5])))
    write(t, "forbidden_c5", state_seed(5, 7, flags=2, setting=0))
    # The state another block saved: of another attitude chart (refused), of
    # the same chart (taken and saved back as it was).
    write(t, "other_chart_state_c1_from_c6",
          state_seed(1, 8, bytes([ALL_CHARTS.index(6)]) + bytes(range(4, 16))))
    write(t, "same_chart_state_c23", state_seed(23, 8, bytes([ALL_CHARTS.index(23)]) +
                                                bytes(range(5, 20))))
    # This chart's values under another chart's checksum, and the other way.
    write(t, "own_values_foreign_checksum_c2", state_seed(2, 9, bytes([ALL_CHARTS.index(16), 9, 1])))
    write(t, "foreign_values_own_checksum_c16",
          state_seed(16, 9, bytes([ALL_CHARTS.index(20), 9, 0])))
    # The flag first restored to 1; then Angolo given a new value, K1 made
    # 1x2 and the flag 0: the restore stops at K1 with Angolo and Atan
    # written, K1, the later outputs and the flag kept.
    write(t, "flag_set_then_wrong_size_c1",
          state_seed(1, 0, bytes([1, 2, 0, 0, 200, 20, 0, 2, 64, 2, 10, 11, 0, 7, 200, 0]),
                     flags=4, inputs=bytes([4, 5, 6])))
    # The flag first restored to 7; then every output new and the flag entry
    # a double: all outputs written, the flag kept.
    write(t, "flag_set_then_double_flag_c6",
          state_seed(6, 0, bytes([7, 1, 7]) + bytes(range(10, 21)) + bytes([7, 0, 7, 64, 0, 7, 4]),
                     flags=4))


# block_lifecycle_fuzz: block count - 2, flags (1 debugger on), the blocks'
# charts, then per method a byte: block + count * method index, a step then
# its input count and values (a byte below 40 is the value byte - 3), a
# restore then whose state (below 128 its own, below 224 another's, else the
# first saved).
LIFE_METHODS = [111, 117, 102, 104, 104, 104, 144, 145, 107, 139, 140, 119, 118, 106, 108, 134,
                99]


def life_seed(charts, methods, flags=0):
    count = len(charts)
    data = bytes([count - 2, flags]) + bytes(ALL_CHARTS.index(c) for c in charts)
    for block, code, *extra in methods:
        data += bytes([block + count * LIFE_METHODS.index(code)]) + bytes(extra)
    return data


def host_order(count, steps, values=(4, 5, 6, 7)):
    """Every block set up, started and initialized in turn, then steps of each
    in turn, a save of each, and a terminate of each."""
    methods = []
    for code in (111, 117, 102):
        methods += [(b, code) for b in range(count)]
    for s in range(steps):
        for b in range(count):
            methods.append((b, 104, len(values), *[v + s + b for v in values]))
    methods += [(b, 144) for b in range(count)]
    methods += [(b, 107) for b in range(count)]
    return methods


def lifecycle_seeds():
    t = "block_lifecycle_fuzz"
    write(t, "two_conversions_host_order", life_seed([2, 16], host_order(2, 2)))
    write(t, "same_attitude_chart_twice", life_seed([1, 1], host_order(2, 2, (4, 5, 6, 7, 8, 9, 10)),
                                                    flags=1))
    write(t, "velocity_and_kinematics", life_seed([23, 23, 22, 5], host_order(4, 1)))
    # Saves and restores across blocks of one chart, then a state of another
    # chart given to the first block.
    write(t, "restores_across_blocks",
          life_seed([6, 6, 11], [(0, 111), (1, 111), (2, 111), (0, 117), (1, 117), (2, 117),
                                 (0, 102), (1, 102), (2, 102), (1, 104, 3, 10, 20, 30),
                                 (1, 144), (0, 145, 200), (0, 144), (2, 144), (0, 145, 0),
                                 (2, 104, 2, 5, 6), (0, 104, 1, 9), (0, 144), (1, 107),
                                 (0, 145, 250), (0, 107), (2, 107)]))
    # Orders no host uses: methods after terminate, a terminate of a block
    # never started while another runs, a restart, enable and disable first.
    write(t, "methods_after_terminate",
          life_seed([28, 30], [(0, 139), (0, 104, 0), (0, 111), (0, 117), (1, 107), (0, 140),
                               (0, 104, 2, 8, 9), (0, 107), (0, 104, 0), (0, 144), (0, 145, 0),
                               (0, 102), (1, 111), (1, 117), (0, 117), (0, 102), (1, 118),
                               (1, 119), (1, 106), (1, 108), (1, 134), (1, 99), (0, 104, 1, 7),
                               (1, 104, 1, 5), (0, 107), (1, 107)], flags=1))


if __name__ == "__main__":
    run_seeds()
    command_seeds()
    state_seeds()
    lifecycle_seeds()
