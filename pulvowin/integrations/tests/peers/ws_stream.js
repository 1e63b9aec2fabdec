// A web-socket client for the tests that streams requests, on the "ws" package: connects to the URL of
// the first argument and sends the text of the third argument as many times as the second says, one
// right after the other without waiting for their answers (only for the system to take what it has
// not sent yet), and reads the answers as they come, between every thousand requests. Once every
// request is answered it prints
// {"answered": n, "last": the last answer}, closes the connection and ends; {"closed": answers so far}
// when the server ends the connection first.
'use strict';
const WebSocket = require('ws');

const url = process.argv[2];
const count = Number(process.argv[3]);
const text = process.argv[4];
const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');

let sent = 0;
let answered = 0;
const ws = new WebSocket(url);
const stream = () => {
  while (sent < count) {
    ws.send(text);
    ++sent;
    if (ws.bufferedAmount > 256 * 1024) {
      setTimeout(stream, 2);
      return;
    }
    if (sent % 1000 === 0) {
      setImmediate(stream);
      return;
    }
  }
};
ws.on('open', stream);
ws.on('message', (data) => {
  if (++answered === count) {
    out({ answered, last: data.toString('utf8') });
    ws.close(1000);
  }
});
ws.on('close', () => {
  if (answered < count) out({ closed: answered });
  process.exit(0);
});
ws.on('error', () => {});
