# An HL7 peer for the tests, on the MLLP server of Python's hl7 package: it listens on a free loopback
# port and prints "port N"; for every message it parses it prints one JSON line with what it read (the
# values as the package's accessor reads them: unescaped, the first component of a field that has
# several), and answers with the package's own acknowledgement: AA, or AR with the reason in MSA-3 when
# started as "reject REASON"; started as "reject-err REASON" it answers AE the HL7 2.5 way, MSA-3 empty and
# the reason in ERR-3 (code 207, application internal error) and ERR-8. A reason given as "@" and a file
# name is that file's text (UTF-8), for reasons longer than a command line may be. Messages are read and answers
# written in the encoding named by the third argument (utf-8 by default); "declared" reads each message
# strictly in the character set its MSH-18 names (HL7 table 0211: empty is ASCII), and a message with a
# byte outside that set is refused (AR, and a {"charsetError": ...} line) as a strict receiver does.
# A block it cannot read gets an {"error": ...} line and no answer.
import asyncio
import json
import sys

import hl7
import hl7.mllp

mode = sys.argv[1] if len(sys.argv) > 1 and sys.argv[1] else "accept"
reason = sys.argv[2] if len(sys.argv) > 2 else ""
if reason.startswith("@"):
    with open(reason[1:], encoding="utf-8") as reason_file:
        reason = reason_file.read()
encoding = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else "utf-8"
declared = encoding == "declared"

# HL7 table 0211, the names MSH-18 may hold, and the codecs they mean.
CHARSETS = {"": "ascii", "ASCII": "ascii", "8859/1": "iso8859_1", "8859/5": "iso8859_5", "UNICODE UTF-8": "utf-8"}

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
                if declared:
                    # Read as Latin-1, every byte is one character: the bytes as they came.
                    raw = str(message).encode("latin-1")
                    name = value(message, "MSH", 18) or ""
                    codec = CHARSETS.get(name.upper())
                    try:
                        if codec is None:
                            raise ValueError("unknown character set %r" % name)
                        message = hl7.parse(raw.decode(codec, errors="strict"))
                    except (UnicodeError, ValueError) as error:
                        out({"charsetError": str(error), "charset": name})
                        ack = message.create_ack("AR")
                        ack.segment("MSA").assign_field("bytes outside the declared character set", 3)
                        writer.writemessage(ack)
                        await writer.drain()
                        continue
                line = seen(message)
                rejecting = mode in ("reject", "reject-err")
                ack = message.create_ack(("AE" if mode == "reject-err" else "AR") if rejecting else "AA")
                if mode == "reject":
                    ack.segment("MSA").assign_field(reason, 3)
                if mode == "reject-err":
                    err = hl7.parse("MSH|^~\\&|X\rERR|||207^Application internal error^HL70357|E||||" +
                                    ack.escape(reason)).segment("ERR")
                    ack.append(err)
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
    wire = "latin-1" if declared else encoding
    server = await hl7.mllp.start_hl7_server(serve, "127.0.0.1", 0, encoding=wire, limit=LIMIT)
    out_port = server.sockets[0].getsockname()[1]
    sys.stdout.write("port %d\n" % out_port)
    sys.stdout.flush()
    async with server:
        await server.serve_forever()


asyncio.run(main())
