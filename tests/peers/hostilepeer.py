#!/usr/bin/python3
"""A hostile stand-in for the printer's web service, for tests, on 127.0.0.1 only.

    hostilepeer.py DIR --mode MODE [--tls CERT KEY] [--port N] [--drip-seconds S]
                       [--attributes N]

It reads one request per connection (header and Content-Length body), appends it to
DIR/requests.log like the friendly service, and answers with DIR/responses/<operation>.xml
(the operation being the text after '#' in SOAPACTION; an empty body when there is no such
file), but badly:

  drip-body        the header at once, then the body one byte at a time, spread over S seconds
  drip-header      the header one byte at a time over S seconds, then the body at once
  continue-flood   "100 Continue" interim replies for S seconds, then the real reply
  short-body       a Content-Length 100 bytes more than the body, then the end of the connection
  two-lengths      two Content-Length fields, the right one first and a larger one second
  negative-length  "Content-Length: -1" and the body up to the end of the connection
  many-attributes  a well-formed SOAP reply whose one element carries N attributes

A dripping answer stops early when the client goes away. When the server listens it prints
"PORT n" (port 0, the default, lets the system choose). SIGTERM stops it.
"""

import argparse
import os
import signal
import socket
import ssl
import sys
import threading
import time

MODES = ["drip-body", "drip-header", "continue-flood", "short-body", "two-lengths", "negative-length",
         "many-attributes"]
# Longest request header read, in bytes.
MAX_HEADER = 64 * 1024
# How long one connection may sit idle before the server gives up on it.
IDLE_SECONDS = 30


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--mode", required=True, choices=MODES)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--drip-seconds", type=float, default=12.0)
    parser.add_argument("--attributes", type=int, default=200000)
    args = parser.parse_args()

    log_lock = threading.Lock()
    log_path = os.path.join(args.folder, "requests.log")
    responses = os.path.join(args.folder, "responses")
    context = None
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])

    def read_request(conn):
        data = b""
        while b"\r\n\r\n" not in data:
            piece = conn.recv(4096)
            if not piece or len(data) > MAX_HEADER:
                return None, None
            data += piece
        head, _, body = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length" and value.strip().isdigit():
                length = int(value.strip())
        while len(body) < length:
            piece = conn.recv(4096)
            if not piece:
                break
            body += piece
        return head, body

    def reply_body(head):
        operation = ""
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"soapaction" and b"#" in value:
                operation = value.rsplit(b"#", 1)[-1].strip().decode("latin-1")
        if args.mode == "many-attributes":
            attributes = b" ".join(b'a%d="%d"' % (i, i) for i in range(args.attributes))
            return (b'<?xml version="1.0" encoding="utf-8"?>'
                    b'<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"><e:Body>'
                    b'<m:AppRes' + operation[6:].encode("latin-1") + b' xmlns:m="urn:test" ' + attributes +
                    b'/></e:Body></e:Envelope>')
        path = os.path.join(responses, operation + ".xml")
        if operation.isalnum() and os.path.isfile(path):
            with open(path, "rb") as f:
                return f.read()
        return b""

    def drip(conn, data, seconds):
        pause = seconds / max(len(data), 1)
        for i in range(len(data)):
            conn.sendall(data[i:i + 1])
            time.sleep(pause)

    def answer(conn, body):
        status = b"HTTP/1.1 200 OK\r\n"
        fields = b"Content-Type: text/xml; charset=\"utf-8\"\r\nConnection: close\r\n"
        length = b"Content-Length: %d\r\n" % len(body)
        mode = args.mode
        if mode == "drip-body":
            conn.sendall(status + fields + length + b"\r\n")
            drip(conn, body, args.drip_seconds)
        elif mode == "drip-header":
            drip(conn, status + fields + length + b"\r\n", args.drip_seconds)
            conn.sendall(body)
        elif mode == "continue-flood":
            end = time.monotonic() + args.drip_seconds
            while time.monotonic() < end:
                conn.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
                time.sleep(0.05)
            conn.sendall(status + fields + length + b"\r\n" + body)
        elif mode == "short-body":
            conn.sendall(status + fields + b"Content-Length: %d\r\n\r\n" % (len(body) + 100) + body)
        elif mode == "two-lengths":
            conn.sendall(status + fields + length + b"Content-Length: %d\r\n\r\n" % (len(body) + 5) + body)
        elif mode == "negative-length":
            conn.sendall(status + fields + b"Content-Length: -1\r\n\r\n" + body)
        else:
            conn.sendall(status + fields + length + b"\r\n" + body)

    def serve(conn):
        try:
            conn.settimeout(IDLE_SECONDS)
            if context is not None:
                conn = context.wrap_socket(conn, server_side=True)
            head, body = read_request(conn)
            if head is None:
                return
            with log_lock, open(log_path, "ab") as log:
                log.write(b"REQUEST " + head + b"\n\n" + body + b"\n----\n")
            answer(conn, reply_body(head))
        except (OSError, ssl.SSLError):
            pass
        finally:
            try:
                conn.close()
            except OSError:
                pass

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(16)
    signal.signal(signal.SIGTERM, lambda *unused: sys.exit(0))
    print("PORT %d" % listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
