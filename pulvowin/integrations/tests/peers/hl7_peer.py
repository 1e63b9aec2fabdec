# An HL7 peer for the tests, on the MLLP server of Python's hl7 package: it listens on a free loopback
# port and prints "port N"; for every message it parses it prints one JSON line with what it read (the
# values as the package's accessor reads them: unescaped, the first component of a field that has
# several), and answers with the package's own acknowledgement: AA, or AR with the reason in MSA-3 when
# started as "reject REASON". Messages are read and answers written in the encoding named by the third
# argument (utf-8 by default). A block it cannot read gets an {"error": ...} line and no answer.
import asyncio
import json
import sys

import hl7
import hl7.mllp

mode = sys.argv[1] if len(sys.argv) > 1 and sys.argv[1] else "accept"
reason = sys.argv[2] if len(sys.argv) > 2 else ""
encoding = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else "utf-8"

# A report travels as a PDF inside one message: far more than asyncio's default 64 KiB line limit.
LIMIT = 64 * 1024 * 1024


def out(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def value(message, name, field, component=1):
    """The value at NAME-FIELD.COMPONENT; None without the segment, "" without the field."""
    try:
        segment = message.segment(name)
    except KeyError:
        return None
    try:
        return segment.extract_field(1, field, 1, component)
    except IndexError:
        return ""


def seen(message):
    return {
        "type": value(message, "MSH", 9, 1),
        "event": value(message, "MSH", 9, 2),
        "controlId": value(message, "MSH", 10),
        "processingId": value(message, "MSH", 11),
        "version": value(message, "MSH", 12),
        "charset": value(message, "MSH", 18),
        "segments": [str(segment[0]) for segment in message],
        "patientId": value(message, "PID", 3),
        "family": value(message, "PID", 5, 1),
        "first": value(message, "PID", 5, 2),
        "middle": value(message, "PID", 5, 3),
        "sex": value(message, "PID", 8),
        "obxType": value(message, "OBX", 2),
        "obxData": value(message, "OBX", 5, 5),
        "qrdSubject": value(message, "QRD", 8, 1),
    }


async def serve(reader, writer):
    try:
        while True:
            try:
                message = await reader.readmessage()
                line = seen(message)
                ack = message.create_ack("AR" if mode == "reject" else "AA")
                if mode == "reject":
                    ack.segment("MSA").assign_field(reason, 3)
            except asyncio.IncompleteReadError:
                break  # the sender closed the connection
            except Exception as error:  # noqa: BLE001 - every unreadable block is reported, none ends the peer
                out({"error": str(error)})
                if reader.at_eof():
                    break
                continue
            out(line)
            writer.writemessage(ack)
            await writer.drain()
    except ConnectionError:
        pass
    finally:
        writer.close()


async def main():
    server = await hl7.mllp.start_hl7_server(serve, "127.0.0.1", 0, encoding=encoding, limit=LIMIT)
    out_port = server.sockets[0].getsockname()[1]
    sys.stdout.write("port %d\n" % out_port)
    sys.stdout.flush()
    async with server:
        await server.serve_forever()


asyncio.run(main())
