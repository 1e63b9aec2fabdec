# A hostile HL7 peer for the tests: it listens on a free loopback port and prints "port N"; it reads a
# message up to its MLLP end, then answers with a start block and an endless stream of bytes without an
# end block, until the sender goes. When the sender has gone it prints {"sent": bytes} for that connection.
import json
import socket
import sys
import threading

CHUNK = b"x" * 65536


def serve(connection):
    sent = 0
    try:
        received = b""
        while not received.endswith(b"\x1c\r"):
            data = connection.recv(65536)
            if not data:
                return
            received += data
        connection.sendall(b"\x0bMSH|^~\\&|FLOOD||||||ACK|1|P|2.5\rMSA|AA|")
        while True:
            connection.sendall(CHUNK)
            sent += len(CHUNK)
    except OSError:
        pass
    finally:
        connection.close()
        sys.stdout.write(json.dumps({"sent": sent}) + "\n")
        sys.stdout.flush()


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
sys.stdout.write("port %d\n" % listener.getsockname()[1])
sys.stdout.flush()
while True:
    conn, _ = listener.accept()
    threading.Thread(target=serve, args=(conn,), daemon=True).start()
