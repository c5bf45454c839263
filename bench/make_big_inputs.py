#!/usr/bin/env python3
"""Writes the big inputs of the memory benchmark: a block of about 16 MB repeated up to the size asked,
so that generating 2 GB takes seconds. Each block holds about 10,000 addresses (2,000 distinct), so
a 2 GB input holds about 1.3 million, within the address capacity.

- big.txt: mail, prose and CSV text with plain addresses (read as a file and through standard input);
- big.mbox: an mbox whose messages carry quoted-printable and base64 text parts, HTML with character
  references and cloaked addresses, and written-out [at] / [dot] forms (read with --decode).

usage: make_big_inputs.py OUTPUT_FOLDER [--megabytes N] [--seed N]
"""
import argparse
import base64
import os
import random

FIRST = ["ann", "bob", "carl", "dora", "emil", "fay", "gus", "hana", "ivan", "jo", "kim", "lea", "max"]
LAST = ["smith", "mueller", "dupont", "rossi", "garcia", "novak", "jensen", "silva", "tanaka", "petrov"]
HOSTS = ["mail", "post", "example", "company", "lists", "support", "sales", "info", "kontakt"]
TLDS = ["com", "org", "net", "de"]
WORDS = ("the of and to in is that for it as was with be by on not this are or from at which but have an "
         "they you were there been one all we their has would when if so no will more about out up them "
         "mailing list reply message meeting report invoice order customer address contact please").split()

BLOCK = 16 << 20


def addresses(rng, count):
    out = []
    for _ in range(count):
        out.append("%s.%s%d@%s.%s" % (rng.choice(FIRST), rng.choice(LAST), rng.randrange(20),
                                      rng.choice(HOSTS), rng.choice(TLDS)))
    return out


def prose(rng, words):
    return " ".join(rng.choice(WORDS) for _ in range(words))


def text_block(rng, pool):
    parts = []
    size = 0
    while size < BLOCK:
        kind = rng.random()
        if kind < 0.4:
            piece = "From: %s\nTo: %s\nSubject: %s\n\n%s\n\n" % (rng.choice(pool), rng.choice(FIRST),
                                                              prose(rng, 6), prose(rng, 300))
        elif kind < 0.8:
            piece = prose(rng, 150) + " " + rng.choice(pool) + " " + prose(rng, 150) + "\n"
        else:
            piece = "".join("%d,%s,%s\n" % (i, rng.choice(pool) if i % 4 == 0 else "-", prose(rng, 40))
                            for i in range(8))
        parts.append(piece)
        size += len(piece)
    return "".join(parts).encode("ascii")


def cloak(address):
    local, domain = address.split("@")
    spans = "<span>&#46;</span>".join(domain.split("."))
    return "%s<span>&#64;</span>%s" % (local, spans)


def mbox_block(rng, pool):
    parts = []
    size = 0
    n = 0
    while size < BLOCK:
        n += 1
        sender, to = rng.choice(pool), rng.choice(pool)
        kind = rng.random()
        head = "From MAILER-DAEMON Mon Jan  1 00:00:00 2024\nFrom: %s\nTo: %s\nMessage-ID: <m%d@%s>\n" % (
            sender, rng.choice(FIRST), n, to.split("@")[1])
        if kind < 0.3:
            body = prose(rng, 400) + " " + rng.choice(pool) + " " + prose(rng, 100)
            qp = body.replace("@", "=40")
            qp = "=\n".join(qp[i:i + 72] for i in range(0, len(qp), 72))
            piece = head + ("Content-Type: text/plain\nContent-Transfer-Encoding: quoted-printable\n\n%s\n\n"
                            % qp)
        elif kind < 0.6:
            body = (prose(rng, 400) + " " + rng.choice(pool) + " " + prose(rng, 100)).encode("ascii")
            b64 = base64.encodebytes(body).decode("ascii")
            piece = head + "Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\n%s\n" % b64
        elif kind < 0.8:
            address = rng.choice(pool)
            html = ("<p>%s <a href=\"mailto:%s\">%s</a> %s</p>" %
                    (prose(rng, 300), address.replace("@", "&#37;&#52;&#48;"), cloak(address),
                     prose(rng, 100)))
            piece = head + "Content-Type: text/html\n\n%s\n\n" % html
        else:
            address = rng.choice(pool).replace("@", " [at] ").replace(".", " [dot] ")
            piece = head + "\n%s %s %s\n\n" % (prose(rng, 400), address, prose(rng, 150))
        parts.append(piece)
        size += len(piece)
    return "".join(parts).encode("ascii")


def write(path, block, total):
    with open(path, "wb") as out:
        written = 0
        while written + len(block) <= total:
            out.write(block)
            written += len(block)
        out.write(block[:total - written])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--megabytes", type=int, default=2048)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    pool = addresses(rng, 2000)
    os.makedirs(args.folder, exist_ok=True)
    total = args.megabytes << 20
    write(os.path.join(args.folder, "big.txt"), text_block(rng, pool), total)
    write(os.path.join(args.folder, "big.mbox"), mbox_block(rng, pool), total)


if __name__ == "__main__":
    main()
