# A hostile DICOM peer for the tests, written from the DICOM upper-layer protocol (PS3.8): it listens on
# a free loopback port and prints "port N". Started as "accept" it accepts an association (every
# presentation context with the first transfer syntax proposed) and then never answers a request; started
# as "mute" it never answers even the association request. It prints {"request": bytes} once it has
# received data after the association, and keeps every connection open until the peer goes.
import json
import socket
import struct
import sys
import threading

mode = sys.argv[1] if len(sys.argv) > 1 else "accept"


def out(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def read_pdu(conn):
    header = b""
    while len(header) < 6:
        data = conn.recv(6 - len(header))
        if not data:
            return None, None
        header += data
    length = struct.unpack(">I", header[2:6])[0]
    body = b""
    while len(body) < length:
        data = conn.recv(length - len(body))
        if not data:
            return None, None
        body += data
    return header[0], body


def item(kind, value):
    return struct.pack(">BBH", kind, 0, len(value)) + value


def accept(rq):
    # Fixed fields: protocol version, reserved, called and calling AE titles, 32 reserved bytes.
    fixed = rq[:68]
    items = rq[68:]
    answer = b""
    pos = 0
    while pos + 4 <= len(items):
        kind, _, length = struct.unpack(">BBH", items[pos:pos + 4])
        value = items[pos + 4:pos + 4 + length]
        pos += 4 + length
        if kind == 0x10:
            answer += item(0x10, value)
        elif kind == 0x20:
            context_id = value[0]
            syntax = b"1.2.840.10008.1.2"
            sub = 4
            while sub + 4 <= len(value):
                sub_kind, _, sub_length = struct.unpack(">BBH", value[sub:sub + 4])
                if sub_kind == 0x40:
                    syntax = value[sub + 4:sub + 4 + sub_length]
                    break
                sub += 4 + sub_length
            answer += item(0x21, bytes([context_id, 0, 0, 0]) + item(0x40, syntax))
    answer += item(0x50, item(0x51, struct.pack(">I", 16384)) + item(0x52, b"1.2.3.4"))
    body = fixed + answer
    return struct.pack(">BBI", 0x02, 0, len(body)) + body


def serve(conn):
    try:
        kind, body = read_pdu(conn)
        if kind != 0x01:
            return
        if mode == "mute":
            while conn.recv(65536):
                pass
            return
        conn.sendall(accept(body))
        received = 0
        while True:
            data = conn.recv(65536)
            if not data:
                break
            if received == 0:
                out({"request": len(data)})
            received += len(data)
    except OSError:
        pass
    finally:
        conn.close()


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
sys.stdout.write("port %d\n" % listener.getsockname()[1])
sys.stdout.flush()
while True:
    connection, _ = listener.accept()
    threading.Thread(target=serve, args=(connection,), daemon=True).start()
