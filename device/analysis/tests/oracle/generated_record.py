#!/usr/bin/python3
"""Expected values of the generated record of exam_evaluation_test.cpp, computed with numpy.

The record: start 08:00, day period 07:00-23:00, special period 10:00-14:00, patient age 50; a reading
every 20 minutes from minute 480 to minute 2040 (79 readings, row k + 1 for k = 0..78) with
  sys = 125 + floor(12 cos(2 pi (t - 900) / 1440) + 0.5) + (37 k mod 13) - 6
  dia = 80 + floor(8 cos(2 pi (t - 900) / 1440) + 0.5) + (17 k mod 9) - 4
  mbp = (sys + 2 dia) div 3, hr = 70 + (11 k mod 15) - 7,
a monitor error (code 7, no values) when k mod 13 = 5, and row 21 (k = 20) excluded by the operator.
Run: /usr/bin/python3 generated_record.py
"""
import math
import numpy as np

START, DAY_FROM, DAY_TO, SPEC_FROM, SPEC_TO, AGE = 480, 420, 1380, 600, 840, 50


def record():
    rows = []
    for k in range(79):
        t = 480 + 20 * k
        c = math.cos(2 * math.pi * (t - 900) / 1440)
        sys = 125 + math.floor(12 * c + 0.5) + (37 * k) % 13 - 6
        dia = 80 + math.floor(8 * c + 0.5) + (17 * k) % 9 - 4
        err = 7 if k % 13 == 5 else 0
        if err:
            rows.append(dict(row=k + 1, t=t, sys=0, dia=0, mbp=0, hr=0, err=err, me=False))
        else:
            rows.append(dict(row=k + 1, t=t, sys=sys, dia=dia, mbp=(sys + 2 * dia) // 3,
                             hr=70 + (11 * k) % 15 - 7, err=0, me=k == 20))
    return rows


def in_period(t, a, b):
    return (t >= a or t < b) if b < a else a <= t < b


def is_day(t):
    d = int((t - START) / 1440) + 1
    e = DAY_TO
    if DAY_FROM > DAY_TO or (DAY_FROM < START and DAY_TO < START):
        e += 1440
    end_abs = (d - 1) * 1440 + e
    start_abs = DAY_FROM + d * 1440
    return not in_period(t, end_abs, start_abs)


def areas(t):
    a = {0, 1 if is_day(t) else 2}
    if in_period(t % 1440, SPEC_FROM, SPEC_TO):
        a.add(3)
    return a


def f32(x):
    return float(np.float32(x))


def main():
    rows = record()
    inc = [r for r in rows if r['err'] == 0 and not r['me']]
    T = np.array([r['t'] for r in inc])
    print('// included', len(inc))
    first, last = START, inc[-1]['t']
    span = last - first
    n = span // 1440
    if span <= 0 or span - n * 1440 > 0:
        n += 1
    days = [(first + d * 1440, last if d == n - 1 else first + d * 1440 + 1439) for d in range(n)]
    print('// days', days)

    def stats(kind, area, day):
        sel = [r for r in inc if area in areas(r['t']) and (day is None or days[day][0] <= r['t'] <= days[day][1])]
        v = np.array([r[kind] for r in sel], dtype=np.float64)
        if len(v) == 0:
            return None
        hi = sel[int(np.argmax(v))]['row']
        lo = sel[int(np.argmin(v))]['row']
        sd = v.std(ddof=1) if len(v) > 1 else float('nan')
        return len(v), v.mean(), sd, hi, lo

    print('// {kind, area, day, count, mean, sd, highest row, lowest row}')
    for day in [None, 0, 1]:
        for kind in ['sys', 'dia', 'hr', 'pp']:
            for area in range(4):
                if kind == 'pp':
                    for r in inc:
                        r['pp'] = r['sys'] - r['dia']
                s = stats(kind, area, day)
                if s:
                    print('{%s, %d, %d, %d, %r, %r, %d, %d},' % (kind, area, 0 if day is None else day + 1, *s))
    # night fall
    for day in [None, 0, 1]:
        for kind in ['sys', 'dia']:
            sd = stats(kind, 1, day)
            sn = stats(kind, 2, day)
            if sd and sn:
                d, nn = f32(sd[1]), f32(sn[1])
                print('// CNC', kind, day, repr((d - nn) / d))

    # loads over the first 24 hours
    t1 = T[0]
    E = max(i for i in range(len(inc)) if inc[i]['t'] <= t1 + 1440) + 1
    print('// E', E)
    lim = {'sys': {1: (140, 100), 2: (125, 85)}, 'dia': {1: (90, 60), 2: (75, 48)}}
    for kind in ['sys', 'dia']:
        tv = np.array([inc[i]['t'] for i in range(E)], dtype=float)
        vv = np.array([inc[i][kind] for i in range(E)], dtype=float)
        minutes = np.arange(int(tv[0]), int(tv[-1]))
        vals = np.interp(minutes, tv, vv)
        for side in [0, 1]:
            for area in range(4):
                mm, ex, em = 0, 0.0, 0
                for m, x in zip(minutes, vals):
                    a = areas(m)
                    if area not in a:
                        continue
                    p = 1 if 1 in a else 2
                    d = x - lim[kind][p][0] if side == 0 else lim[kind][p][1] - x
                    mm += 1
                    if d > 0:
                        ex += d
                        em += 1
                rd, ra = 0, 0
                for i in range(E):
                    a = areas(inc[i]['t'])
                    if area not in a:
                        continue
                    p = 1 if 1 in a else 2
                    x = inc[i][kind]
                    d = x - lim[kind][p][0] if side == 0 else lim[kind][p][1] - x
                    rd += 1
                    ra += d > 0
                if mm:
                    print('{%s, %d, %d, %r, %r, %r, %r},' % (kind, side, area, ex / 60, ex / mm, em / mm,
                                                               ra / rd if rd > 2 else -1.0))

    # hourly table and cosinor
    def hourly(kind):
        sums = np.zeros(25, dtype=np.float32)
        cnt = np.zeros(25)
        for r in inc:
            b = ((r['t'] + 30) // 60) % 24 + 1
            sums[b] += np.float32(r[kind])
            cnt[b] += 1
        means = np.where(cnt > 0, sums / np.maximum(cnt, 1), 0).astype(np.float32)
        xs = [(b - 1) * 60 for b in range(1, 25) if means[b] > 0]
        ys = [float(means[b]) for b in range(1, 25) if means[b] > 0]
        xs = [xs[-1] - 1440] + xs + [xs[0] + 1440]
        ys = [ys[-1]] + ys + [ys[0]]
        out = np.zeros(25, dtype=np.float32)
        for h in range(1, 25):
            near = means[h] != 0 or any(means[i] > 0 for i in range(h + 1, min(h + 3, 24) + 1)) or any(
                means[i] > 0 for i in range(max(h - 3, 1), h))
            if near:
                out[h] = np.float32(np.interp(h * 60, xs, ys))
        return out

    w = float(np.float32(0.2617994))
    i = np.arange(1, 25)
    A = np.column_stack([np.ones(24), np.cos(w * i), np.sin(w * i), np.cos(2 * w * i), np.sin(2 * w * i)])
    for kind in ['sys', 'dia', 'hr']:
        h = hourly(kind)
        print('// hourly', kind, ', '.join('%r' % float(x) for x in h[1:]))
        if kind == 'hr':
            continue
        c = np.linalg.lstsq(A, h[1:].astype(float), rcond=None)[0]
        amp = math.hypot(c[1], c[2])
        phi = (math.atan2(c[2], c[1]) / w) % 24
        amp12 = math.hypot(c[3], c[4])
        phi12 = (math.atan2(c[4], c[3]) / (2 * w)) % 24
        print('// cosinor', kind, repr(c[0]), repr(amp), repr(phi), repr(amp12), repr(phi12))

    # AASI over the included readings, as the means (the one excluded by the operator takes no part)
    x = np.array([r['sys'] for r in inc], float)
    y = np.array([r['dia'] for r in inc], float)
    print('// AASI', repr(1 - np.polyfit(x, y, 1)[0]), 'pairs', len(inc))


main()
