# A second web-socket client for the tests, on Python's websockets package (Debian python3-websockets):
# connects to the URL of the first argument with the request headers of the second (a JSON object), keeps
# the package's keep-alive pings at the interval of the third (seconds; it closes the connection when a
# ping is not answered within that time too), waits the fourth (seconds) before it sends, then sends the
# messages of the fifth (a JSON array of texts) one after another, each once the answer to the one before
# has come. One JSON line per event: open, each answer, the close with its code, a refused upgrade with
# its HTTP status.
import asyncio
import json
import sys

import websockets.client
import websockets.exceptions

url = sys.argv[1]
headers = json.loads(sys.argv[2]) if len(sys.argv) > 2 else {}
interval = float(sys.argv[3]) if len(sys.argv) > 3 else 20.0
wait = float(sys.argv[4]) if len(sys.argv) > 4 else 0.0
messages = json.loads(sys.argv[5]) if len(sys.argv) > 5 else []


def out(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


async def main():
    try:
        async with websockets.client.connect(url, extra_headers=headers, ping_interval=interval,
                                             ping_timeout=interval, max_size=None) as ws:
            out({"event": "open"})
            await asyncio.sleep(wait)
            for text in messages:
                await ws.send(text)
                out({"event": "message", "text": await ws.recv()})
            await ws.close(1000)
            out({"event": "close", "code": ws.close_code})
    except websockets.exceptions.InvalidStatusCode as error:
        out({"event": "refused", "status": error.status_code})
    except websockets.exceptions.ConnectionClosed as error:
        out({"event": "close", "code": error.rcvd.code if error.rcvd else 1006})
    except OSError as error:
        out({"event": "error", "message": str(error)})


asyncio.run(main())
