#!/usr/bin/env python3
"""Memory and descriptor figures for tarnwick-server's HTTP front.

Usage: bench/server/front-limits.py [build-dir]

Starts the server with a temporary data folder (twice: once as started from a shell with plenty
of descriptors, once under `ulimit -n 1024`) and measures:
  * resident memory with 1,000 idle connections;
  * resident memory while 100 clients trickle oversized bodies (declared 200 MB; chunked without
    end; declared 1 MiB and sent slowly);
  * the time a new client waits for an answer to GET /api/workspaces while 1,000 or 1,100
    connections are held (idle, or each in the middle of a body) under a limit of 1,024
    descriptors, and the server's CPU use meanwhile.
Memory figures are VmRSS from /proc (sampled while the clients send), as MiB above the server's
resident memory before the clients connected.
"""
import json
import os
import re
import resource
import socket
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
SERVER = os.path.join(BUILD, "server", "tarnwick-server")


def proc_kib(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Server:
    def __init__(self, descriptor_limit=None):
        self.data = tempfile.mkdtemp(prefix="tw-front-bench-")
        command = [SERVER, "--listen", "127.0.0.1:0", "--data-dir", self.data + "/server",
                   "--access-token-ttl", "3600"]
        if descriptor_limit:
            command = ["bash", "-c", f"ulimit -n {descriptor_limit} && exec \"$@\"", "server"] + command
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        self.port = int(re.search(r"127\.0\.0\.1:(\d+)", line).group(1))
        self.pid = self.process.pid
        body = json.dumps({"email": "bench@example.com", "password": "benchmark password"}).encode()
        answer = self.request(b"POST /auth/sign-up HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n%s"
                              % (len(body), body))
        self.token = json.loads(answer.split(b"\r\n\r\n", 1)[1])["accessToken"].encode()
        self.request(b"POST /api/workspaces HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer %s\r\n"
                     b"Content-Length: 15\r\n\r\n{\"name\":\"Acme\"}" % self.token)
        time.sleep(0.5)  # the sign-up's hashing memory settles
        self.idle_rss = proc_kib(self.pid, "VmRSS")

    def request(self, raw, timeout=10):
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as sock:
            sock.sendall(raw)
            return read_answer(sock)

    def above_idle_mib(self, field="VmRSS"):
        return (proc_kib(self.pid, field) - self.idle_rss) / 1024

    def stop(self):
        self.process.terminate()
        self.process.wait()
        subprocess.run(["rm", "-rf", self.data])


def read_answer(sock):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            return data
        data += chunk
    head, body = data.split(b"\r\n\r\n", 1)
    length = int(re.search(rb"Content-Length: (\d+)", head).group(1))
    while len(body) < length:
        chunk = sock.recv(65536)
        if not chunk:
            break
        body += chunk
    return head + b"\r\n\r\n" + body


def connect_many(port, count):
    sockets = []
    for _ in range(count):
        sock = socket.socket()
        sock.setblocking(False)
        sock.connect_ex(("127.0.0.1", port))
        sockets.append(sock)
    time.sleep(1.0)
    return sockets


def still_open(sockets):
    open_count = 0
    for sock in sockets:
        try:
            open_count += sock.recv(1, socket.MSG_PEEK) != b""
        except BlockingIOError:
            open_count += 1
        except OSError:
            pass
    return open_count


def time_new_client(server, rounds=20):
    waits = []
    request = b"GET /api/workspaces HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer %s\r\n\r\n" % server.token
    for _ in range(rounds):
        start = time.perf_counter()
        try:
            answer = server.request(request, timeout=5)
            ok = answer.startswith(b"HTTP/1.1 200")
        except OSError:
            ok = False
        waits.append((time.perf_counter() - start) * 1000 if ok else float("inf"))
        time.sleep(0.05)
    return waits


def describe(waits):
    served = [w for w in waits if w != float("inf")]
    if not served:
        return "no answer in 5 s"
    text = f"median {statistics.median(served):.1f} ms, max {max(served):.1f} ms"
    if len(served) < len(waits):
        text += f", {len(waits) - len(served)} of {len(waits)} unanswered"
    return text


def trickle(server, label, head, piece, rounds, clients=100, pause=0.05):
    sockets = []
    for _ in range(clients):
        sock = socket.create_connection(("127.0.0.1", server.port))
        sock.setblocking(False)
        try:
            sock.send(head)
        except OSError:
            pass
        sockets.append(sock)
    sent = 0
    peak = 0.0
    answers = {}
    answered = set()
    for _ in range(rounds):
        for sock in sockets:
            try:
                sent += sock.send(piece)
            except OSError:
                pass
            # Read as a browser would while it sends, so an early refusal is seen.
            try:
                data = sock.recv(4096)
                if data.startswith(b"HTTP/1.1 ") and sock not in answered:
                    answered.add(sock)
                    status = data[9:12].decode()
                    answers[status] = answers.get(status, 0) + 1
            except OSError:
                pass
        peak = max(peak, server.above_idle_mib())
        time.sleep(pause)
    for sock in sockets:
        sock.close()
    seen = ", ".join(f"{count} x {status}" for status, count in sorted(answers.items())) or "none"
    print(f"  {label}: {sent / 2**20:.0f} MiB sent by {clients} clients; "
          f"RSS at most {peak:+.1f} MiB above idle; answers {seen}")
    time.sleep(2.5)  # refused connections finish their lingering close


def main():
    resource.setrlimit(resource.RLIMIT_NOFILE, (20000, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
    load = os.getloadavg()
    print(f"load average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}")

    server = Server()
    try:
        print(f"server as started from a shell (idle RSS {server.idle_rss / 1024:.1f} MiB)")
        held = connect_many(server.port, 1000)
        print(f"  1,000 idle connections: RSS {server.above_idle_mib():+.1f} MiB above idle, "
              f"{still_open(held)} still open")
        print(f"  new client while they are held: {describe(time_new_client(server))}")
        for sock in held:
            sock.close()
        time.sleep(0.5)
        piece = b" " * 65536
        trickle(server, "declared 200 MB each",
                b"POST /auth/sign-up HTTP/1.1\r\nHost: x\r\nContent-Length: 200000000\r\n\r\n", piece, 40)
        chunk = b"10000\r\n" + piece + b"\r\n"
        trickle(server, "chunked without end",
                b"POST /auth/sign-up HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", chunk, 40)
        trickle(server, "declared 1 MiB, sent slowly",
                b"POST /auth/sign-up HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n", b" " * 16384, 60,
                pause=0.1)
        print(f"  afterwards: RSS {server.above_idle_mib():+.1f} MiB above idle")
    finally:
        server.stop()

    server = Server(descriptor_limit=1024)
    try:
        print("server under ulimit -n 1024")
        mid_body = b"POST /api/workspaces HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{"
        # 1,000 leaves the server a few descriptors of its own; 1,100 is past the limit.
        for count, label, opening in ((1000, "idle", None), (1100, "idle", None), (1000, "each mid-body", mid_body),
                                      (1100, "each mid-body", mid_body)):
            held = connect_many(server.port, count)
            if opening:
                for sock in held:
                    try:
                        sock.send(opening)
                    except OSError:
                        pass
                time.sleep(0.5)
            cpu_before = cpu_seconds(server.pid)
            waits = time_new_client(server)
            time.sleep(2.0)
            cpu = (cpu_seconds(server.pid) - cpu_before) / (2.0 + sum(w for w in waits if w != float("inf")) / 1000
                                                             + 0.05 * len(waits))
            print(f"  {count:,} connections held ({label}): new client {describe(waits)}; "
                  f"{still_open(held)} held ones still open; server CPU {cpu * 100:.0f} %")
            for sock in held:
                sock.close()
            time.sleep(1.0)
    finally:
        server.stop()


if __name__ == "__main__":
    main()
