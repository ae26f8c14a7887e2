#!/usr/bin/python3
"""The distributor's certificate service on 127.0.0.1, for the demo and the tests.

    certificates.py DIR [--port N] [--tls CERT KEY]

Prints the port it listens on, then serves:
  POST /sert_json.php  form field "code": the file DIR/answers/<code>.json when
                       there is one ("{base}" in it becomes this server's address),
                       otherwise {"col": 2, "link_array": [<base>/img/sert.gif,
                       <base>/img/sert.jpg]} for any code; DIR/answers/<code>.status
                       holding an HTTP status gives that status and no body
  GET  /img/NAME       the file DIR/img/NAME; every DIR/img/*.ppm (grey or colour,
                       binary P6/P5) is also offered as NAME.gif, encoded here
  GET  /redirect?to=U  a 302 to U (tests of redirections)
  GET  /big            25 MB of bytes (tests of the size limit)
With --tls it serves https with the PEM certificate and key given.
"""
import http.server
import json
import os
import ssl
import struct
import sys
import urllib.parse


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    parts, pos = [], 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        parts.append(data[pos:end])
        pos = end
    pos += 1
    magic, width, height = parts[0], int(parts[1]), int(parts[2])
    channels = 3 if magic == b'P6' else 1
    pixels = data[pos:pos + width * height * channels]
    grey = []
    for i in range(width * height):
        if channels == 3:
            r, g, b = pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]
            grey.append((r * 30 + g * 59 + b * 11) // 100)
        else:
            grey.append(pixels[i])
    return width, height, grey


def gif_bytes(width, height, grey):
    """A GIF of 16 grey levels. The LZW stream sends a clear code before the
    table would grow, so every code has 6 bits: simple and valid."""
    palette = b''.join(bytes((v, v, v)) for v in (i * 17 for i in range(16)))
    palette += b'\x00' * (3 * 32 - len(palette))  # a table of 32 entries
    out = bytearray(b'GIF89a' + struct.pack('<HHBBB', width, height, 0xF4, 0, 0) + palette)
    out += b',' + struct.pack('<HHHHB', 0, 0, width, height, 0) + bytes([5])
    clear, end = 32, 33
    codes, since_clear = [clear], 0
    for v in grey:
        codes.append(v // 17 if v < 255 else 15)
        since_clear += 1
        if since_clear == 28:  # 34 + 28 stays below 64: codes keep 6 bits
            codes.append(clear)
            since_clear = 0
    codes.append(end)
    bits, nbits, stream = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 6
        while nbits >= 8:
            stream.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        stream.append(bits & 0xFF)
    for i in range(0, len(stream), 255):
        chunk = stream[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    out += b'\x00;'
    return bytes(out)


def main():
    root = sys.argv[1]
    port = int(sys.argv[sys.argv.index('--port') + 1]) if '--port' in sys.argv else 0
    tls = sys.argv[sys.argv.index('--tls') + 1:sys.argv.index('--tls') + 3] if '--tls' in sys.argv else None
    images = os.path.join(root, 'img')
    os.makedirs(images, exist_ok=True)
    for name in os.listdir(images):
        if name.endswith('.ppm'):
            w, h, g = read_ppm(os.path.join(images, name))
            with open(os.path.join(images, name[:-4] + '.gif'), 'wb') as f:
                f.write(gif_bytes(w, h, g))

    class Handler(http.server.BaseHTTPRequestHandler):
        def base(self):
            return '%s://127.0.0.1:%d' % ('https' if tls else 'http', self.server.server_address[1])

        def send(self, status, body, kind='application/octet-stream', extra=()):
            self.send_response(status)
            self.send_header('Content-Type', kind)
            self.send_header('Content-Length', str(len(body)))
            for k, v in extra:
                self.send_header(k, v)
            self.end_headers()
            self.wfile.write(body)

        def note(self, body=b''):
            # What each request carried, one JSON line, for the tests.
            with open(os.path.join(root, 'requests.log'), 'a', encoding='utf-8') as f:
                f.write(json.dumps({'method': self.command, 'path': self.path, 'version': self.request_version,
                                    'agent': self.headers.get('User-Agent'), 'accept': self.headers.get('Accept'),
                                    'type': self.headers.get('Content-Type'),
                                    'body': body.decode('utf-8', 'replace')}, ensure_ascii=False) + '\n')

        def do_POST(self):
            length = int(self.headers.get('Content-Length') or 0)
            raw = self.rfile.read(length)
            self.note(raw)
            form = urllib.parse.parse_qs(raw.decode('utf-8'))
            path = urllib.parse.urlsplit(self.path).path
            if not path.endswith('/sert_json.php'):
                return self.send(404, b'')
            code = form.get('code', [''])[0]
            answer = os.path.join(root, 'answers', code + '.json')
            status = os.path.join(root, 'answers', code + '.status')
            if code and os.path.basename(status) == code + '.status' and os.path.exists(status):
                with open(status) as f:
                    return self.send(int(f.read().strip()), b'')
            if code and os.path.basename(answer) == code + '.json' and os.path.exists(answer):
                with open(answer, encoding='utf-8') as f:
                    body = f.read().replace('{base}', self.base()).encode('utf-8')
            else:
                body = json.dumps({'col': 2, 'link_array': [self.base() + '/img/sert.gif',
                                                            self.base() + '/img/sert.jpg']}).encode('utf-8')
            self.send(200, body, 'application/json; charset=utf-8')

        def do_GET(self):
            self.note()
            parts = urllib.parse.urlsplit(self.path)
            if parts.path == '/redirect':
                to = urllib.parse.parse_qs(parts.query).get('to', [''])[0]
                return self.send(302, b'', extra=[('Location', to)])
            if parts.path == '/big':
                return self.send(200, b'\xff\xd8' + b'\0' * (25 * 1024 * 1024))
            name = urllib.parse.unquote(parts.path[len('/img/'):]) if parts.path.startswith('/img/') else ''
            path = os.path.join(images, name)
            if not name or '/' in name or not os.path.isfile(path):
                return self.send(404, b'')
            with open(path, 'rb') as f:
                body = f.read()
            self.send(200, body, 'image/gif' if name.endswith('.gif') else 'image/jpeg')

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler)
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(tls[0], tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()
