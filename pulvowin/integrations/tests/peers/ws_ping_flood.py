# A hostile web-socket client for the tests that never reads what it is sent, far quicker than any
# decoder: it connects to the host and port of the first two arguments with a receive buffer as small as
# the system allows (so that the system takes next to nothing of what the server sends it), upgrades with
# the request target of the third (e.g. "/?token=..."), and then writes masked pings of 125 bytes, built
# once in blocks of a megabyte, until it has written the bytes of the fourth argument or the server has
# ended the connection. Given a number as the fifth argument, it then writes a text message of that many
# bytes. It reads nothing past the upgrade's answer. One JSON line per event: open (with the answer's
# status), then {"sent": bytes} once it has written them all and holds the connection, or
# {"closed": bytes} when the connection has ended first.
import base64
import json
import os
import socket
import sys
import time

host, port, target, total = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
last_message = int(sys.argv[5]) if len(sys.argv) > 5 else 0


def out(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


# RFC 6455, section 5.2: FIN and the operation code, the mask bit and the length, the masking key, the
# payload masked with it.
KEY = bytes([0x21, 0x43, 0x65, 0x87])


def frame(opcode, payload):
    length = len(payload)
    if length <= 125:
        head = bytes([0x80 | opcode, 0x80 | length])
    elif length <= 0xFFFF:
        head = bytes([0x80 | opcode, 0x80 | 126]) + length.to_bytes(2, "big")
    else:
        head = bytes([0x80 | opcode, 0x80 | 127]) + length.to_bytes(8, "big")
    return head + KEY + bytes(b ^ KEY[i % 4] for i, b in enumerate(payload))


ping = frame(0x9, b"p" * 125)
block = ping * (1024 * 1024 // len(ping))

connection = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)
connection.connect((host, port))
nonce = base64.b64encode(os.urandom(16)).decode()
connection.sendall(("GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (target, host, port, nonce)).encode())
answer = b""
while b"\r\n\r\n" not in answer:
    data = connection.recv(1)
    if not data:
        break
    answer += data
out({"event": "open", "status": answer.split(b" ")[1].decode() if b" " in answer else ""})

sent = 0
try:
    while sent < total:
        connection.sendall(block)
        sent += len(block)
    if last_message > 0:
        connection.sendall(frame(0x1, b"m" * last_message))
except OSError:
    out({"closed": sent})
    sys.exit(0)
out({"sent": sent})
# Held, still not reading, until the test ends it.
while True:
    time.sleep(60)
