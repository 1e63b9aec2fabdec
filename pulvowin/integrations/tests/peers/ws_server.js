// The information system for the tests, a web-socket server on the "ws" package: listens on a free
// loopback port and prints "port N"; prints one JSON line per message it gets ({"got": message}, with a
// "FileDicom" payload written to the file of the first argument instead of being printed) and answers:
// the person's data to "getPersonData", {"error_code": 0} to anything else.
'use strict';
const fs = require('fs');
const WebSocket = require('ws');

const dicomFile = process.argv[2];
const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const server = new WebSocket.Server({ host: '127.0.0.1', port: 0 });
server.on('listening', () => process.stdout.write('port ' + server.address().port + '\n'));
server.on('connection', (ws, req) => {
  out({ connected: req.url, key: req.headers['sec-websocket-key'] });
  ws.on('message', (data) => {
    const message = JSON.parse(data.toString('utf8'));
    if (message.params && typeof message.params.FileDicom === 'string') {
      fs.writeFileSync(dicomFile, Buffer.from(message.params.FileDicom, 'base64'));
      const lines = message.params.FileDicom.split('\r\n');
      message.params.FileDicom = { lines: lines.length, longest: Math.max(...lines.map((l) => l.length)) };
    }
    out({ got: message });
    if (message.event === 'getPersonData') {
      ws.send(JSON.stringify({ params: {
        EvnUslugaPar_id: message.params.EvnUslugaPar_id, Person_id: '500100', PersonSurName_SurName: 'Соколова',
        PersonFirName_FirName: 'Анна', PersonSecName_SecName: 'Петровна', Person_Sex_id: 2,
        PersonBirthDay_BirthDay: '1970-05-20', MedPersonal_id: '33' } }));
    } else {
      ws.send(JSON.stringify({ error_code: 0 }));
    }
  });
});
