// A web-socket client for the tests that does not read, on the "ws" package: connects to the URL of the
// first argument, stops reading its socket as soon as the connection is open, and sends pings of 125
// bytes until it has sent the number of bytes of the second argument or the server has ended the
// connection. Started with a number as the third argument, it then sends a text message of that many
// bytes and holds the connection, still not reading. One JSON line per event: open, {"sent": bytes} once
// it has sent them all, {"closed": bytes} when the connection has ended, with the bytes sent by then.
'use strict';
const WebSocket = require('ws');

const url = process.argv[2];
const total = Number(process.argv[3]);
const lastMessage = Number(process.argv[4] || 0);
const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');

const payload = Buffer.alloc(125, 'p');
// A client's ping: two header bytes, the masking key and the payload.
const frameSize = 2 + 4 + payload.length;
let sent = 0;
let ended = false;

const ws = new WebSocket(url);
const flood = () => {
  while (!ended && sent < total) {
    try {
      ws.ping(payload);
    } catch (err) {
      return;  // the connection is no longer open
    }
    sent += frameSize;
    // What the system has not taken yet stays below a megabyte here; the rest waits for it to drain.
    if (ws.bufferedAmount > 1024 * 1024) {
      setTimeout(flood, 2);
      return;
    }
  }
  if (ended) return;
  if (lastMessage > 0) ws.send(Buffer.alloc(lastMessage, 'm'), { binary: false });
  out({ sent });
  // A socket that is not read does not keep node running: the peer holds on until it is ended.
  setInterval(() => {}, 60 * 1000);
};
ws.on('open', () => {
  ws.pause();
  out({ event: 'open' });
  flood();
});
ws.on('close', () => {
  ended = true;
  out({ closed: sent });
  process.exit(0);
});
ws.on('error', () => {});
