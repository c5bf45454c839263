#!/usr/bin/env python3
"""Writes the committed fixtures for reading inside documents and archives (run once; the outputs are
committed, and running it again gives the same bytes):

- compressed_text.pdf: a two-page PDF whose page text streams are FlateDecode-compressed (zlib), so
  the addresses are not in the file as bytes.
- reading_tree/: one file of every kind extraction reads with subfolders, documents and decoding on,
  and plain text in two levels of subfolders; reading_tree.expected lists the addresses a reader sees
  there, lower case, in the order extraction writes them (folder by folder, each folder's files in
  case-folded name order before its subfolders; doubles removed).

usage: make_fixtures.py [OUTPUT_FOLDER]   (default: the folder of this script)
"""
import base64
import gzip
import io
import os
import sys
import tarfile
import zipfile
import zlib

STAMP = (2024, 1, 1, 0, 0, 0)


def pdf(pages):
    """A PDF with one FlateDecode content stream per page, each showing one line of Helvetica."""
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    pages_id = add(None)
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    kids = []
    for text in pages:
        content = ("BT /F1 12 Tf 72 720 Td (%s) Tj ET" % text).encode("latin-1")
        packed = zlib.compress(content, 9)
        stream = add(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(packed) + packed + b"\nendstream")
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] "
                        b"/Resources << /Font << /F1 %d 0 R >> >> /Contents %d 0 R >>" % (pages_id, font, stream)))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % pages_id
    objects[pages_id - 1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (
        b" ".join(b"%d 0 R" % k for k in kids), len(kids))
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
    return bytes(out)


def zip_of(members, compression=zipfile.ZIP_DEFLATED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data in members:
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_STORED if name == "mimetype" else compression
            archive.writestr(info, data)
    return buffer.getvalue()


def tar_gz_of(members):
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.PAX_FORMAT) as archive:
        for name, data in members:
            info = tarfile.TarInfo(name)
            info.size = len(data)
            info.mtime = 0
            info.mode = 0o644
            archive.addfile(info, io.BytesIO(data))
    return gzip.compress(raw.getvalue(), mtime=0)


W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/'
                 'package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>')


def docx():
    body = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document %s><w:body>'
            '<w:p><w:r><w:t xml:space="preserve">Write to </w:t></w:r><w:r><w:rPr><w:b/></w:rPr>'
            '<w:t>anna.split</w:t></w:r><w:r><w:t>@example.com</w:t></w:r><w:r><w:t xml:space="preserve">'
            ' today.</w:t></w:r></w:p><w:p><w:hyperlink r:id="rId9"><w:r><w:t>Mail the office</w:t></w:r>'
            '</w:hyperlink></w:p></w:body></w:document>' % W)
    rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
            'package/2006/relationships"><Relationship Id="rId9" Type="http://schemas.openxmlformats.org/'
            'officeDocument/2006/relationships/hyperlink" Target="mailto:link.person@example.org" '
            'TargetMode="External"/></Relationships>')
    return zip_of([("[Content_Types].xml", CONTENT_TYPES), ("word/document.xml", body),
                   ("word/_rels/document.xml.rels", rels)])


def xlsx():
    shared = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/'
              'spreadsheetml/2006/main" count="2" uniqueCount="2"><si><t>Contact</t></si>'
              '<si><t>shared.string@example.de</t></si></sst>')
    sheet = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/'
             'spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s">'
             '<v>1</v></c></row><row r="2"><c r="A2" t="inlineStr"><is><t>inline.string@example.de</t></is>'
             '</c><c r="B2"><v>42</v></c></row></sheetData></worksheet>')
    return zip_of([("[Content_Types].xml", CONTENT_TYPES), ("xl/sharedStrings.xml", shared),
                   ("xl/worksheets/sheet1.xml", sheet)])


def pptx():
    slide = ('<?xml version="1.0" encoding="UTF-8"?><p:sld xmlns:a="http://schemas.openxmlformats.org/'
             'drawingml/2006/main" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">'
             '<p:cSld><p:spTree><p:sp><p:txBody><a:p><a:r><a:t>Questions: slide.</a:t></a:r><a:r>'
             '<a:t>person@example.net</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>')
    return zip_of([("[Content_Types].xml", CONTENT_TYPES), ("ppt/slides/slide1.xml", slide)])


def open_document(mimetype, body):
    content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content '
               'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
               'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
               'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body>%s'
               '</office:body></office:document-content>' % body)
    return zip_of([("mimetype", mimetype), ("META-INF/manifest.xml", "<manifest:manifest/>"),
                   ("content.xml", content)])


def odt():
    return open_document("application/vnd.oasis.opendocument.text",
                         '<office:text><text:p>Ask odt.<text:span text:style-name="T1">span</text:span>'
                         '@example.org please.</text:p></office:text>')


def ods():
    return open_document("application/vnd.oasis.opendocument.spreadsheet",
                         '<office:spreadsheet><table:table><table:table-row><table:table-cell><text:p>Name'
                         '</text:p></table:table-cell><table:table-cell><text:p>ods.cell@example.com</text:p>'
                         '</table:table-cell></table:table-row></table:table></office:spreadsheet>')


def utf16(text, codec, bom):
    data = text.encode(codec)
    if bom:
        data = (b"\xff\xfe" if codec == "utf-16-le" else b"\xfe\xff") + data
    return data


QP_MAIL = ("From: qp.sender@example.com\r\nTo: list@example.com\r\nSubject: Meeting\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
           "Please write to qp.per=\r\nson@example.hu or to qp=40example.ie about the caf=C3=A9.\r\n")

B64_MAIL = ("From: b64.sender@example.com\r\nSubject: Photo\r\nMIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n\r\n--XYZ\r\n"
            "Content-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: base64\r\n\r\n"
            + base64.encodebytes(b"The new address is b64.person@example.org from Monday.\r\n").decode()
            .replace("\n", "\r\n")
            + "--XYZ\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\n"
            + base64.encodebytes(b"binary not.text@example.org").decode().replace("\n", "\r\n")
            + "--XYZ--\r\n")

HTML = ("<html><body>\n<p>Write to html.dec&#64;example.com or html.hex&#x40;example.com,\n"
        "or html.named&commat;example&period;com.</p>\n"
        "<p><a href=\"mailto:pct.person%40example.org\">mail us</a></p>\n"
        "<p>Or bracket.person [at] example [dot] com, paren(at)example(dot)org, curly {AT} example {DOT} net.</p>\n"
        "<p>Not an address: nobody at example dot com.</p>\n</body></html>\n")


def tree(root):
    files = {
        "a_letter.docx": docx(),
        "b_sheet.xlsx": xlsx(),
        "c_slides.pptx": pptx(),
        "d_text.odt": odt(),
        "e_calc.ods": ods(),
        "f_bundle.zip": zip_of([("notes.txt", b"Notes: zip.notes@example.com\r\n"),
                                ("inner.zip", zip_of([("inner.txt", b"Inner: inner.zip@example.com\r\n")]))]),
        "g_logs.tar.gz": tar_gz_of([("logs/top.txt", b"tar.top@example.org\n"),
                                    ("logs/sub/deep.txt", b"deep: tar.deep@example.org\n")]),
        "h_single.txt.gz": gzip.compress(b"Single: gz.single@example.net\n", mtime=0),
        "i_report.pdf": pdf(["First page: pdf.one@example.org", "Second page: pdf.two@example.net"]),
        "j_utf16le_bom.txt": utf16("Windows export: utf16.lebom@example.com\r\n", "utf-16-le", True),
        "k_utf16be_bom.txt": utf16("Export: utf16.bebom@example.com\r\n", "utf-16-be", True),
        "l_utf16le.txt": utf16("Export without mark: utf16.le@example.com\r\n", "utf-16-le", False),
        "m_utf16be.txt": utf16("Export without mark: utf16.be@example.com\r\n", "utf-16-be", False),
        "n_qp_mail.eml": QP_MAIL.encode(),
        "o_b64_mail.eml": B64_MAIL.encode(),
        "p_page.html": HTML.encode(),
        "sub1/plain.txt": b"Level one: plain.one@example.com\r\n",
        "sub1/sub2/plain.txt": b"Level two: plain.two@example.org\r\n",
    }
    for name, data in files.items():
        path = os.path.join(root, "reading_tree", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data if isinstance(data, bytes) else data.encode())
    expected = [
        "anna.split@example.com", "link.person@example.org",
        "shared.string@example.de", "inline.string@example.de",
        "slide.person@example.net",
        "odt.span@example.org",
        "ods.cell@example.com",
        "zip.notes@example.com", "inner.zip@example.com",
        "tar.top@example.org", "tar.deep@example.org",
        "gz.single@example.net",
        "pdf.one@example.org", "pdf.two@example.net",
        "utf16.lebom@example.com", "utf16.bebom@example.com", "utf16.le@example.com", "utf16.be@example.com",
        "qp.sender@example.com", "list@example.com", "qp.person@example.hu", "qp@example.ie",
        "b64.sender@example.com", "b64.person@example.org",
        "html.dec@example.com", "html.hex@example.com", "html.named@example.com", "pct.person@example.org",
        "bracket.person@example.com", "paren@example.org", "curly@example.net",
        "plain.one@example.com",
        "plain.two@example.org",
    ]
    with open(os.path.join(root, "reading_tree.expected"), "w", newline="\n") as out:
        out.write("\n".join(expected) + "\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(root, "compressed_text.pdf"), "wb") as out:
        out.write(pdf(["First page: pdf.one@example.org", "Second page: pdf.two@example.net"]))
    tree(root)


if __name__ == "__main__":
    main()
