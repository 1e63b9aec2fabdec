# A hostile web-socket client for the tests: opens the number of connections of the third argument to
# the host and port of the first two, sends on each only the first half of an upgrade request (no token),
# and holds them. It prints {"held": n} once they are open and {"closed": k} whenever the number of
# connections the server has closed changes; it ends when the server has closed all of them.
import json
import select
import socket
import sys
import time

host, port, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])


def out(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


open_sockets = []
for _ in range(count):
    s = socket.create_connection((host, port))
    s.sendall(b"GET /?encoding=text HTTP/1.1\r\nHost: " + host.encode() + b"\r\nUpgrade: websocket\r\n")
    open_sockets.append(s)
out({"held": len(open_sockets)})
closed = 0
while open_sockets:
    readable, _, _ = select.select(open_sockets, [], [], 1.0)
    for s in readable:
        try:
            data = s.recv(65536)
        except OSError:
            data = b""
        if not data:
            open_sockets.remove(s)
            s.close()
            closed += 1
    if readable:
        out({"closed": closed})
