#!/usr/bin/python3
"""A stand-in for the printer's web service, for tests, on 127.0.0.1 only.

    fakeprinter.py DIR [--tls CERT KEY] [--port N] [--mode MODE] [--delay SECONDS]
                       [--chunked] [--no-length]

GET /Devicelink/DeviceDescription/ answers DIR/responses/DeviceDescription.xml. POST /Devicelink
answers DIR/responses/<operation>.xml, the operation being the text after '#' in the SOAPACTION
field; an unknown operation gets a SOAP fault (HTTP 500) holding <ErrorDetails>. Every request
(request line, header fields, body) is appended to DIR/requests.log. When the server listens it
prints "PORT n" (port 0, the default, lets the system choose). SIGTERM stops it.

Modes: normal; empty (200 with an empty body); silent (read the request, answer nothing, keep
the connection open until the client goes); close (close each connection at once, before TLS or
HTTP); delay (wait --delay seconds before answering). --chunked sends bodies with chunked
transfer coding, --no-length without Content-Length (the end of the connection ends them).
"""

import argparse
import http.server
import os
import socket
import ssl
import sys
import threading
import time

FAULT = (b'<?xml version="1.0" encoding="utf-8"?>'
         b'<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"><e:Body><e:Fault>'
         b'<faultcode>e:Client</faultcode><faultstring>unknown operation</faultstring>'
         b'<detail><ErrorDetails>UnknownOperation</ErrorDetails></detail>'
         b'</e:Fault></e:Body></e:Envelope>')
# How long a silent connection is held at most.
SILENT_HOLD_SECONDS = 30


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--mode", default="normal", choices=["normal", "empty", "silent", "close", "delay"])
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--chunked", action="store_true")
    parser.add_argument("--no-length", action="store_true")
    args = parser.parse_args()

    log_lock = threading.Lock()
    log_path = os.path.join(args.folder, "requests.log")
    responses = os.path.join(args.folder, "responses")

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, fmt, *a):
            pass

        def record_request(self, body):
            with log_lock, open(log_path, "ab") as log:
                log.write(b"REQUEST " + self.requestline.encode("latin-1") + b"\n")
                for name, value in self.headers.items():
                    log.write(name.encode("latin-1") + b": " + value.encode("latin-1") + b"\n")
                log.write(b"\n" + body + b"\n----\n")

        def read_body(self):
            length = int(self.headers.get("Content-Length", "0") or "0")
            return self.rfile.read(length) if length > 0 else b""

        def answer(self, status, body):
            if args.mode == "silent":
                self.wfile.flush()
                self.connection.settimeout(SILENT_HOLD_SECONDS)
                try:
                    while self.connection.recv(1024):
                        pass
                except (OSError, ssl.SSLError):
                    pass
                self.close_connection = True
                return
            if args.mode == "delay":
                time.sleep(args.delay)
            if args.mode == "empty":
                body = b""
            self.send_response(status)
            self.send_header("Content-Type", 'text/xml; charset="utf-8"')
            if args.chunked:
                self.send_header("Transfer-Encoding", "chunked")
            elif not args.no_length:
                self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            if args.chunked:
                for start in range(0, len(body), 37):
                    piece = body[start:start + 37]
                    self.wfile.write(b"%x;ext=1\r\n" % len(piece) + piece + b"\r\n")
                self.wfile.write(b"0\r\nX-Trailer: done\r\n\r\n")
            else:
                self.wfile.write(body)
            self.close_connection = True

        def do_GET(self):
            self.record_request(b"")
            if self.path.rstrip("/") == "/Devicelink/DeviceDescription":
                self.answer(200, read_file(os.path.join(responses, "DeviceDescription.xml")))
            else:
                self.answer(404, b"")

        def do_POST(self):
            body = self.read_body()
            self.record_request(body)
            action = self.headers.get("SOAPACTION", "")
            operation = action.rsplit("#", 1)[-1] if "#" in action else ""
            path = os.path.join(responses, operation + ".xml")
            if operation and operation.isalnum() and os.path.isfile(path):
                self.answer(200, read_file(path))
            else:
                self.answer(500, FAULT)

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True
        tls_context = None

        def get_request(self):
            conn, addr = self.socket.accept()
            if args.mode == "close":
                conn.close()
                raise OSError("closed at once")
            if self.tls_context is not None:
                conn = self.tls_context.wrap_socket(conn, server_side=True, do_handshake_on_connect=False)
            return conn, addr

        def process_request_thread(self, request, client_address):
            try:
                if isinstance(request, ssl.SSLSocket):
                    request.settimeout(10)
                    request.do_handshake()
                    request.settimeout(None)
                self.finish_request(request, client_address)
            except Exception:
                pass
            finally:
                self.shutdown_request(request)

        def handle_error(self, request, client_address):
            pass

    server = Server(("127.0.0.1", args.port), Handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.tls_context = context
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass


def read_file(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


if __name__ == "__main__":
    main()
