#!/usr/bin/env python3
"""The processor time of document reader programs alone: each reader reads every document of a corpus
over its channel, one reader for the whole corpus, as a worker's reader does; the readers' own user and
system time is taken from the system when they end (the driver's time is not counted). Readers are
run in turns, `runs` times each, and the medians printed.

usage: reader_cpu.py CORPUS RUNS NAME=READER...
"""
import os
import resource
import socket
import statistics
import struct
import subprocess
import sys


def read_exactly(channel, size):
    data = bytearray()
    while len(data) < size:
        chunk = channel.recv(size - len(data))
        if not chunk:
            raise RuntimeError("the reader ended")
        data += chunk
    return bytes(data)


def frame(channel):
    header = read_exactly(channel, 13)
    kind = chr(header[0])
    member, text = struct.unpack("<IQ", header[1:])
    read_exactly(channel, member)
    body = read_exactly(channel, text) if text < (1 << 20) else None
    if body is None:  # a large text: read it in parts
        left = text
        while left:
            left -= len(read_exactly(channel, min(left, 1 << 20)))
    return kind, text


def run(reader, documents):
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
    process = subprocess.Popen([reader], stdin=theirs, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, close_fds=True)
    theirs.close()
    kind, _ = frame(ours)
    if kind != "H":
        raise RuntimeError(f"{reader} did not say hello")
    text_bytes = 0
    for document in documents:
        ours.sendall(struct.pack("<QB", len(document), 0) + document)
        while True:
            kind, size = frame(ours)
            if kind == "P":
                text_bytes += size
            if kind in "DF":
                break
    ours.close()
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        raise RuntimeError(f"{reader} ended with status {status}")
    return usage.ru_utime + usage.ru_stime, text_bytes


def main():
    corpus, runs = sys.argv[1], int(sys.argv[2])
    # Each reader argument is NAME=PATH.
    readers = [argument.split("=", 1) for argument in sys.argv[3:]]
    names = sorted(n for n in os.listdir(corpus) if n.startswith("file"))
    documents = [open(os.path.join(corpus, n), "rb").read() for n in names]
    times = {name: [] for name, _ in readers}
    texts = {}
    for _ in range(runs):
        for name, reader in readers:
            cpu, text_bytes = run(reader, documents)
            times[name].append(cpu)
            texts[name] = text_bytes
    print(f"reader CPU (user+sys), {len(documents)} documents, {runs} runs:")
    for name, values in times.items():
        print(f"  {name:15s} median {statistics.median(values):.3f} s, least {min(values):.3f} s  (runs: "
              + ", ".join(f"{v:.3f}" for v in values) + f"; {texts[name]} bytes of text)")
    if len(times) == 2:
        # On a loaded machine a run's processor time grows with the others' load (shared caches):
        # the least of each is the steadiest comparison, the medians are printed too.
        (a, av), (b, bv) = times.items()
        print(f"  {a} / {b}: medians {statistics.median(av) / statistics.median(bv):.3f}, "
              f"least {min(av) / min(bv):.3f}")


if __name__ == "__main__":
    main()
