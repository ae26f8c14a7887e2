#!/usr/bin/python3
"""Reads a DBF, XLS or XLSX file with independent readers (python3-dbf,
python3-xlrd, python3-openpyxl) and prints what a test needs to know about it
as JSON."""
import hashlib
import json
import struct
import sys


def dbf_report(path):
    import dbf
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    fields = []
    for name in table.field_names:
        info = table.field_info(name)
        fields.append({'name': name, 'type': chr(info[0]) if isinstance(info[0], int) else str(info[0]),
                       'width': info[1], 'decimals': info[2]})
    rows = []
    for record in table:
        row = []
        for name in table.field_names:
            value = record[name]
            if isinstance(value, str):
                value = value.rstrip()
            elif value is None or isinstance(value, (bool, int, float)):
                pass
            elif hasattr(value, 'isoformat'):
                value = value.isoformat() if value else None
            else:
                value = str(value)
            row.append(value)
        rows.append(row)
    with open(path, 'rb') as f:
        header = f.read(32)
    codepage = str(table.codepage)
    table.close()
    return {'kind': 'dbf', 'ldid': header[29], 'codepage': codepage, 'fields': fields, 'rows': rows}


def ansi_bytes(text):
    # What a Windows program reading the cell into code page 1251 gets
    # (Windows maps U+0098 to byte 0x98, Python's codec does not know it).
    return b''.join(b'\x98' if ch == '\x98' else ch.encode('cp1251') for ch in text).hex()


def workbook_records(path):
    from xlrd import compdoc
    with open(path, 'rb') as f:
        doc = compdoc.CompDoc(f.read(), logfile=open('/dev/null', 'w'))
    stream = doc.get_named_stream('Workbook')
    pos, records = 0, []
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from('<HH', stream, pos)
        records.append((rid, stream[pos + 4:pos + 4 + size]))
        pos += 4 + size
    return records


def footer(path):
    for rid, data in workbook_records(path):
        if rid == 0x0015 and data:
            count, flags = struct.unpack_from('<HB', data, 0)
            raw = data[3:]
            return raw[:2 * count].decode('utf-16-le') if flags & 1 else raw[:count].decode('latin-1')
    return None


def xls_report(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True, logfile=open('/dev/null', 'w'))
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            font = book.font_list[book.xf_list[cell.xf_index].font_index]
            value = cell.value
            entry = {'type': cell.ctype, 'bold': font.weight >= 700}
            if cell.ctype == xlrd.XL_CELL_DATE:
                value = xlrd.xldate.xldate_as_datetime(value, book.datemode).date().isoformat()
            if isinstance(value, str):
                entry['ansi'] = ansi_bytes(value) if all(
                    ch == '\x98' or ord(ch) < 128 or _in_cp1251(ch) for ch in value) else None
            entry['value'] = value
            row.append(entry)
        rows.append(row)
    return {'kind': 'xls', 'sheets': book.sheet_names(), 'footer': footer(path), 'rows': rows}


def _in_cp1251(ch):
    try:
        ch.encode('cp1251')
        return True
    except UnicodeEncodeError:
        return False


def stream_check(path):
    """The one stream of a compound file, to compare with what was put in."""
    from xlrd import compdoc
    with open(path, 'rb') as f:
        doc = compdoc.CompDoc(f.read(), logfile=open('/dev/null', 'w'))
    stream = doc.get_named_stream('Workbook')
    return {'kind': 'cfb', 'size': len(stream), 'sha1': hashlib.sha1(stream).hexdigest()}


def xlsx_report(path):
    """Every cell's kind as openpyxl sees it ('n' number, 's' text, 'd' date,
    'b' logical) and its value; the first 1000 rows and the last one, and the
    number of rows."""
    import datetime
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    sheet = book.worksheets[0]
    rows, count, last = [], 0, None
    for row in sheet.iter_rows():
        out = []
        for cell in row:
            value = cell.value
            if isinstance(value, (datetime.datetime, datetime.date)):
                value = (value.date() if isinstance(value, datetime.datetime) else value).isoformat()
            font = getattr(cell, 'font', None)
            out.append({'type': cell.data_type if value is not None else None, 'value': value,
                        'bold': bool(font is not None and font.b),
                        'format': getattr(cell, 'number_format', None)})
        count += 1
        last = out
        if count <= 1000:
            rows.append(out)
    return {'kind': 'xlsx', 'sheets': book.sheetnames, 'count': count, 'rows': rows, 'last': last}


if __name__ == '__main__':
    mode, path = sys.argv[1], sys.argv[2]
    report = {'dbf': dbf_report, 'xls': xls_report, 'xlsx': xlsx_report, 'cfb': stream_check}[mode](path)
    json.dump(report, sys.stdout, ensure_ascii=False)
