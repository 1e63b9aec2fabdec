// An HL7 peer for the tests, on the simple-hl7 package's MLLP server: it listens on a free loopback port
// and prints "port N"; for every message it parses it prints one JSON line with what it read, and
// answers with the package's own acknowledgement: AA, or AR with the reason in MSA-3 when started as
// "reject REASON". The answer's text is read in the encoding named by the third argument (utf-8 by
// default).
'use strict';
const hl7 = require('simple-hl7');

const mode = process.argv[2] || 'accept';
const reason = process.argv[3] || '';
const encoding = process.argv[4] || 'utf-8';

const app = hl7.tcp();
app.use((req, res, next) => {
  const msg = req.msg;
  const seg = (name) => msg.getSegment(name);
  const field = (name, n) => (seg(name) ? seg(name).getField(n) : null);
  const component = (name, n, c) => (seg(name) ? seg(name).getComponent(n, c) : null);
  const seen = {
    type: req.type,
    event: req.event,
    controlId: msg.header.getField(8),
    processingId: msg.header.getField(9),
    version: msg.header.getField(10),
    charset: msg.header.getField(16),
    segments: msg.segments.map((s) => s.name),
    patientId: field('PID', 3),
    family: component('PID', 5, 1),
    first: component('PID', 5, 2),
    middle: component('PID', 5, 3),
    sex: field('PID', 8),
    obxType: field('OBX', 2),
    obxData: component('OBX', 5, 5),
    qrdSubject: component('QRD', 8, 1),
  };
  process.stdout.write(JSON.stringify(seen) + '\n');
  if (mode === 'reject') {
    const msa = res.ack.getSegment('MSA');
    msa.setField(1, 'AR');
    msa.addField(reason, 3);
  }
  res.end();
});
app.use((err, req, res, next) => {
  process.stdout.write(JSON.stringify({ error: String(err && err.message) }) + '\n');
});

const server = app.start(0, encoding);
server.server.on('listening', () => {
  process.stdout.write('port ' + server.server.address().port + '\n');
});
