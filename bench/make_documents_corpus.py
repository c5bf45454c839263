#!/usr/bin/env python3
"""Writes a deterministic corpus of office documents and archives for the documents benchmark: docx,
xlsx, odt, zip archives of mail and prose, tar.gz archives, and bare .gz files, all holding the text
that make_corpus.py writes (addresses among mail headers and prose); with --pdf, PDF files of prose
too. Nothing is nested, so that `unzip -p` and `zcat` see the same text as the reader.

usage: make_documents_corpus.py OUTPUT_FOLDER [--seed N] [--files N] [--megabytes N] [--pdf]
  --megabytes is the size of the text inside (uncompressed).
"""
import argparse
import gzip
import io
import os
import random
import sys
import tarfile
import zipfile
import zlib
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_corpus import mail, prose, sentence  # noqa: E402

STAMP = (2024, 1, 1, 0, 0, 0)
TYPES = '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'


def zip_bytes(members):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data in members:
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_STORED if name == "mimetype" else zipfile.ZIP_DEFLATED
            archive.writestr(info, data)
    return buffer.getvalue()


def paragraphs(rng, size):
    out, total = [], 0
    while total < size:
        text = " ".join(sentence(rng, 0.3) for _ in range(rng.randrange(2, 6)))
        out.append(text)
        total += len(text)
    return out


def runs(text, rng):
    """Word splits a paragraph into runs at formatting changes: cut the text at random places."""
    cuts = sorted(rng.sample(range(1, len(text)), min(3, len(text) - 1)))
    pieces = [text[a:b] for a, b in zip([0] + cuts, cuts + [len(text)])]
    return "".join('<w:r><w:t xml:space="preserve">%s</w:t></w:r>' % escape(p) for p in pieces)


def docx(rng, size):
    body = "".join("<w:p>%s</w:p>" % runs(p, rng) for p in paragraphs(rng, size))
    xml = ('<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/'
           'wordprocessingml/2006/main"><w:body>%s</w:body></w:document>' % body)
    return zip_bytes([("[Content_Types].xml", TYPES), ("word/document.xml", xml)])


def xlsx(rng, size):
    strings = paragraphs(rng, size)
    shared = "".join("<si><t>%s</t></si>" % escape(s) for s in strings)
    rows = "".join('<row r="%d"><c r="A%d" t="s"><v>%d</v></c></row>' % (i + 1, i + 1, i) for i in range(len(strings)))
    return zip_bytes([("[Content_Types].xml", TYPES),
                      ("xl/sharedStrings.xml", '<?xml version="1.0"?><sst>%s</sst>' % shared),
                      ("xl/worksheets/sheet1.xml", '<?xml version="1.0"?><worksheet><sheetData>%s</sheetData>'
                                                   '</worksheet>' % rows)])


def odt(rng, size):
    body = "".join("<text:p>%s</text:p>" % escape(p) for p in paragraphs(rng, size))
    content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content><office:body><office:text>%s'
               '</office:text></office:body></office:document-content>' % body)
    return zip_bytes([("mimetype", "application/vnd.oasis.opendocument.text"),
                      ("META-INF/manifest.xml", "<manifest:manifest/>"), ("content.xml", content)])


def texts(rng, size, count):
    return [("folder%d/part%03d.txt" % (i % 3, i), (mail if i % 2 else prose)(rng, size // count).encode())
            for i in range(count)]


def zip_archive(rng, size):
    return zip_bytes(texts(rng, size, rng.randrange(3, 10)))


def tar_gz(rng, size):
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w") as archive:
        for name, data in texts(rng, size, rng.randrange(3, 10)):
            info = tarfile.TarInfo(name)
            info.size, info.mtime = len(data), 0
            archive.addfile(info, io.BytesIO(data))
    return gzip.compress(raw.getvalue(), 6, mtime=0)


def bare_gz(rng, size):
    return gzip.compress(mail(rng, size).encode(), 6, mtime=0)


def pdf_text(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def pdf(rng, size):
    """Pages of Helvetica prose, 60 lines each, in FlateDecode content streams."""
    lines = [line[:90] for p in paragraphs(rng, size) for line in (p[i:i + 90] for i in range(0, len(p), 90))]
    objects = [None, None, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for first in range(0, len(lines), 60):
        content = "BT /F1 9 Tf 11 TL 40 760 Td\n" + "".join(
            "(%s) '\n" % pdf_text(line) for line in lines[first:first + 60]) + "ET"
        packed = zlib.compress(content.encode("latin-1", "replace"), 6)
        objects.append(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(packed) + packed + b"\nendstream")
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
                       b">> >> /Contents %d 0 R >>" % len(objects))
        kids.append(len(objects))
    objects[0] = b"<< /Type /Catalog /Pages 2 0 R >>"
    objects[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % k for k in kids), len(kids))
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


KINDS = [("docx", docx), ("xlsx", xlsx), ("odt", odt), ("zip", zip_archive), ("tar.gz", tar_gz),
         ("txt.gz", bare_gz)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--files", type=int, default=300)
    parser.add_argument("--megabytes", type=int, default=100)
    parser.add_argument("--pdf", action="store_true", help="PDF files too, one kind among the others")
    args = parser.parse_args()
    kinds = KINDS + [("pdf", pdf)] if args.pdf else KINDS
    rng = random.Random(args.seed)
    os.makedirs(args.output, exist_ok=True)
    per_file = args.megabytes * 1_000_000 // args.files
    for i in range(args.files):
        extension, make = kinds[i % len(kinds)]
        size = int(per_file * rng.uniform(0.5, 1.5))
        with open(os.path.join(args.output, "file%04d.%s" % (i, extension)), "wb") as out:
            out.write(make(rng, size))


if __name__ == "__main__":
    main()
