#!/usr/bin/python3
"""Expected evaluation values of the real recordings in the reference readings file, computed with numpy.

Each (ID, VISIT) is one recording: minutes after midnight of its first day, start time its first reading,
day period 07:00-23:00, no special period, default cutoffs. Prints one line per value:
  <ID> <VISIT> <key> <value>
with the keys count/<area>, mean/<kind>/<area>, sd/<kind>/<area>, cnc/<kind>, ti/<kind>/<area>,
ai/<kind>/<area>, aasi, hour/<kind>/<h>. Areas: 0 all, 1 day, 2 night; kinds: 1 SYS, 2 DIA, 5 HR.
Usage: hypnos.py <csv file>
"""
import csv
import datetime
import sys
from collections import defaultdict

import numpy as np

DAY_FROM, DAY_TO = 420, 1380
CUT = {1: (70, 260), 2: (20, 150), 4: (20, 150), 5: (30, 180)}
LIMITS = {1: {1: (140, 100), 2: (125, 85)}, 2: {1: (90, 60), 2: (75, 48)}}


def in_period(t, a, b):
    return (t >= a or t < b) if b < a else a <= t < b


def is_day(t, start):
    d = int((t - start) / 1440) + 1
    e = DAY_TO
    if DAY_FROM > DAY_TO or (DAY_FROM < start and DAY_TO < start):
        e += 1440
    return not in_period(t, (d - 1) * 1440 + e, DAY_FROM + d * 1440)


def wrong(r):
    s, d, m, h = r[1], r[2], r[3], r[5]
    bad = False
    for k, v in ((1, s), (2, d), (5, h), (4, s - d)):
        bad |= v < CUT[k][0] or v > CUT[k][1]
    return bad or 0 in (s, d, m, h) or m > s or d > s or d > m


def smooth(t, v):
    v = list(v)
    for k in range(1, len(v)):
        if t[k] - t[k - 1] < 3:
            v[k] = int((v[k - 1] + v[k]) / 2)
            v[k - 1] = v[k]
        if k >= 2 and t[k] - t[k - 2] < 5:
            v[k] = int((v[k - 2] + v[k - 1] + v[k]) / 3)
            v[k - 1] = v[k - 2] = v[k]
    return v


def main(path):
    groups = defaultdict(list)
    for row in csv.DictReader(open(path)):
        groups[(row['ID'], row['VISIT'])].append(row)
    w = float(np.float32(0.2617994))
    for (ident, visit), rows in sorted(groups.items()):
        first = datetime.datetime.strptime(rows[0]['DATE.TIME'], '%Y-%m-%d %H:%M:%S')
        base = first.replace(hour=0, minute=0)
        recs = []
        for row in rows:
            t = datetime.datetime.strptime(row['DATE.TIME'], '%Y-%m-%d %H:%M:%S')
            m = int((t - base).total_seconds() // 60)
            s, mb, d, h = int(row['SYST']), int(row['MAP']), int(row['DIAST']), int(row['HR'])
            recs.append({0: m, 1: s, 2: d, 3: mb, 5: h})
        start = recs[0][0]
        inc = [r for r in recs if not wrong(r)]

        def out(key, value):
            print(ident, visit, key, repr(float(value)))

        area_of = lambda t: (0, 1 if is_day(t, start) else 2)
        for area in (0, 1, 2):
            sel = [r for r in inc if area in area_of(r[0])]
            out('count/%d' % area, len(sel))
            for kind in (1, 2, 5):
                v = np.array([r[kind] for r in sel], float)
                if len(v):
                    out('mean/%d/%d' % (kind, area), v.mean())
                if len(v) > 1:
                    out('sd/%d/%d' % (kind, area), v.std(ddof=1))
        for kind in (1, 2):
            dm = np.float32(np.mean([r[kind] for r in inc if is_day(r[0], start)]))
            nm = np.float32(np.mean([r[kind] for r in inc if not is_day(r[0], start)]))
            out('cnc/%d' % kind, (float(dm) - float(nm)) / float(dm))

        T = [r[0] for r in inc]
        E = max(i for i in range(len(inc)) if T[i] <= T[0] + 1440) + 1
        for kind in (1, 2):
            vals = smooth(T, [r[kind] for r in inc])
            minutes = np.arange(T[0], T[E - 1])
            x = np.interp(minutes, T[:E], vals[:E])
            for area in (0, 1, 2):
                mm = ex = em = 0
                for m, v in zip(minutes, x):
                    if area not in area_of(m):
                        continue
                    lim = LIMITS[kind][1 if is_day(m, start) else 2][0]
                    mm += 1
                    if v - lim > 0:
                        ex += v - lim
                        em += 1
                if mm:
                    out('ti/%d/%d' % (kind, area), em / mm)
                    out('ai/%d/%d' % (kind, area), ex / 60)

        slope = np.polyfit([r[1] for r in inc], [r[2] for r in inc], 1)[0]
        out('aasi', 1 - slope)

        for kind in (1, 2):
            vals = smooth(T, [r[kind] for r in inc])
            sums = np.zeros(25, np.float32)
            cnt = np.zeros(25)
            for t, v in zip(T, vals):
                b = ((t + 30) // 60) % 24 + 1
                sums[b] += v
                cnt[b] += 1
            means = np.where(cnt > 0, sums / np.maximum(cnt, 1), 0).astype(np.float32)
            xs = [(b - 1) * 60 for b in range(1, 25) if means[b] > 0]
            ys = [float(means[b]) for b in range(1, 25) if means[b] > 0]
            xs, ys = [xs[-1] - 1440] + xs + [xs[0] + 1440], [ys[-1]] + ys + [ys[0]]
            for h in range(1, 25):
                near = means[h] != 0 or any(means[i] > 0 for i in range(h + 1, min(h + 3, 24) + 1)) or any(
                    means[i] > 0 for i in range(max(h - 3, 1), h))
                out('hour/%d/%d' % (kind, h), np.interp(h * 60, xs, ys) if near else 0)


main(sys.argv[1])
