#!/usr/bin/python3
"""Expected evaluation values of the deep-night record of exam_evaluation_test.cpp, computed with numpy.

A reading every 15 or 22 minutes from 08:00 for 25 hours around a circadian swing, the systolic and
diastolic values 40 and 28 lower from 01:00 to 05:00 (below the lower limits), some readings repeated 2 or 1
minutes later (smoothed in the time-ordered lists), failed readings and one excluded by the operator.
Day period 07:00-23:00, special period 10:00-14:00, default cutoffs and limits. Prints "<key> <value>"
lines: n/<area>, mean|sd|hi|lo/<kind>/<area>, cnc/<kind>, <H|LL>_<ai|ain|ti|mi>/<kind>/<area> (loads as the
cells report them: whole numbers, indexes in whole percent), hour/<kind>/<h>, cosinor and morning values,
d<day>/n|mean|sd/... per day.
"""
import math
import numpy as np
f32 = np.float32
START, DS, DE, SS, SE, AGE = 480, 420, 1380, 600, 840, 50
CUTL = {1: 70, 2: 20, 4: 20, 5: 30}; CUTH = {1: 260, 2: 150, 4: 150, 5: 180}
rows = []  # (time, sys, dia, mbp, hr, err, code)
k = 0
t = START
while t < START + 25 * 60:
    c = math.cos(2 * math.pi * (t - 900) / 1440)
    s = 128 + math.floor(18 * c + 0.5) + (37 * k) % 19 - 9
    d = 80 + math.floor(12 * c + 0.5) + (23 * k) % 13 - 6
    if 60 <= (t % 1440) < 300:
        s -= 40; d -= 28  # deep night: below the low limits
    hr = 72 + math.floor(8 * c + 0.5) + (11 * k) % 11 - 5
    m = (s + 2 * d) // 3
    err = 7 if k % 17 == 9 else 0
    rows.append([t, s, d, m, hr, err, 'ME' if k == 30 else ''])
    if k % 11 == 4:  # a repetition 2 minutes later
        rows.append([t + 2, s + 6, d + 1, (s + 6 + 2 * (d + 1)) // 3, hr, 0, ''])
    if k % 23 == 7:  # three readings within 4 minutes
        rows.append([t + 1, s - 4, d, (s - 4 + 2 * d) // 3, hr, 0, ''])
    k += 1
    t += 15 if k % 3 else 22
rows.sort(key=lambda r: r[0])
# the rows must ascend strictly
rr = []
for r in rows:
    if rr and r[0] <= rr[-1][0]: continue
    rr.append(r)
rows = rr

def tip(t, a, b): return (t >= a or t < b) if b < a else a <= t < b
def is_day(t):
    dd = int((t - START) / 1440) + 1
    e = DE + (1440 if (DS > DE or (DS < START and DE < START)) else 0)
    return not tip(t, (dd - 1) * 1440 + e, DS + dd * 1440)
def is_spec(t): return tip(t % 1440, SS, SE)
def areas(t): return [0, 1 if is_day(t) else 2] + ([3] if is_spec(t) else [])
def wrong(s, d, m, hr):
    return (s == 0 or s < CUTL[1] or s > CUTH[1] or m == 0 or d == 0 or d < CUTL[2] or d > CUTH[2] or hr == 0
            or hr < CUTL[5] or hr > CUTH[5] or (s - d) < CUTL[4] or (s - d) > CUTH[4] or m > s or d > s or d > m)
inc = [(i + 1, r) for i, r in enumerate(rows) if r[5] == 0 and r[6] == '' and not wrong(r[1], r[2], r[3], r[4])]
out = []
def o(key, v): out.append('%s %r' % (key, float(v)))
def rhe(x): return int(np.round(x))
N = len(inc)
T = [r[0] for _, r in inc]
V = {1: [r[1] for _, r in inc], 2: [r[2] for _, r in inc], 3: [r[3] for _, r in inc], 4: [r[1] - r[2] for _, r in inc], 5: [r[4] for _, r in inc]}
V[6] = [rhe(float(f32(s * h)) / 100) for s, h in zip(V[1], V[5])]
raw = {v: list(V[v]) for v in V}
def smooth(v):
    v = list(v)
    for i in range(1, len(v)):
        if T[i] - T[i - 1] < 3:
            v[i] = int((v[i - 1] + v[i]) / 2); v[i - 1] = v[i]
        if i >= 2 and T[i] - T[i - 2] < 5:
            v[i] = int((v[i - 2] + v[i - 1] + v[i]) / 3); v[i - 1] = v[i - 2] = v[i]
    return v
for v in V: V[v] = smooth(V[v])
# period statistics (whole exam), on the stored readings
for a in range(4):
    sel = [(row, r) for row, r in inc if a in areas(r[0])]
    o('n/%d' % a, len(sel))
    for v in range(1, 7):
        x = [raw[v][inc.index((row, r))] for row, r in sel]
        if not x: continue
        o('mean/%d/%d' % (v, a), f32(np.mean(x)))
        if len(x) > 1: o('sd/%d/%d' % (v, a), np.std(x, ddof=1))
        o('hi/%d/%d' % (v, a), sel[int(np.argmax(x))][0]); o('lo/%d/%d' % (v, a), sel[int(np.argmin(x))][0])
for v in (1, 2, 4, 5):
    dm = f32(np.mean([raw[v][i] for i in range(N) if is_day(T[i])])); nm = f32(np.mean([raw[v][i] for i in range(N) if not is_day(T[i])]))
    o('cnc/%d' % v, (float(dm) - float(nm)) / float(dm))
# loads
E = max(i for i in range(N) if T[i] <= T[0] + 1440) + 1
LIM = {1: {'H': (140, 125), 'LL': (100, 85)}, 2: {'H': (90, 75), 'LL': (60, 48)}}
for v in (1, 2):
    for side in ('H', 'LL'):
        mins = np.arange(T[0], T[E - 1]); x = np.interp(mins, T[:E], V[v][:E])
        acc = {a: [0, 0, 0.0, 0, 0] for a in range(4)}
        for m, val in zip(mins, x):
            lim = LIM[v][side][0 if is_day(m) else 1]; dd = val - lim if side == 'H' else lim - val
            for a in areas(m):
                acc[a][0] += 1
                if dd > 0: acc[a][1] += 1; acc[a][2] += dd
        for i in range(E):
            lim = LIM[v][side][0 if is_day(T[i]) else 1]; dd = V[v][i] - lim if side == 'H' else lim - V[v][i]
            for a in areas(T[i]):
                acc[a][3] += 1
                if dd > 0: acc[a][4] += 1
        for a in range(4):
            m_, em, ex, n_, na = acc[a]
            if m_: o('%s_ai/%d/%d' % (side, v, a), rhe(ex / 60)); o('%s_ain/%d/%d' % (side, v, a), rhe(ex / m_)); o('%s_ti/%d/%d' % (side, v, a), rhe(100 * float(f32(em / m_))))
            if n_ > 2: o('%s_mi/%d/%d' % (side, v, a), rhe(100 * float(f32(na / n_))))
# hourly
H = {}
for v in range(1, 7):
    sums = np.zeros(25, f32); cnt = np.zeros(25)
    for t_, val in zip(T, V[v]):
        b = ((t_ + 30) // 60) % 24 + 1; sums[b] += f32(val); cnt[b] += 1
    mean = np.array([f32(sums[b] / f32(cnt[b])) if cnt[b] else f32(0) for b in range(25)], f32)
    xs = [(b - 1) * 60 for b in range(1, 25) if mean[b] > 0]; ys = [float(mean[b]) for b in range(1, 25) if mean[b] > 0]
    xs, ys = [xs[-1] - 1440] + xs + [xs[0] + 1440], [ys[-1]] + ys + [ys[0]]
    h = np.zeros(25)
    for hh in range(1, 25):
        near = mean[hh] != 0 or any(mean[i] > 0 for i in range(hh + 1, min(hh + 3, 24) + 1)) or any(mean[i] > 0 for i in range(max(hh - 3, 1), hh))
        h[hh] = float(f32(np.interp(hh * 60, xs, ys))) if near else 0
        o('hour/%d/%d' % (v, hh), h[hh])
    H[v] = h
# cosinor
w = float(f32(0.2617994))
A = np.array([[1, math.cos(w * i), math.sin(w * i), math.cos(2 * w * i), math.sin(2 * w * i)] for i in range(1, 25)])
for v in (1, 2, 3):
    y = H[v][1:25]; c, res, rank, sv = np.linalg.lstsq(A, y, rcond=None)
    rss = float(np.sum((y - A @ c) ** 2)); s = np.diag(np.linalg.inv(A.T @ A)) * rss / (24 - 5)
    o('mesor/%d' % v, rhe(float(f32(c[0]))))
    for (ic, iss, hm, key) in ((1, 2, 1, '24'), (3, 4, 2, '12')):
        a2, a3 = c[ic], c[iss]; q = a2 * a2 + a3 * a3; amp = math.sqrt(q)
        ph = math.atan(a3 / a2) / (w * hm)
        if a2 < 0: ph += (12 / hm) if a3 > 0 else -(12 / hm)
        ph = math.modf((ph + 24) / 24)[0] * 24
        sa = math.sqrt((a2 * a2 * s[ic] + a3 * a3 * s[iss]) / q)
        sp = 999
        if amp > 2 * sa:
            sp = math.sqrt((s[ic] * a3 * a3 + s[iss] * a2 * a2) / q ** 2) / (w * hm)
            if hm == 2: sp = math.modf((sp + 24) / 24)[0] * 24
        if sp < 100:
            o('ampl%s/%d' % (key, v), rhe(float(f32(amp)))); o('ampl%sS/%d' % (key, v), rhe(float(f32(sa))))
            o('acro%s/%d' % (key, v), ph); o('acro%sS/%d' % (key, v), sp)
# morning
def window(v, fr, to):
    hi, lo, hp, lp, ms = -32767, 32767, -1, -1, []
    for i in range(N):
        m = T[i] % 1440
        if not tip(m, fr, to): continue
        if V[v][i] > hi: hi, hp = V[v][i], i
        if V[v][i] < lo: lo, lp = V[v][i], i
        ms.append(m)
    ok = bool(ms) and abs(min(ms) - fr) < 50 and abs(to - max(ms)) < 50
    return ok, hi, lo, hp, lp
for v in (1, 2):
    ok, hi, lo, hp, lp = window(v, 239, 601)
    if not ok: break
    o('kab1/%d' % v, hi - lo)
    if hp != lp: o('kab2/%d' % v, rhe(float(f32((hi - lo) / abs(T[hp] - T[lp]) * 60))))
for v in (1, 2):
    ok, hi, lo, hp, lp = window(v, 359, 721)
    if not ok: break
    o('utrmax/%d' % v, hi)
    nm = f32(np.mean([raw[v][i] for i in range(N) if not is_day(T[i])]))
    o('utrmaxn/%d' % v, rhe(100 * float(f32(hi / float(nm)))))
def has(fr, to): return any(tip(t_ % 1440, fr, to) for t_ in T)
c_ = lambda i: (i % 24) + 1
if has(239, 361) and has(359, 601) and has(599, 841):
    for v in (1, 2):
        h, F = H[v], H[5]
        r = lambda j: (2 * h[c_(j + 2)] + h[c_(j + 1)] - h[c_(j - 1)] - 2 * h[c_(j - 2)]) / 600 * h[j] * F[j]
        st = r(6)
        for j in range(6, 13):
            if rhe(float(f32(st))) < r(j): st = r(j)
        o('maxiuch/%d' % v, rhe(float(f32(st))))
if has(239, 361) and has(359, 601) and has(599, 721):
    for v in (1, 2):
        h = H[v]; q = (h[4] + h[5] + h[6]) / 3; e = (h[10] + h[11] + h[12]) / 3
        if e - q != 0 and q != 0 and e != 0:
            o('kombi1/%d' % v, rhe(float(f32(max(h[kk] - q - (kk - 5) * (e - q) / 6 for kk in range(5, 12))))))
            o('kombi2/%d' % v, rhe(100 * float(f32((max(h[5:12]) - q) / (e - q)))))
        o('skorost/%d' % v, rhe(float(f32(max(h[kk] - h[kk - 1] for kk in range(4, 13))))))
s_, e_ = DS // 60, DE // 60; h = H[1]
night = [h[i] for i in list(range(1, s_)) + list(range(e_ + 1, 25))]
b = min(night); a = (h[s_] + h[s_ + 1]) * 0.5
if a > 0 and b > 0 and rhe(a - b) > 0: o('kario/1', rhe(a - b))
# per day
last = T[-1]; span = last - START; nd = span // 1440
if span <= 0 or span - nd * 1440 > 0: nd += 1
days = [(START + (dd - 1) * 1440, last if dd == nd else START + (dd - 1) * 1440 + 1439) for dd in range(1, nd + 1)]
def day_of(t_):
    for i, (a_, b_) in enumerate(days):
        if a_ <= t_ <= b_: return i + 1
    return 0
out2 = out
for dd in range(1, nd + 1):
    for a in range(4):
        sel = [i for i in range(N) if a in areas(T[i]) and day_of(T[i]) == dd]
        out2.append('d%d/n/%d %r' % (dd, a, float(len(sel))))
        for v in (1, 2, 5):
            x = [raw[v][i] for i in sel]
            if x: out2.append('d%d/mean/%d/%d %r' % (dd, v, a, float(f32(np.mean(x)))))
            if len(x) > 1: out2.append('d%d/sd/%d/%d %r' % (dd, v, a, float(np.std(x, ddof=1))))
print('\n'.join(out))
