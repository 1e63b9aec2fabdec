#!/usr/bin/python3
"""Expected values of the artefact record of grades_test.cpp, computed with numpy.

The record: start 08:00, day period 07:00-23:00; a reading every 30 minutes from minute 480 (48 readings,
k = 0..47) with
  sys = 112 + (37 k mod 29), dia = 66 + (13 (sys - 112)) div 20 + (11 k mod 5) - 2, hr = 58 + (7 k mod 31),
  mbp = (sys + 2 dia) div 3, augmentation index 40 - hr div 2 + (k mod 3), reflected-wave transit time
  150 + (5 k mod 17),
and one more reading at minute 790 that the evaluation leaves out (SYS 265 above the cutoff, or SYS 180
excluded by the operator or as a stress-test reading), DIA 80, HR 70.
AASI is 1 - the slope of DIA on SYS. Prints AASI over the 48 included readings, then over all 49 readings
(what an evaluation that took the left-out reading would show).
Run: /usr/bin/python3 artefact_record.py
"""
import numpy as np


def readings():
    rows = []
    for k in range(48):
        sys = 112 + (37 * k) % 29
        dia = 66 + (13 * (sys - 112)) // 20 + (11 * k) % 5 - 2
        rows.append((sys, dia))
    return rows


def aasi(rows):
    x = np.array([r[0] for r in rows], float)
    y = np.array([r[1] for r in rows], float)
    return 1 - np.polyfit(x, y, 1)[0]


def main():
    rows = readings()
    print('included', repr(float(aasi(rows))))
    for sys in (265, 180):
        print('with SYS', sys, repr(float(aasi(rows + [(sys, 80)]))))


main()
