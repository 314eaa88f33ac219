#!/usr/bin/env python3
# Holds N connections to the service that are idle or trickle a request one byte at a
# time, reopening any the server closes, until killed. Usage: idle-clients.py PORT N
import socket, sys, time

port, count = int(sys.argv[1]), int(sys.argv[2])
request = b"POST /current HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
conns = []

def connect(i):
    s = socket.socket()
    s.setblocking(False)
    s.connect_ex(("127.0.0.1", port))
    return [s, i % 2, 0]  # socket, slow (1) or idle (0), bytes sent

for i in range(count):
    conns.append(connect(i))
while True:
    for c in conns:
        s, slow, sent = c
        try:
            if slow and sent < len(request):
                s.send(request[sent:sent + 1])
                c[2] += 1
            elif s.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT) == b"":
                raise OSError("closed")
        except BlockingIOError:
            pass
        except OSError:
            s.close()
            c[:] = connect(slow)
    time.sleep(0.5)
