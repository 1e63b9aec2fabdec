#!/usr/bin/python3
"""Expected values of the pulse-wave record of exam_evaluation_test.cpp, computed with numpy.

A reading every 30 minutes from 08:00 for 24 hours around a circadian swing, each with a reflected-wave
transit time (RWTT) that falls with the systolic pressure and the heart rate; aorta length 50, so the
pulse-wave velocity is 50 x 2.58 x 10 / RWTT. Day period 07:00-23:00, special period 10:00-14:00.
Prints "<key>/<area> <value>": m100 and v100 (the values normalised to SYS 100 and HR 60, their mean and
deviation) of rwtt and pwv, and the velocity's loads above its limit of 10 m/s as the cells report them:
pai and pain whole numbers, pti, ptin and pmi in whole percent.
"""
import math
import numpy as np
f32 = np.float32
START, DS, DE, SS, SE = 480, 420, 1380, 600, 840
rows = []
for k in range(49):
    t = 480 + 30 * k
    c = math.cos(2 * math.pi * (t - 900) / 1440)
    s = 125 + math.floor(15 * c + 0.5) + (37 * k) % 11 - 5
    d = 80 + math.floor(9 * c + 0.5) + (23 * k) % 7 - 3
    hr = 70 + math.floor(10 * c + 0.5) + (13 * k) % 9 - 4
    rw = 135 - (s - 100) // 2 - (hr - 60) // 3 + (29 * k) % 13 - 6
    rows.append((t, s, d, hr, rw))
def tip(t, a, b): return (t >= a or t < b) if b < a else a <= t < b
def is_day(t):
    dd = int((t - START) / 1440) + 1
    return not tip(t, (dd - 1) * 1440 + DE, DS + dd * 1440)
def areas(t): return [0, 1 if is_day(t) else 2] + ([3] if tip(t % 1440, SS, SE) else [])
pwv = lambda rw: float(f32(50 * 2.58 * 10 / rw))
def corr(xs, ys):
    n = len(xs); mx, my = np.mean(xs), np.mean(ys)
    sx, sy = np.std(xs, ddof=1), np.std(ys, ddof=1)
    r = np.corrcoef(xs, ys)[0, 1]
    return r * sy / sx
for a in range(4):
    sel = [r for r in rows if a in areas(r[0])]
    if len(sel) < 2: continue
    for name, val in (('rwtt', lambda r: float(r[4])), ('pwv', lambda r: pwv(r[4]))):
        x = [val(r) for r in sel]
        a1 = corr([r[1] for r in sel], x); a2 = corr([r[3] for r in sel], x)
        z = [float(f32(xi - (r[1] - 100) * a1 - (r[3] - 60) * a2)) for xi, r in zip(x, sel)]
        m = sum(z) / len(z); s = f32(0)
        for zi in z: s = f32(float(s) + (m - zi) ** 2)
        print('m100/%s/%d %r' % (name, a, float(f32(m))))
        print('v100/%s/%d %r' % (name, a, math.sqrt(float(s) / (len(z) - 1))))
T = [r[0] for r in rows]
E = max(i for i in range(len(rows)) if T[i] <= T[0] + 1440) + 1
P = [pwv(r[4]) for r in rows[:E]]
mins = np.arange(T[0], T[E - 1] + 1); x = np.interp(mins, T[:E], P)
acc = {a: [0, 0, 0.0, 0, 0] for a in range(4)}
for m, v in zip(mins, x):
    for a in areas(m):
        acc[a][0] += 1
        if v - 10 > 0: acc[a][1] += 1; acc[a][2] += v - 10
for i in range(E):
    for a in areas(T[i]):
        acc[a][3] += 1
        if P[i] - 10 > 0: acc[a][4] += 1
for a in range(4):
    m_, em, ex, n_, na = acc[a]
    if m_:
        print('pai/%d %r' % (a, float(np.round(ex / 60)))); print('pain/%d %r' % (a, float(np.round(ex / m_))))
        print('pti/%d %r' % (a, float(np.round(100 * float(f32(em / m_)))))); print('ptin/%d %r' % (a, float(np.round(100 * float(f32(1 - em / m_))))))
    if n_ > 2: print('pmi/%d %r' % (a, float(np.round(100 * float(f32(na / n_))))))
