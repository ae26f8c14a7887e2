#!/usr/bin/python3
# Writes a workbook with xlwt, an Excel writer independent of ours: shared
# strings long enough to be cut into CONTINUE records, integers and fractions
# (RK and MULRK records), two sheets with the second one active.
#   write_xlwt.py OUT.xls
import sys
import xlwt

book = xlwt.Workbook(encoding="utf-8")
first = book.add_sheet("Прайс")
first.write(0, 0, "не этот лист")
order = book.add_sheet("Заказ")
order.write(0, 0, "Код")
order.write(0, 1, "Наименование")
order.write(0, 2, "Количество")
for r in range(1, 601):
    order.write(r, 0, 100000 + r)
    order.write(r, 1, "Таблетки покрытые оболочкой №%d, упаковка контурная" % r)
    order.write(r, 2, r % 7 + 1)
    order.write(r, 3, r / 4)
order.set_selected(True)
first.set_selected(False)
book.active_sheet = 1
book.save(sys.argv[1])
