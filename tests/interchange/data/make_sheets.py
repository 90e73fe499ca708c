#!/usr/bin/python3
# make_sheets.py - writes the workbooks of
# tests/interchange/spreadsheet_reader_test.cpp into OUTDIR:
#   /usr/bin/python3 make_sheets.py OUTDIR
# addresses.ods and addresses.xls with the spreadsheet writers Debian packages
# (python3-odf for OpenDocument, python3-xlwt for BIFF8), and letter.odt, an
# OpenDocument file that is not a spreadsheet. The test writes the same rows
# to an .xlsx itself with libxlsxwriter and expects the same cells from all
# three. The rest are small workbooks written here by hand, XML in a zip, for
# what those writers do not write: inline strings and cells without
# references in .xlsx, repeated rows and cells, paragraphs, spaces and notes
# in .ods, and sheets past the row and column limits.
import datetime
import os
import sys
import zipfile

import xlwt
from odf.opendocument import OpenDocumentSpreadsheet, OpenDocumentText
from odf.table import Table, TableCell, TableRow
from odf.text import P, Span

out = sys.argv[1]

# Each cell: a str, an int or float, ("rich", [runs]), ("formula", expression
# in the reference style of the kind, cached value), ("date", date) or None
# (an empty cell).
ADDRESSES = [
    ["Name", "Company", "Street", "City", "State", "ZIP", "Phone", "Note"],
    ["Ann Example", "Acme", "12 Main St", "Boston", "MA", 2840, 4015550123, "'Tis the season"],
    ["Zo\u00eb M\u00fcller", ("rich", ["Bold", " Co"]), "5 Elm Rd", "\u0141\u00f3d\u017a", None, "02840", 12.5],
    [],
    ["Cy Dee", "Acme", "1 Pine", "Newport", "RI", ("formula", "F2*2", 5680),
     ("date", datetime.date(2024, 1, 15)), None],
]
OTHER = [
    ["Second", "sheet"],
    [1, 2.25],
]


def write_ods(path):
    doc = OpenDocumentSpreadsheet()
    for name, rows in (("Addresses", ADDRESSES), ("Other", OTHER)):
        table = Table(name=name)
        for row in rows:
            tr = TableRow()
            for value in row or [None]:
                tr.addElement(ods_cell(value))
            table.addElement(tr)
        doc.spreadsheet.addElement(table)
    doc.save(path)


def ods_cell(value):
    if value is None:
        return TableCell()
    if isinstance(value, str):
        cell = TableCell(valuetype="string")
        cell.addElement(P(text=value))
    elif isinstance(value, (int, float)):
        cell = TableCell(valuetype="float", value=value)
        cell.addElement(P(text=str(value)))
    elif value[0] == "rich":
        cell = TableCell(valuetype="string")
        p = P()
        for run in value[1]:
            p.addElement(Span(text=run))
        cell.addElement(p)
    elif value[0] == "formula":
        col, row = value[1][0], value[1][1]
        cell = TableCell(formula="of:=[.%s%s]%s" % (col, row, value[1][2:]),
                         valuetype="float", value=value[2])
        cell.addElement(P(text=str(value[2])))
    else:
        cell = TableCell(valuetype="date", datevalue=value[1].isoformat())
        cell.addElement(P(text=value[1].isoformat()))
    return cell


def write_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    bold = xlwt.easyfont("bold true")
    date = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    for name, rows in (("Addresses", ADDRESSES), ("Other", OTHER)):
        sheet = book.add_sheet(name)
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if value is None:
                    continue
                if isinstance(value, (str, int, float)):
                    sheet.write(r, c, value)
                elif value[0] == "rich":
                    sheet.write_rich_text(r, c, [(value[1][0], bold)] + value[1][1:])
                elif value[0] == "formula":
                    # xlwt stores no cached result: the value stands for it.
                    sheet.write(r, c, value[2])
                else:
                    sheet.write(r, c, value[1], date)
    book.save(path)


def write_odt(path):
    doc = OpenDocumentText()
    doc.text.addElement(P(text="Dear Ann,"))
    doc.save(path)


XLSX_TYPES = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/data.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    '<Override PartName="/xl/sharedStrings.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
    '</Types>')
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"


def write_xlsx(path, sheet_data, shared_strings):
    """One sheet named Data, its part not named sheet1.xml."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", XLSX_TYPES)
        z.writestr("_rels/.rels",
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
                   '</Relationships>' % RELS)
        z.writestr("xl/workbook.xml",
                   '<workbook xmlns="%s" xmlns:r="%s"><sheets>'
                   '<sheet name="Data" sheetId="1" r:id="rId7"/></sheets></workbook>' % (MAIN, RELS))
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId7" Type="%s/worksheet" Target="worksheets/data.xml"/>'
                   '<Relationship Id="rId8" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
                   '</Relationships>' % (RELS, RELS))
        z.writestr("xl/worksheets/data.xml",
                   '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN, sheet_data))
        z.writestr("xl/sharedStrings.xml", '<sst xmlns="%s">%s</sst>' % (MAIN, shared_strings))


def write_ods_by_hand(path, tables):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                   zipfile.ZIP_STORED)
        z.writestr("META-INF/manifest.xml",
                   '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">'
                   '<manifest:file-entry manifest:full-path="/" '
                   'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
                   '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                   '</manifest:manifest>')
        z.writestr("content.xml",
                   '<office:document-content '
                   'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                   'xmlns:o="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                   'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
                   'xmlns:t="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
                   'xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.2">'
                   '<office:body><office:spreadsheet>%s</office:spreadsheet></office:body>'
                   '</office:document-content>' % tables)


def text_cell(body, attrs=""):
    return '<t:table-cell o:value-type="string"%s>%s</t:table-cell>' % (attrs, body)


write_ods(os.path.join(out, "addresses.ods"))
write_xls(os.path.join(out, "addresses.xls"))
write_odt(os.path.join(out, "letter.odt"))

write_xlsx(os.path.join(out, "inline.xlsx"),
           '<row r="1"><c r="A1" t="inlineStr"><is><t>Inline</t></is></c>'
           '<c r="B1" t="s"><v>0</v></c>'
           '<c r="C1" t="str"><f>A1</f><v>Inline</v></c>'
           '<c r="D1" t="b"><v>1</v></c>'
           '<c r="E1" t="inlineStr"><is><r><t>Ri</t></r><r><rPr><b/></rPr><t>ch</t></r>'
           '<rPh sb="0" eb="1"><t>PH</t></rPh></is></c></row>'
           '<row r="3"><c r="B3"><v>2840.000</v></c><c r="C3" t="s"><v>1</v></c></row>'
           '<row><c><v>1</v></c><c t="inlineStr"><is><t>no reference</t></is></c></row>',
           '<si><t>Line_x000D_two</t></si><si><t>A &amp; B_x005F_x0041_</t></si>')
write_xlsx(os.path.join(out, "far_row.xlsx"),
           '<row r="1"><c r="A1"><v>1</v></c></row><row r="1048577"><c r="A1048577"><v>1</v></c></row>', "")
write_xlsx(os.path.join(out, "far_column.xlsx"), '<row r="1"><c r="XFE1"><v>1</v></c></row>', "")

write_ods_by_hand(
    os.path.join(out, "layout.ods"),
    '<t:table t:name="Layout">'
    '<t:table-header-rows><t:table-row>'
    + text_cell('<text:p>12<text:s text:c="3"/>Main</text:p>')
    + text_cell('<text:p>Line 1</text:p><text:p>Line 2</text:p>')
    + text_cell('<text:p>a<text:line-break/>b<text:tab/>c</text:p>')
    + text_cell('<text:p>x</text:p>', ' t:number-columns-repeated="3"')
    + '</t:table-row></t:table-header-rows>'
    '<t:table-row t:number-rows-repeated="2">'
    '<t:table-cell o:value-type="float" o:value="7"><text:p>7</text:p></t:table-cell>'
    + text_cell('<text:p>s</text:p>') + '</t:table-row>'
    '<t:table-row t:number-rows-repeated="2"><t:table-cell t:number-columns-repeated="1024"/></t:table-row>'
    '<t:table-row>'
    '<t:table-cell o:value-type="percentage" o:value="0.25"><text:p>25%</text:p></t:table-cell>'
    '<t:table-cell o:value-type="currency" o:currency="USD" o:value="12.5"><text:p>$12.50</text:p></t:table-cell>'
    '<t:table-cell o:value-type="boolean" o:boolean-value="true"><text:p>TRUE</text:p></t:table-cell>'
    '<t:table-cell o:value-type="time" o:time-value="PT12H30M00S"><text:p>12:30</text:p></t:table-cell>'
    '<t:table-cell o:value-type="string" o:string-value="from the attribute"/>'
    + text_cell('<text:p><text:a xlink:href="https://example.org/">link</text:a> here</text:p>',
                ' t:number-columns-spanned="2"')
    + '<t:covered-table-cell/>'
    '<t:table-cell o:value-type="date" o:date-value="2024-01-15T12:00:00"><text:p>2024-01-15</text:p></t:table-cell>'
    + text_cell('<office:annotation><text:p>a note</text:p></office:annotation><text:p>end</text:p>')
    + '</t:table-row>'
    '<t:table-row t:number-rows-repeated="1048570"><t:table-cell t:number-columns-repeated="16384"/></t:table-row>'
    '</t:table>')
write_ods_by_hand(
    os.path.join(out, "far_row.ods"),
    '<t:table t:name="Data"><t:table-row t:number-rows-repeated="1048576"><t:table-cell/></t:table-row>'
    '<t:table-row><t:table-cell o:value-type="float" o:value="1"/></t:table-row></t:table>')
write_ods_by_hand(
    os.path.join(out, "far_column.ods"),
    '<t:table t:name="Data"><t:table-row><t:table-cell t:number-columns-repeated="16384"/>'
    '<t:table-cell o:value-type="float" o:value="1"/></t:table-row></t:table>')
