#!/usr/bin/env python3
"""Writes a deterministic corpus for the extraction benchmark: about 200 MB in 2,000 files of mail
with headers, HTML, prose, CSV and some binary data.

usage: make_corpus.py OUTPUT_FOLDER [--seed N] [--files N] [--megabytes N]
"""
import argparse
import os
import random

FIRST = ["ann", "bob", "carl", "dora", "emil", "fay", "gus", "hana", "ivan", "jo", "kim", "lea", "max",
         "nina", "otto", "pia", "quinn", "rosa", "sam", "tina", "uwe", "vera", "walt", "xena", "yuri", "zoe"]
LAST = ["smith", "mueller", "dupont", "rossi", "garcia", "novak", "kowalski", "jensen", "silva", "tanaka",
        "oconnor", "van.dijk", "petrov", "lindqvist", "moreau", "schmidt", "nagy", "horvat", "popescu"]
HOSTS = ["mail", "post", "example", "company", "webmail", "uni-stadt", "shop", "news", "lists", "mx1",
         "support", "sales", "info", "kontakt", "service"]
TLDS = ["com", "org", "net", "de", "fr", "co.uk", "it", "nl", "info", "biz", "museum", "xyz", "ch", "at"]
WORDS = ("the of and to in is that for it as was with be by on not he this are or his from at which but "
         "have an they you were her she there been one all we their has would when if so no will more "
         "about out up them some could into than then its only other new two also time may these like "
         "mailing list reply message meeting report invoice order customer address contact please").split()


def address(rng):
    local = rng.choice(FIRST)
    kind = rng.random()
    if kind < 0.5:
        local += "." + rng.choice(LAST)
    elif kind < 0.7:
        local += str(rng.randrange(1, 999))
    elif kind < 0.8:
        local = local.capitalize() + "_" + rng.choice(LAST).upper()
    return "%s@%s.%s" % (local, rng.choice(HOSTS), rng.choice(TLDS))


def sentence(rng, mention=0.15):
    words = [rng.choice(WORDS) for _ in range(rng.randrange(6, 18))]
    if rng.random() < mention:
        words.insert(rng.randrange(len(words)), address(rng) + rng.choice(["", ".", ",", ")", ">"]))
    return " ".join(words).capitalize() + "."


def mail(rng, size):
    parts = []
    total = 0
    while total < size:
        sender = address(rng)
        msgid = "<%08x.%d@%s.%s>" % (rng.getrandbits(32), rng.randrange(10**6), rng.choice(HOSTS), rng.choice(TLDS))
        header = [
            "Received: from %s (%s [10.%d.%d.%d])\r\n\tby mx.%s.com with ESMTP id <%x@mx.%s.com>;\r\n"
            % (rng.choice(HOSTS), rng.choice(HOSTS), rng.randrange(256), rng.randrange(256), rng.randrange(256),
               rng.choice(HOSTS), rng.getrandbits(40), rng.choice(HOSTS)),
            "Received: from relay (IDENT:%s@relay.%s.net) with SMTP id <%x@relay.%s.net>\r\n"
            % (rng.choice(FIRST), rng.choice(HOSTS), rng.getrandbits(32), rng.choice(HOSTS)),
            "From: %s <%s>\r\n" % (rng.choice(FIRST).capitalize(), sender),
            "To: %s\r\n" % ", ".join(address(rng) for _ in range(rng.randrange(1, 4))),
            "Message-ID: %s\r\n" % msgid,
            "References: <%x@%s.com>\r\n <%x@%s.org>\r\n" % (rng.getrandbits(32), rng.choice(HOSTS),
                                                            rng.getrandbits(32), rng.choice(HOSTS)),
            "In-Reply-To: <%x@%s.com>\r\n" % (rng.getrandbits(32), rng.choice(HOSTS)),
            "Subject: %s\r\n\r\n" % sentence(rng, 0),
        ]
        body = "\r\n".join(sentence(rng) for _ in range(rng.randrange(5, 40)))
        text = "".join(header) + body + "\r\n\r\n"
        parts.append(text)
        total += len(text)
    return "".join(parts)


def html(rng, size):
    parts = ["<html><head><title>Contacts</title></head><body>\n"]
    total = 0
    while total < size:
        a = address(rng)
        kind = rng.random()
        if kind < 0.3:
            line = '<p><a href="mailto:%s" title=%s>%s</a></p>\n' % (a, address(rng), sentence(rng, 0))
        elif kind < 0.5:
            line = '<div class="c"><img src="logo.png" alt="logo" width="12"> %s</div>\n' % sentence(rng)
        else:
            line = "<p>%s</p>\n" % sentence(rng)
        parts.append(line)
        total += len(line)
    parts.append("</body></html>\n")
    return "".join(parts)


def prose(rng, size):
    parts = []
    total = 0
    while total < size:
        line = " ".join(sentence(rng, 0.08) for _ in range(rng.randrange(2, 6))) + "\n"
        parts.append(line)
        total += len(line)
    return "".join(parts)


def csv(rng, size):
    parts = ["id;name;email;city;amount\r\n"]
    total = 0
    n = 0
    while total < size:
        n += 1
        line = "%d;%s %s;%s;%s;%d.%02d\r\n" % (n, rng.choice(FIRST), rng.choice(LAST), address(rng),
                                              rng.choice(HOSTS), rng.randrange(10000), rng.randrange(100))
        parts.append(line)
        total += len(line)
    return "".join(parts)


def binary(rng, size):
    data = bytearray(rng.randbytes(size))
    # A few addresses inside binary data, as in word-processor files.
    for _ in range(size // 20000):
        a = address(rng).encode("ascii")
        at = rng.randrange(0, max(1, size - len(a)))
        data[at:at + len(a)] = a
    return bytes(data)


KINDS = [("eml", mail, 0.4), ("html", html, 0.2), ("txt", prose, 0.2), ("csv", csv, 0.12), ("bin", binary, 0.08)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--megabytes", type=int, default=200)
    options = parser.parse_args()

    rng = random.Random(options.seed)
    os.makedirs(options.output, exist_ok=True)
    # Sizes spread from small to several times the average, as real folders are; scaled so that the
    # total comes out at the size asked for.
    target = options.megabytes * 1_000_000
    draws = [rng.expovariate(1.0) for _ in range(options.files)]
    scale = target / sum(draws)
    written = 0
    for i in range(options.files):
        roll = rng.random()
        for extension, make, share in KINDS:
            if roll < share:
                break
            roll -= share
        size = max(200, int(draws[i] * scale))
        content = make(rng, size)
        data = content if isinstance(content, bytes) else content.encode("latin-1")
        with open(os.path.join(options.output, "file%04d.%s" % (i, extension)), "wb") as out:
            out.write(data)
        written += len(data)
    print("%d files, %.1f MB in %s" % (options.files, written / 1e6, options.output))


if __name__ == "__main__":
    main()
