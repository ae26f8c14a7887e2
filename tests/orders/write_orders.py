#!/usr/bin/python3
# Writes order files with writers independent of ours, as other programs
# make them: xlwt (.xls), openpyxl (.xlsx), python-dbf (dBase III with
# N(12,3) quantities; FoxPro 2 with a memo field; Visual FoxPro with integer,
# currency and date-time quantities).
#   write_orders.py OUTDIR
# Every file orders the goods with alternative codes A-101 (2) and A-102 (4)
# or codes 101 (2) and 102 (4), and one line (Z-999 or 999) that is not in
# the price list.
import os
import sys

import dbf
import openpyxl
import xlwt

out = sys.argv[1]
rows = [("A-101", "Аспирин", 2), ("Z-999", "Нет в прайсе", 1), ("A-102", "Анальгин", 4)]

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Заказ")
for c, caption in enumerate(("Код", "Наименование", "Количество")):
    sheet.write(0, c, caption)
for r, row in enumerate(rows, start=1):
    for c, value in enumerate(row):
        sheet.write(r, c, value)
book.save(os.path.join(out, "xlwt.xls"))

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Заказ"
sheet.append(("Код", "Наименование", "Количество"))
for row in rows:
    sheet.append(row)
book.save(os.path.join(out, "openpyxl.xlsx"))

lines = [("101", "Аспирин", 2), ("999", "Нет в прайсе", 1), ("102", "Анальгин", 4)]


def table(name, fields, kind, quantity=lambda q: q):
    t = dbf.Table(os.path.join(out, name), fields, dbf_type=kind, codepage="cp866")
    t.open(mode=dbf.READ_WRITE)
    for code, title, q in lines:
        t.append((code, title, quantity(q)))
    t.close()


table("dbase3.dbf", "CODE C(20); NAME C(60); KOL N(12,3)", "db3")
table("foxpro2_memo.dbf", "CODE C(20); NAME C(60); KOL N(12,3); NOTE M", "fp")
table("foxpro_int.dbf", "CODE C(20); NAME C(60); KOL I", "vfp")
table("foxpro_currency.dbf", "CODE C(20); NAME C(60); KOL Y", "vfp")
import datetime
table("foxpro_datetime.dbf", "CODE C(20); NAME C(60); KOL T", "vfp",
      lambda q: datetime.datetime(2026, 3, q, 9, 0, 0))
