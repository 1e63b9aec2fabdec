// A web-socket client for the tests, on the "ws" package: connects to the URL of the first argument
// (the second, when given, is a JSON object of request headers, e.g. an Origin), sends the messages of
// the third argument (a JSON array of {"text": ..., "fragments": n}, or "@" and the file that holds it)
// one after another, each once the
// answer to the one before has come, and prints one JSON line per event: the answers, the close, a
// refused upgrade with its HTTP status.
'use strict';
const fs = require('fs');
const WebSocket = require('ws');

const url = process.argv[2];
const headers = JSON.parse(process.argv[3] || '{}');
const list = process.argv[4] || '[]';
const messages = JSON.parse(list.startsWith('@') ? fs.readFileSync(list.slice(1), 'utf8') : list);
const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');

const ws = new WebSocket(url, { headers });
let next = 0;
const sendNext = () => {
  if (next >= messages.length) {
    ws.close(1000);
    return;
  }
  const m = messages[next++];
  const parts = Math.max(1, m.fragments || 1);
  const text = Buffer.from(m.text, 'utf8');
  const size = Math.ceil(text.length / parts);
  for (let i = 0; i < parts; i++) {
    ws.send(text.subarray(i * size, Math.min(text.length, (i + 1) * size)), { binary: false, fin: i === parts - 1 });
  }
};
ws.on('open', () => { out({ event: 'open' }); sendNext(); });
ws.on('message', (data) => { out({ event: 'message', text: data.toString('utf8') }); sendNext(); });
ws.on('unexpected-response', (req, res) => { out({ event: 'refused', status: res.statusCode }); process.exit(0); });
ws.on('close', (code) => { out({ event: 'close', code }); process.exit(0); });
ws.on('error', (err) => { out({ event: 'error', message: String(err.message) }); });
