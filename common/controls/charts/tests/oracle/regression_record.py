#!/usr/bin/python3
"""Expected figures of the correlation charts of regression.kvf (chart_fixtures.cpp), computed with numpy.

The record: twelve readings from 08:00, every 30 minutes, all in the day period:
  SYS 118 124 131 127 140 152 136 129 145 121 133 149
  DIA  74  79  83  80  88  95  85  81  91  76  84  93   (MBP = DIA + (SYS - DIA) div 3)
  HR   62  66  71  64  75  82  70  68  79  63  72  80
Prints, for SYS on X with DIA and with HR on Y: R, the slope and intercept of Y on X and of X on Y, the
means and the sample deviations (n - 1).
Run: /usr/bin/python3 regression_record.py
"""
import numpy as np

SYS = np.array([118, 124, 131, 127, 140, 152, 136, 129, 145, 121, 133, 149], dtype=float)
DIA = np.array([74, 79, 83, 80, 88, 95, 85, 81, 91, 76, 84, 93], dtype=float)
HR = np.array([62, 66, 71, 64, 75, 82, 70, 68, 79, 63, 72, 80], dtype=float)


def figures(x, y):
    r = np.corrcoef(x, y)[0, 1]
    a1, b1 = np.polyfit(x, y, 1)
    a2, b2 = np.polyfit(y, x, 1)
    return r, a1, b1, a2, b2, x.mean(), y.mean(), x.std(ddof=1), y.std(ddof=1)


for name, y in (("DIA", DIA), ("HR", HR)):
    print(name, " ".join("%.6f" % v for v in figures(SYS, y)))
