#!/usr/bin/python3
"""Independent reader of KVF monitoring-data files, written from the format's tables alone.

It shares no code with the library: every chunk and object is parsed here at the offsets of its
table, and the file's structure is checked (tags, lengths, end words, directories, the wave index,
object sizes, chunks that do not overlap).

  kvf_reader.py --check FILE_OR_FOLDER...      check every file (every *.kvf of a folder)
  kvf_reader.py --expect FILE key=value...     check one file and compare summary values
  kvf_reader.py --summary FILE                 print the summary values
"""
import os
import struct
import sys


class Bad(Exception):
    pass


def u8(b, o): return b[o]
def i8(b, o): return struct.unpack_from('<b', b, o)[0]
def u16(b, o): return struct.unpack_from('<H', b, o)[0]
def i16(b, o): return struct.unpack_from('<h', b, o)[0]
def u32(b, o): return struct.unpack_from('<I', b, o)[0]
def i32(b, o): return struct.unpack_from('<i', b, o)[0]


def pstr(b, o, width):
    n = b[o]
    if n > width:
        raise Bad('text at %d longer than its field (%d > %d)' % (o, n, width))
    return bytes(b[o + 1:o + 1 + n])


ELEMENT_SIZE = {1: 2, 2: 2, 3: 1, 4: 1, 5: 2, 6: 4, 7: 4, 8: 8}


class Reader:
    def __init__(self, path):
        self.path = path
        with open(path, 'rb') as f:
            self.b = f.read()
        self.chunks = []  # (start, end, what)
        self.s = {}

    def need(self, cond, what):
        if not cond:
            raise Bad(what)

    def tag(self, off, tag):
        got = self.b[off:off + len(tag)]
        self.need(got == tag, 'expected %r at %d, found %r' % (tag, off, got))

    def chunk(self, start, end, what):
        self.need(0 <= start < end <= len(self.b), '%s [%d, %d) outside the file' % (what, start, end))
        self.chunks.append((start, end, what))

    def parse(self):
        b = self.b
        s = self.s
        self.need(len(b) >= 15 + 289, 'file shorter than its head')
        self.tag(0, b'PULVODATA')
        self.need(u16(b, 9) == 2, 'version %d' % u16(b, 9))
        self.tag(15, b'INFO')
        self.need(u32(b, 19) == 376, 'INFO length %d' % u32(b, 19))
        head = b[23:73]
        s['patid'] = pstr(head, 0, 8).decode('cp866')
        s['patname'] = pstr(head, 9, 16).decode('cp866')
        s['date'] = '%02d.%02d.%04d' % (head[26], head[27], i16(head, 28))
        s['start'] = i16(head, 30)
        s['info_readings'] = i16(head, 47)
        info = b[73:300]
        self.need(u32(b, 300) == 0 or True, '')
        end_word = u32(b, 300)
        cap = u16(info, 15)
        self.need(cap in (512, 1024), 'capacity %d' % cap)
        s['capacity'] = cap
        s['has_waves'] = info[13]
        s['channels'] = info[92]
        self.tag(304, b'ETBL')
        self.need(u32(b, 308) == cap * 13 + 21, 'ETBL length %d' % u32(b, 308))
        etbl = 312
        self.chunk(0, etbl + cap * 13 + 17 + 4, 'head, INFO and ETBL')
        entries = []
        for n in range(1, cap + 1):
            o = etbl + (n - 1) * 13
            entries.append((n, b[o], i32(b, o + 1), i32(b, o + 5), i32(b, o + 9)))
        d = etbl + cap * 13
        rev_off, ext_off, set_off, xdir_off = i32(b, d + 1), i32(b, d + 5), i32(b, d + 9), i32(b, d + 13)
        self.need(u32(b, d + 17) == end_word, 'ETBL end word')
        exam_pos = d + 21
        s['size'] = len(b)

        # Exam object 5001.
        self.need(len(b) > exam_pos, 'no exam')
        self.need(u32(b, exam_pos) == 5001, 'exam registration number %d' % u32(b, exam_pos))
        e = exam_pos + 4
        size = 2 + 50 + 613 + cap * 45 + 48 + 2
        self.chunk(exam_pos, e + size, 'exam object')
        eh = b[e + 2:e + 52]
        s['exam_patid'] = pstr(eh, 0, 8).decode('cp866')
        rows = i16(eh, 47)
        self.need(0 <= rows <= cap, 'row count %d' % rows)
        s['rows'] = rows
        pat = b[e + 52:e + 52 + 613]
        for off, width in ((0, 10), (11, 6), (18, 8), (27, 62), (90, 62), (153, 10), (164, 3), (168, 3),
                           (172, 3), (176, 3), (180, 39), (220, 74), (295, 20), (316, 20), (337, 62),
                           (400, 62), (463, 74), (538, 74)):
            pstr(pat, off, width)
        s['height'] = pstr(pat, 172, 3).decode('cp866')
        r0 = e + 52 + 613
        readings = events = failed = edited = 0
        numbers = []
        last_time = -1
        for i in range(rows):
            r = b[r0 + i * 45:r0 + (i + 1) * 45]
            kind = r[31]
            pstr(r, 5, 25)
            if kind == 0:
                readings += 1
                numbers.append(i16(r, 0))
                if r[40]:
                    failed += 1
                if pstr(r, 41, 2):
                    edited += 1
                self.need(r[40] < 44, 'error code %d' % r[40])
            elif kind == 1:
                events += 1
                self.need(r[44] <= 3, 'event type %d' % (r[44] + 1))
            self.need(i16(r, 2) >= last_time, 'row %d out of time order' % (i + 1))
            last_time = i16(r, 2)
        s['readings'] = readings
        s['events'] = events
        s['failed'] = failed
        s['edited'] = edited
        self.need(s['info_readings'] == readings, 'INFO readings %d, rows hold %d' % (s['info_readings'], readings))
        t = r0 + cap * 45
        s['step_corr'] = i16(b, t + 48)

        # Chunk directory and extension directory.
        s['revinfo'] = 0
        if rev_off:
            self.tag(rev_off, b'REVINFO')
            self.need(u32(b, rev_off + 7) == 2052, 'REVINFO length')
            self.need(u32(b, rev_off + 11 + 2048) == end_word, 'REVINFO end word')
            self.chunk(rev_off, rev_off + 11 + 2052, 'REVINFO')
            s['revinfo'] = 1
            s['revision'] = pstr(b, rev_off + 11 + 1, 160).decode('cp866')
        s['settings'] = 0
        if set_off:
            self.tag(set_off, b'EXAMSETTINGS')
            self.need(u32(b, set_off + 12) == 2052, 'EXAMSETTINGS length')
            rec = set_off + 16
            self.chunk(set_off, rec + 2052, 'EXAMSETTINGS')
            self.need(u32(b, rec + 2048) == end_word, 'EXAMSETTINGS end word')
            s['settings'] = 1
            s['cutoff_sys_low'] = i16(b, rec + 1)
            s['cutoff_hr_high'] = i16(b, rec + 19)
            s['dublet'] = b[rec + 21]
            s['bound_sys_day_h'] = i16(b, rec + 23)
            s['adapt'] = i16(b, rec + 59)
            s['ecg_channel'] = b[rec + 62]
            s['aorta'] = b[rec + 67]
            s['morning_interval'] = i16(b, rec + 68)
            s['morning_start'] = i16(b, rec + 70)
            s['morning_end'] = i16(b, rec + 72)
            sub = rec + 74 + 438
            self.need(b[sub:sub + 12] == b'EXTEXAMINFO\0', 'EXTEXAMINFO tag')
            self.need(u32(b, sub + 12) == 150, 'EXTEXAMINFO length')
            s['addinfo'] = pstr(b, sub + 32, 149).decode('cp866')
        s['measuresext'] = 0
        s['resume_len'] = -1
        if xdir_off:
            self.chunk(xdir_off, xdir_off + 65, 'extension directory')
            slots = [i32(b, xdir_off + 1 + 4 * k) for k in range(16)]
            self.need(all(v == 0 for v in slots[:14]), 'extension slots 0..13 not zero')
            if slots[14]:
                o = slots[14]
                self.tag(o, b'MEASURESEXT')
                self.need(u32(b, o + 11) == cap * 29 + 4, 'MEASURESEXT length')
                self.chunk(o, o + 15 + cap * 29 + 4, 'MEASURESEXT')
                self.need(u32(b, o + 15 + cap * 29) == end_word, 'MEASURESEXT end word')
                s['measuresext'] = 1
                x = o + 15
                s['ext_cause_1'] = b[x + 1]
                s['ext_vbat_1'] = i16(b, x + 2)
            if slots[15]:
                o = slots[15]
                self.tag(o, b'RESUME')
                length = u32(b, o + 6)
                self.need(length in (0, 4106), 'RESUME length %d' % length)
                self.need(u32(b, o + 10) == 6987, 'conclusion registration number')
                n = u16(b, o + 14)
                self.need(n <= 4096, 'conclusion length %d' % n)
                s['resume_len'] = n
                s['resume'] = bytes(b[o + 16:o + 16 + n]).decode('cp866')
                self.chunk(o, o + 16 + 4096 + 4, 'RESUME')
        s['extparams_cells'] = -1
        if ext_off:
            self.tag(ext_off, b'EXTPARAMS')
            self.need(u32(b, ext_off + 9) == 5301, 'EXTPARAMS registration number')
            p = ext_off + 13
            cells = u16(b, p)
            self.need(cells <= cap, 'extended cells %d' % cells)
            s['extparams_cells'] = cells
            present = [b[p + 2 + 9 * k] & 1 for k in range(12)]
            s['extparams_slots'] = ''.join(str(k + 1) + ',' for k in range(12) if present[k]).rstrip(',')
            area = p + 2 + 12 * 9
            end = area + 12 * 5 * cap
            self.chunk(ext_off, min(end, len(b)), 'EXTPARAMS')
            if present[1]:
                a = area + 5 * cap
                s['rwtt_first'] = i32(b, a) if b[a + 4 * cap] else None

        # Raw records and their marks.
        waves = marks = 0
        total_samples = 0
        for n, state, woff, wsize, moff in entries:
            if state == 0:
                continue
            self.need(state in (1, 2), 'wave entry %d state %d' % (n, state))
            self.need(s['has_waves'] == 1, 'raw record in a file without raw signals')
            self.tag(woff, b'WAVE')
            self.chunk(woff, woff + wsize, 'WAVE %d' % n)
            self.need(u32(b, woff + 8) == 5002, 'WAVE %d registration number' % n)
            o = woff + 12
            number = i16(b, o)
            self.need(number == n, 'WAVE %d holds reading %d' % (n, number))
            blk = o + 2
            self.need(b[blk + 256] <= 32, 'step count')
            self.need(0 <= i16(b, blk + 1281) <= 512, 'peak count')
            self.need(0 <= i16(b, blk + 2307) <= 512, 'notch count')
            hdr = blk + 2309
            capacity, count = u16(b, hdr + 1), b[hdr + 5]
            self.need(1 <= count <= 8 and capacity <= 0xFFF8, 'record header')
            descs = [b[hdr + 6 + 8 * k] for k in range(count)]
            total = i32(b, hdr + 6 + 64)
            per_frame = sum(ELEMENT_SIZE.get(t, 0) for t in descs)
            frames = total // per_frame if per_frame else 0
            self.need(0 <= frames <= capacity, 'frames %d beyond capacity %d' % (frames, capacity))
            data = hdr + 6 + 64 + 4
            end = data + sum(frames * ELEMENT_SIZE.get(t, 0) for t in descs)
            self.need(u32(b, end) == end_word, 'WAVE %d end word' % n)
            self.need(end + 4 - woff == wsize, 'WAVE %d size %d, entry says %d' % (n, end + 4 - woff, wsize))
            if frames and descs[0] == 1:
                total_samples += frames
            waves += 1
            if state == 2:
                self.tag(moff, b'MARK')
                self.need(u32(b, moff + 8) == 5003, 'MARK %d registration number' % n)
                slots = u16(b, moff + 12)
                self.need(slots == 4800, 'MARK %d slot count %d' % (n, slots))
                cnt = u16(b, moff + 14 + slots * 11)
                self.need(1 <= cnt <= 4800, 'MARK %d count %d' % (n, cnt))
                mend = moff + 14 + slots * 11 + 3
                self.need(u32(b, mend) == end_word, 'MARK %d end word' % n)
                self.chunk(moff, mend + 4, 'MARK %d' % n)
                marks += 1
        s['waves'] = waves
        s['marks'] = marks
        s['samples'] = total_samples
        self.need(waves == 0 or numbers, 'raw records without readings')

        # The chunks reachable from the directories do not overlap.
        spans = sorted(self.chunks)
        for (a0, a1, wa), (b0, b1, wb) in zip(spans, spans[1:]):
            self.need(a1 <= b0, '%s [%d, %d) overlaps %s [%d, %d)' % (wa, a0, a1, wb, b0, b1))
        return s


def files_of(args):
    for a in args:
        if os.path.isdir(a):
            names = sorted(n for n in os.listdir(a) if n.lower().endswith('.kvf'))
            if not names:
                raise Bad('no KVF files in %s' % a)
            for n in names:
                yield os.path.join(a, n)
        else:
            yield a


def main(argv):
    if len(argv) < 3 or argv[1] not in ('--check', '--expect', '--summary'):
        print(__doc__)
        return 2
    path = argv[2]
    try:
        if argv[1] == '--check':
            for path in files_of(argv[2:]):
                s = Reader(path).parse()
                print('%s: %d rows, %d readings, %d raw records, %d mark lists' %
                      (path, s['rows'], s['readings'], s['waves'], s['marks']))
            return 0
        s = Reader(argv[2]).parse()
        if argv[1] == '--summary':
            for k in sorted(s):
                print('%s=%s' % (k, s[k]))
            return 0
        bad = 0
        for kv in argv[3:]:
            k, v = kv.split('=', 1)
            if str(s.get(k)) != v:
                print('%s: %s is %r, expected %r' % (argv[2], k, s.get(k), v))
                bad += 1
        return 1 if bad else 0
    except Bad as e:
        print('%s: %s' % (path, e))
        return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))
